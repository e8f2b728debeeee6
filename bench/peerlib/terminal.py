"""One editor run in a pseudo-terminal, timed the way a person meets it.

The program is started through `peer_exec`, which reports the program's own CPU time and peak
resident size and the monotonic clock at its fork and at its exit. Every chunk of output is
stamped with the same clock when it is read, so an active interval ends at the last byte of
output before a quiet spell: the quiet spell only tells that the screen has settled and is never
counted. Each interval also takes the editor's CPU time from /proc/PID/schedstat (nanoseconds on
the CPU) at its two ends, so a phase's CPU time is the editor's own even on a loaded machine.
"""
import fcntl, os, re, select, signal, struct, termios, time

ROWS, COLS = 24, 80
# Output that stops for this long means the screen has settled: after a start (an editor may
# draw in steps while it reads its files), after a command, after one key typed as a person does.
QUIET_START, QUIET_COMMAND, QUIET_KEY = 0.1, 0.05, 0.015
# Device attributes (primary and secondary), the cursor position, the colours (OSC 10 and 11).
QUERIES = re.compile(rb"\x1b\[[>]?0?c|\x1b\[6n|\x1b\]1[01];\?(?:\x07|\x1b\\)")
LAUNCH = None  # the begin of an interval that starts at the fork of the editor
EXIT = None    # the end of an interval that lasts until the editor has exited


def make_screen():
    import pyte

    class Screen(pyte.Screen):
        # pyte 0.8 does not know the private SGR forms (CSI > 4 ; 2 m) that vim sends.
        def select_graphic_rendition(self, *attrs, private=False):
            if not private:
                super().select_graphic_rendition(*attrs)

    return Screen(COLS, ROWS)


class Failed(Exception):
    """The task did not happen as asked (a screen never came, a key drew nothing)."""


class Interval:
    """One active stretch of a phase: wall clock, the editor's CPU clock, bytes it wrote."""
    def __init__(self, begin, cpu_begin, bytes_before):
        self.begin, self.cpu_begin, self.bytes_before = begin, cpu_begin, bytes_before
        self.end = self.cpu_end = self.bytes = None

    def seconds(self):
        return self.end - self.begin

    def cpu(self):
        return None if self.cpu_end is None else self.cpu_end - self.cpu_begin


class Run:
    def __init__(self, launcher, argv, cwd, env, timeout=20):
        import pyte
        self.timeout = timeout  # seconds a screen may take to come
        self.screen = make_screen()
        self.stream = pyte.ByteStream(self.screen)
        self.bytes = 0
        self.last_output = None
        self.editor_pid = None
        self.phases = {}  # phase name -> [Interval]
        self.paced_phases = set()
        self.report = os.path.join(env["TMPDIR"], ".peer_exec")
        master, slave = os.openpty()
        # The size is set before the fork so that no editor can read it before it is right.
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.pid = os.fork()
        if self.pid == 0:
            os.close(master)
            os.login_tty(slave)
            os.chdir(cwd)
            os.execve(launcher, [launcher, self.report] + argv, env)
        os.close(slave)
        self.fd = master
        # A write must never block: an editor that stops reading keys fails the run in time.
        os.set_blocking(master, False)

    # ---- output ----

    def pump(self, timeout):
        """Reads what the editor wrote within `timeout` seconds; false when nothing came."""
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # the editor is gone and the slave side closed
            return False
        if not data:
            return False
        self.last_output = time.monotonic()
        self.bytes += len(data)
        self.stream.feed(data)
        if b"\x1b" in data:
            self.answer(data)
        return True

    def shows(self, text):
        return any(text in line for line in self.screen.display)

    def settle(self, since, quiet, timeout=None, want=None):
        """Waits for output after `since` that then stops for `quiet` seconds with `want` on the
        screen; gives the time of the last byte. A screen that never comes raises Failed."""
        end = time.monotonic() + (timeout or self.timeout)
        while time.monotonic() < end:
            if self.pump(quiet):
                continue
            if self.last_output is not None and self.last_output >= since and \
                    (want is None or self.shows(want)):
                return self.last_output
        last = self.screen.display[-1].strip()  # the message line tells why, as a rule
        raise Failed(("screen did not show %r" % want if want else "no output") +
                     (" (last line: %r)" % last if last else ""))

    # ---- the editor's own CPU clock ----

    def cpu_now(self):
        if self.editor_pid is None:
            try:  # the editor is the launcher's only child
                with open("/proc/%d/task/%d/children" % (self.pid, self.pid)) as f:
                    self.editor_pid = int(f.read().split()[0])
            except (OSError, IndexError, ValueError):
                return None
        # Every thread's: micro (Go) does its work on threads other than the first.
        total, tasks = 0, "/proc/%d/task" % self.editor_pid
        try:
            names = os.listdir(tasks)
        except OSError:
            return None
        for task in names:
            try:
                with open("%s/%s/schedstat" % (tasks, task)) as f:
                    total += int(f.read().split()[0])
            except (OSError, IndexError, ValueError):  # a thread that has just ended
                pass
        return total / 1e9

    # ---- input, phase by phase ----

    def send(self, text):
        data = text.encode("latin-1")
        sent = time.monotonic()
        while data:
            if time.monotonic() > sent + self.timeout:
                raise Failed("stopped reading keys")
            _, w, _ = select.select([self.fd], [self.fd], [], 1)
            if w:
                try:
                    data = data[os.write(self.fd, data[:4096]):]
                except BlockingIOError:
                    pass
            self.pump(0)  # keep reading so that an editor blocked on output goes on
        return sent

    def answer(self, data):
        """Answers the queries a real xterm answers at once; emacs waits two seconds for the
        answer to its first one. A query split across two reads goes unanswered."""
        for query in QUERIES.findall(data):
            if query.endswith(b"6n"):
                reply = b"\x1b[%d;%dR" % (self.screen.cursor.y + 1, self.screen.cursor.x + 1)
            elif query.startswith(b"\x1b]"):
                end = b"\x07" if query.endswith(b"\x07") else b"\x1b\\"
                reply = query[:4] + b";rgb:%s" % (b"0000/0000/0000" if query[2:4] == b"11" else b"ffff/ffff/ffff") + end
            elif b">" in query:
                reply = b"\x1b[>41;379;0c"  # xterm patch 379
            else:
                reply = b"\x1b[?64;1;2;6;9;15;18;21;22c"
            try:
                os.write(self.fd, reply)
            except BlockingIOError:  # keys fill the terminal's input: the editor waits its time
                pass

    def begin(self, phase, keys):
        span = Interval(LAUNCH, 0.0, 0) if keys is None else None
        if span is None:
            cpu, bytes_before = self.cpu_now(), self.bytes
            span = Interval(self.send(keys), cpu, bytes_before)
        self.phases.setdefault(phase, []).append(span)
        return span

    def end(self, span, settled):
        span.end, span.cpu_end, span.bytes = settled, self.cpu_now(), self.bytes - span.bytes_before

    def opened(self, want=None, answers=()):
        """From the launch to the first complete screen (showing `want`). `answers` are
        (question, reply) pairs for questions an editor asks on the way; the time a question
        waits for its reply is not the editor's."""
        span = self.begin("open", None)
        while True:
            self.end(span, self.settle(span.begin or 0.0, QUIET_START))
            reply = next((r for q, r in answers if self.shows(q)), None)
            if reply is None:
                break
            span = self.begin("open", reply)
        if want and not self.shows(want):
            self.end(span, self.settle(span.begin or 0.0, QUIET_START, want=want))

    def step(self, phase, keys, want=None, quiet=QUIET_COMMAND, timeout=None):
        """Sends one command's keys at once and waits for the screen to settle showing `want`."""
        span = self.begin(phase, keys)
        self.end(span, self.settle(span.begin, quiet, timeout, want))

    def paced(self, phase, keys):
        """Sends the keys one at a time, each once the screen settled after the one before, as a
        person types; every key must draw something."""
        self.paced_phases.add(phase)
        for k in keys:
            self.step(phase, k, quiet=QUIET_KEY, timeout=10)

    def quit(self, keys):
        """Sends the keys that end the editor; the phase lasts until it has exited."""
        self.begin("quit", keys).end = EXIT

    # ---- the end ----

    def finish(self, timeout=120):
        """Waits for the editor to exit and fills in the launch and exit times of the phases;
        gives (CPU seconds of the whole run, peak KiB, exit status)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                while self.pump(0):
                    pass
                os.close(self.fd)
                with open(self.report) as f:
                    start, stop, user, system, peak, code = (int(v) for v in f.read().split())
                self.resolve(start / 1e9, stop / 1e9)
                return (user + system) / 1e6, peak, code
            self.pump(0.01)
        self.kill()
        raise Failed("did not exit")

    def resolve(self, start, stop):
        for spans in self.phases.values():
            for s in spans:
                if s.begin is LAUNCH:
                    s.begin = start
                if s.end is EXIT:
                    # The rusage at the exit also counts other threads and waited-for children
                    # (emacs compiles Lisp in child processes), so it cannot close a phase that
                    # began on the main thread's clock: the quit phase has no CPU figure.
                    s.end, s.bytes = stop, self.bytes - s.bytes_before
                    s.cpu_begin = s.cpu_end = None
                elif s.cpu_begin is None or s.cpu_end is None:  # /proc was not readable
                    s.cpu_begin = s.cpu_end = 0.0

    def kill(self):
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)
