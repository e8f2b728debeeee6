"""The tables of a benchmark run, in Markdown: the machine's load, every scenario's medians, the
scale curve, the bytes sent, and the summary of Tarn against the best peer with the goals."""
import os, time

PEERS = ("mg", "emacs", "vim", "nano", "micro")


class Load:
    """How busy the machine was between start() and stop(): the load averages at both ends and
    the mean number of busy cores from /proc/stat (this benchmark keeps about one busy itself)."""
    def __init__(self):
        self.start_avg, self.start_cpu = os.getloadavg(), self.cpu_times()

    @staticmethod
    def cpu_times():
        with open("/proc/stat") as f:
            v = [int(x) for x in f.readline().split()[1:]]
        idle = v[3] + v[4]
        return sum(v) - idle, sum(v)

    def stop(self):
        self.end_avg, end_cpu = os.getloadavg(), self.cpu_times()
        busy, total = end_cpu[0] - self.start_cpu[0], end_cpu[1] - self.start_cpu[1]
        self.busy_cores = os.cpu_count() * busy / max(total, 1)
        return self

    def text(self):
        avg = lambda a: "/".join("%.1f" % x for x in a)
        return "load average (1/5/15 min) %s at the start, %s at the end; %.1f of %d cores busy on average" \
            % (avg(self.start_avg), avg(self.end_avg), self.busy_cores, os.cpu_count())


def ms(seconds):
    v = seconds * 1000
    return "%.2f" % v if v < 10 else "%.1f" % v if v < 100 else "%.0f" % v


def phase_text(p, name):
    if p["paced"]:
        return "%s: %s ms a key (median), %s slowest, %.0f B a key" % (
            name, ms(p["key median"]), ms(p["key slowest"]), p["bytes"] / p["count"])
    if p["cpu"] is None:
        return "%s %s" % (name, ms(p["active"]))
    return "%s %s (CPU %s)" % (name, ms(p["active"]), ms(p["cpu"]))


def scenario_table(scenario, rows, load):
    out = ["##### %s" % scenario.name, "", "Load: %.1f cores busy." % load.busy_cores, "",
           "| editor | active ms | CPU ms | peak RSS KiB | bytes sent | phases (ms) |",
           "|---|---|---|---|---|---|"]
    for name, s in rows:
        if isinstance(s, str):
            out.append("| %s | %s | | | | |" % (name, s))
            continue
        phases = "; ".join(phase_text(p, n) for n, p in s.phases.items())
        out.append("| %s | %s | %s | %d | %d | %s |" % (name, ms(s.active), ms(s.cpu), s.rss,
                                                     s.bytes, phases))
    return out + [""]


def scale_table(results, scenarios):
    out = ["| lines | editor | open ms | end ms | CPU ms | peak RSS KiB | RSS bytes a line | TMPDIR bytes | line store bytes | recovery bytes |",
           "|---|---|---|---|---|---|---|---|---|---|"]
    for sc in scenarios:
        lines = int(sc.files[0][len("scale"):-len(".txt")])
        for name, s in results[sc.name]:
            if isinstance(s, str):
                out.append("| %s | %s | %s | | | | | | | |" % (format(lines, ","), name, s))
                continue
            ph, tarn = s.phases, name == "tarn"
            opened = ms(ph["open"]["active"]) if ph else ms(s.active)
            end = ms(ph["end"]["active"]) if ph else ""
            out.append("| %s | %s | %s | %s | %s | %d | %s | %s | %s | %s |" % (
                format(lines, ","), name, opened, end, ms(s.cpu), s.rss,
                "%.1f" % (s.rss * 1024 / lines) if ph else "", "%d" % s.extra["tmpdir"] if ph else "",
                "%d" % s.extra["line store"] if tarn else "", "%d" % s.extra["recovery"] if tarn else ""))
    return out + [""]


def sent(s):
    """The bytes sent; where the editors scroll different amounts a page, the bytes of the
    paging a text line scrolled."""
    if "lines scrolled" in s.extra:
        return s.phases["page"]["bytes"] / max(s.extra["lines scrolled"], 1)
    return s.bytes


def bytes_table(results, scenarios):
    out = ["| scenario | Tarn | best peer | Tarn / best peer |", "|---|---|---|---|"]
    worst = None
    for sc in scenarios:
        row = dict(results[sc.name])
        tarn, best = row.get("tarn"), best_peer(row, sent)
        if isinstance(tarn, str) or tarn is None or best is None or best[1] == 0:
            continue
        ratio = sent(tarn) / best[1]
        worst = max(worst or (0, ""), (ratio, sc.name))
        unit = " a line scrolled" if "lines scrolled" in tarn.extra else ""
        out.append("| %s%s | %.0f | %s %.0f | %.2fx |" % (sc.name, unit, sent(tarn), best[0], best[1], ratio))
    return out + [""], worst


# The figures every scenario is compared by, and the most each may be of the best peer's.
RATIOS = (("active", lambda s: s.active), ("CPU", lambda s: s.cpu), ("peak RSS", lambda s: s.rss),
          ("bytes", sent))
START = "start-up to first screen and quit"


def ratio_limit(scenario, what):
    return 0.7 if scenario == START and what in ("active", "CPU") else 1.0


def ratio_table(results, scenarios):
    """Tarn over the best peer in every scenario, figure by figure; the best peer of each figure
    is the one with the lowest, and a peer that failed is no peer."""
    out = ["| scenario | " + " | ".join(w for w, _ in RATIOS) + " | at most 1.0 (start-up 0.7 in time) |",
           "|---|" + "---|" * (len(RATIOS) + 1)]
    for sc in scenarios:
        row = dict(results[sc.name])
        tarn = row.get("tarn")
        if tarn is None:
            continue
        if isinstance(tarn, str):
            out.append("| %s | %s |%s" % (sc.name, tarn, " |" * len(RATIOS)))
            continue
        cells, over = [], []
        for what, metric in RATIOS:
            best = best_peer(row, metric)
            if best is None or best[1] == 0:
                cells.append("")
                continue
            r = metric(tarn) / best[1]
            cells.append("%.2fx %s" % (r, best[0]))
            if r > ratio_limit(sc.name, what):
                over.append(what)
        verdict = "no peer ran or finished" if not any(cells) else "not met: " + ", ".join(over) if over else "met"
        out.append("| %s | %s | %s |" % (sc.name, " | ".join(cells), verdict))
    return out + [""]


def best_peer(row, metric, names=PEERS):
    found = [(n, metric(row[n])) for n in names if n in row and not isinstance(row[n], str)]
    return min(found, key=lambda f: f[1]) if found else None


# ---- the summary: each goal of the performance work, against the best peer ----

def phase(name, field="active"):
    """A phase's figure; a floor, which does the whole task in one go, gives its whole figure."""
    def get(s):
        if not s.phases:
            return s.cpu if field == "cpu" else s.active
        return s.phases[name][field]
    return get


def summary_rows():
    """(what, scenario, metric, unit, goal: (reference, at most this ratio) or None)."""
    start, small = "start-up to first screen and quit", "small file: open, end, quit"
    million, search = "open a million lines (60 MB), go to the end", "search the last of a million lines"
    typing = "type 1,000 keys one at a time at the middle of a million lines"
    pages, five = "200 page-downs one at a time", "five 60 MB files at once, all read"
    return [
        ("start-up to first screen and quit, active", start, lambda s: s.active, "ms", ("mg", 0.7)),
        ("start-up to first screen and quit, CPU", start, lambda s: s.cpu, "ms", ("mg", 0.7)),
        ("start-up to first screen and quit, bytes", start, lambda s: s.bytes, "B", ("mg", 1.0)),
        ("small file, open, end, quit, active", small, lambda s: s.active, "ms", ("mg", 1.0)),
        ("small file, open, end, quit, CPU", small, lambda s: s.cpu, "ms", ("mg", 1.0)),
        ("bytes a line scrolled, 200 paced page-downs", pages, sent, "B", ("best", 0.8)),
        ("page-down one at a time, a key (median)", pages, phase("page", "key median"), "ms", ("mg", 0.8)),
        ("200 page-downs one at a time, CPU of the paging", pages, phase("page", "cpu"), "ms", ("mg", 0.8)),
        ("open a million lines, to the first screen", million, phase("open"), "ms", ("vim", 0.5)),
        ("open a million lines, to the first screen, CPU", million, phase("open", "cpu"), "ms", ("vim", 0.5)),
        ("open a million lines, beside cat", million, phase("open"), "ms", ("cat", 5.0)),
        ("open a million lines, beside cat, CPU", million, phase("open", "cpu"), "ms", ("cat", 5.0)),
        ("open a million lines, beside wc -l", million, phase("open"), "ms", ("wc -l", 3.0)),
        ("open five million lines, to the first screen", "scale: open 5,000,000 lines, go to the end",
         phase("open"), "ms", ("vim", 0.25)),
        ("open a million lines and go to the end, active", million, lambda s: s.active, "ms", None),
        ("search a million lines", search, phase("search"), "ms", ("vim", 0.3)),
        ("search a million lines, CPU", search, phase("search", "cpu"), "ms", ("vim", 0.3)),
        ("search a million lines, beside grep", search, phase("search"), "ms", ("grep", None)),
        ("save after one edit in a million lines", "save after one edit in a million lines",
         phase("save"), "ms", ("cat", None)),
        ("typing at the middle of a million lines, a key (median)", typing, phase("type", "key median"), "ms", None),
        ("typing at the middle of a million lines, slowest key", typing, phase("type", "key slowest"), "ms", ("1.5 ms", None)),
        ("typing at the middle of ten million lines, slowest key",
         "type 1,000 keys one at a time at the middle of ten million lines", phase("type", "key slowest"), "ms",
         ("1.5 ms", None)),
        ("five 60 MB files, all read: peak memory", five, lambda s: s.rss, "KiB", None),
        ("five 60 MB files, all read: active", five, lambda s: s.active, "ms", None),
        ("start-up memory", start, lambda s: s.rss, "KiB", ("mg", 1.0)),
    ]


def value(v, unit):
    return ms(v) if unit == "ms" else "%.1f" % v if v < 100 else "%.0f" % v


def summary_table(results, worst_bytes):
    out = ["| what | Tarn | best peer | Tarn / best peer | goal |", "|---|---|---|---|---|"]
    for what, scenario, metric, unit, goal in summary_rows():
        row = dict(results.get(scenario, []))
        tarn = row.get("tarn")
        if tarn is None or isinstance(tarn, str):
            continue
        t, best = metric(tarn), best_peer(row, metric)
        cells = [what, "%s %s" % (value(t, unit), unit)]
        cells += ["%s %s %s" % (best[0], value(best[1], unit), unit), "%.2fx" % (t / best[1])] \
            if best and best[1] > 0 else ["", ""]
        cells.append(goal_text(goal, t, best, row, metric, unit))
        out.append("| " + " | ".join(cells) + " |")
    if worst_bytes:
        out.append("| bytes sent, the highest ratio of any scenario (%s) | | | %.2fx | at most 1.0x the best peer: %s |"
                   % (worst_bytes[1], worst_bytes[0], "met" if worst_bytes[0] <= 1.0 else "not met"))
    return out + [""]


def goal_text(goal, t, best, row, metric, unit):
    if goal is None:
        return ""
    ref, most = goal
    if ref == "1.5 ms":  # the same goal at a million lines and at ten million
        return "no key over 1.5 ms: %s" % ("met" if t <= 0.0015 else "not met")
    if ref == "best":
        r, label = (t / best[1] if best and best[1] else None), "the best peer"
    else:
        other = row.get(ref)
        if other is None or isinstance(other, str) or metric(other) == 0:
            return ""
        r, label = t / metric(other), "%s (%s %s)" % (ref, value(metric(other), unit), unit)
    if r is None:
        return ""
    if most is None:
        return "%.2fx %s" % (r, label)
    return "at most %gx %s: %.2fx, %s" % (most, label, r, "met" if r <= most else "not met")


def header(opts, versions, load, seconds):
    out = ["Date: %s; %d cores; terminal 24x80; medians of %d runs; the whole run took %.1f minutes." % (
        time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), os.cpu_count(), opts.runs, seconds / 60),
        "", "Machine load over the whole run: %s." % load.text(), ""]
    out += ["- %s: %s" % (n, v) for n, v in versions.items()]
    return out + [""]
