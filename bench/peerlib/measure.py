"""One run of a scenario by one editor or floor, and the medians over several runs.

A run's figures: active seconds (the sum of its phases' active intervals), the editor's CPU
seconds and peak resident KiB as the launcher saw them, bytes written to the terminal, and per
phase the active seconds, CPU seconds, bytes and each interval's seconds (one per key for the
phases typed key by key).
"""
import os, shutil, statistics, subprocess, tempfile

from .editors import EDITORS
from .terminal import Failed, Run


class Result:
    def __init__(self, active, cpu, rss, sent, phases=None, extra=None):
        self.active, self.cpu, self.rss, self.bytes = active, cpu, rss, sent
        self.phases = phases or {}   # name -> (seconds, cpu seconds, bytes, [interval seconds])
        self.extra = extra or {}


def total(values):
    return None if None in values else sum(values)


class Context:
    def __init__(self, tmp):
        self.tmp, self.extra = tmp, {}


def prepare(scenario, files, scratch):
    work = tempfile.mkdtemp(prefix="run-", dir=scratch)
    tmp = os.path.join(work, ".tmp")
    os.mkdir(tmp)
    for name in scenario.files:
        # Files no editor changes are linked: copying five 60 MB files for every run would
        # only measure the disk.
        (shutil.copy if scenario.writes else os.link)(files[name], os.path.join(work, name))
    return work, tmp


def environment(work, tmp):
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work, "TERM": "xterm-256color",
            "LANG": "C.UTF-8", "TEMP": tmp, "TMPDIR": tmp, "SHELL": "/bin/sh"}


def run_editor(scenario, name, tarn, launcher, files, scratch):
    """Gives (Result, None) or (None, the reason the run failed)."""
    work, tmp = prepare(scenario, files, scratch)
    try:
        e = EDITORS[name]
        args = scenario.files if scenario.args is None else scenario.args
        run = Run(launcher, e["cmd"](tarn) + args, work, environment(work, tmp), scenario.timeout)
        ctx = Context(tmp)
        try:
            scenario.drive(run, e, ctx)
            cpu, rss, status = run.finish()
        except Failed as failure:
            run.kill()
            return None, str(failure)
        if status != 0:
            return None, "exit status %d" % status
        note = scenario.check(work) if scenario.check else None
        if note:
            return None, note
        phases = {p: (sum(s.seconds() for s in spans), total([s.cpu() for s in spans]),
                      sum(s.bytes for s in spans), [s.seconds() for s in spans], p in run.paced_phases)
                  for p, spans in run.phases.items()}
        active = sum(p[0] for p in phases.values())
        return Result(active, cpu, rss, run.bytes, phases, ctx.extra), None
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_floor(scenario, argv_of, launcher, files, scratch):
    work, tmp = prepare(scenario, files, scratch)
    try:
        report = os.path.join(tmp, ".peer_exec")
        done = subprocess.run([launcher, report] + argv_of(work), stdout=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL)
        if done.returncode != 0:
            return None, "exit status %d" % done.returncode
        with open(report) as f:
            start, stop, user, system, peak, _ = (int(v) for v in f.read().split())
        return Result((stop - start) / 1e9, (user + system) / 1e6, peak, 0), None
    finally:
        shutil.rmtree(work, ignore_errors=True)


class Summary:
    """The medians of several runs. Keys typed one at a time give the median of all their
    latencies, and the median over the runs of each run's slowest key."""
    def __init__(self, results):
        med = lambda xs: statistics.median(xs)
        self.runs = len(results)
        self.active = med([r.active for r in results])
        self.cpu = med([r.cpu for r in results])
        self.rss = med([r.rss for r in results])
        self.bytes = med([r.bytes for r in results])
        self.phases = {}
        for p in results[0].phases:
            rows = [r.phases[p] for r in results]
            keys = [k for row in rows for k in row[3]]
            cpu = [row[1] for row in rows]
            self.phases[p] = {
                "active": med([row[0] for row in rows]), "cpu": None if None in cpu else med(cpu),
                "bytes": med([row[2] for row in rows]), "count": len(rows[0][3]), "paced": rows[0][4],
                "key median": med(keys), "key slowest": med([max(row[3]) for row in rows]),
            }
        self.extra = {k: med([r.extra[k] for r in results]) for k in results[0].extra}
