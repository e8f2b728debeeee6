"""The scenarios: what each editor is asked to do, and how the result is checked.

A scenario drives one run phase by phase (terminal.Run records each phase's active time, CPU
time and bytes) and may check the files left behind; a run whose check fails is reported as
failed, never timed. Floors are the system's own tools doing the same reading or writing.
"""
import os, re
from dataclasses import dataclass, field
from typing import Callable, Optional

from .files import C_BLOCK, FIVE, JSON_LAST, LONG_LINE_END, SCALE, WORDS
from .terminal import ROWS, Failed

TEN_MILLION = 10000000

PAGES_PACED = 200
# A person's typing: 20 lines of 49 characters, each ended by Return; 1,000 keys.
TYPED_MIDDLE = "".join(("%02d typed at the middle of a million lines, key by key" % i)[:49] + "\r"
                       for i in range(20))
TYPED_BURST = "".join("%04d the quick brown fox jumps over the lazy dogs" % i + "\r"
                      for i in range(200))  # 200 lines of 50 characters = 10,000 keys
# About a megabyte of indented C as a terminal pastes it: CR between lines, inside the markers
# of bracketed paste. An editor that took it as typed keys would indent and break it again.
PASTED = "".join("\tif (value_%05d > limit) {\r\t\tcount += %05d; /* keep the count */\r\t}\r" % (i, i)
                 for i in range(15000)) + "/* end of the paste */\r"
PASTE_START, PASTE_END = "\x1b[200~", "\x1b[201~"


@dataclass
class Scenario:
    name: str
    files: list                     # put into the working directory
    drive: Callable                 # drive(run, editor keys, context)
    args: Optional[list] = None     # the command line's files (default: all of files)
    writes: bool = False            # the files are copied, not linked, as the editor changes them
    check: Optional[Callable] = None  # check(work directory) gives a note when it failed
    editors: Optional[str] = None   # an option naming the editors, when not all of them
    floors: list = field(default_factory=list)  # (name, argv from the work directory)
    # seconds a screen may take to come, or the editor to take the keys: the slowest peer that
    # finishes a scenario takes about 5 s, and a run that fails waits this long once
    timeout: float = 20
    min_runs: int = 0               # runs at least, whatever --runs says


def open_file(run, e, first):
    run.opened(want=first, answers=e.get("answers", ()))


def quit_all(run, e, buffers=1):
    run.quit(e["quit"] * (buffers if e.get("closes_one") else 1))


# ---- the drives ----

def start_quit(run, e, ctx):
    run.opened(answers=e.get("answers", ()))
    quit_all(run, e)


def small_end(run, e, ctx):
    open_file(run, e, "small line 1 ")
    run.step("end", e["end"], want="LAST-SMALL-LINE")
    quit_all(run, e)


def million_end(run, e, ctx):
    open_file(run, e, "00000001 the quick")
    run.step("end", e["end"], want="NEEDLE-found-end")
    quit_all(run, e)


def million_search(run, e, ctx):
    open_file(run, e, "00000001 the quick")
    run.step("search", e["search"]("NEEDLE"), want="NEEDLE-found-end")
    quit_all(run, e)


def million_save(run, e, ctx):
    open_file(run, e, "00000001 the quick")
    run.step("edit", e.get("insert", "") + "x", want="x00000001")
    run.step("save", e["save"], want=e["saved"])
    quit_all(run, e)


def utf8_end(run, e, ctx):
    open_file(run, e, "00000001 ünïcödé")
    run.step("end", e["end"], want="LAST-UTF8-LINE")
    quit_all(run, e)


def long_line_end(run, e, ctx):
    open_file(run, e, "0123456789012345")
    run.step("line end", e["line end"], want=LONG_LINE_END)
    quit_all(run, e)


# The end of the one line: the end of the buffer, then of its line (vim's G keeps the column).
def json_end_keys(e):
    return e["end"] + e["line end"]


def json_end(run, e, ctx):
    open_file(run, e, '[{"id":0,')
    run.step("end", json_end_keys(e), want=JSON_LAST)
    quit_all(run, e)


JSON_TYPED = 20


def json_typing(run, e, ctx):
    open_file(run, e, '[{"id":0,')
    # vim appends after the last character with "a"; the others type where point is
    run.step("end", json_end_keys(e) + ("a" if "insert" in e else ""), want=JSON_LAST)
    run.paced("type", ["x"] * JSON_TYPED)
    run.step("save", e["save"], want=e["saved"])
    quit_all(run, e)


def json_search(run, e, ctx):
    open_file(run, e, '[{"id":0,')
    run.step("search", e["search"](JSON_LAST), want=JSON_LAST)
    quit_all(run, e)


def middle_typing(run, e, ctx):
    open_file(run, e, "00000001 the quick")
    # vim's insert command draws nothing without 'showmode', so it goes with the search; the
    # screen is checked for the rest of the mark's line, which no echo of the search shows
    run.step("find", e["search"]("MIDDLE-MARK") + e.get("insert", ""), want="in the middle")
    run.paced("type", list(TYPED_MIDDLE))
    run.step("save", e["save"], want=e["saved"])
    quit_all(run, e)


def paced_pages(run, e, ctx):
    open_file(run, e, "page line 1")
    run.paced("page", [e["page"]] * PAGES_PACED)
    shown = [int(n) for line in run.screen.display for n in re.findall(r"page line (\d+)", line)]
    if not shown or max(shown) < PAGES_PACED * (ROWS // 2):
        raise Failed("did not page down %d times" % PAGES_PACED)
    # The editors scroll different amounts a page: bytes are compared per text line scrolled.
    ctx.extra["lines scrolled"] = min(shown) - 1
    quit_all(run, e)


def c_end(run, e, ctx):
    open_file(run, e, "Adds the counts")
    run.step("end", e["end"], want="last_line_of_the_file")
    quit_all(run, e)


def c_comment_keys(run, e, ctx):
    open_file(run, e, "Adds the counts")
    run.step("find", e["search"]("middle_mark_of_the_file") + e.get("insert", ""), want="middle_mark_of")
    # "/" then "*" opens a comment that runs over the rows below; two deletions close it again
    run.paced("type", ["/", "*", "\x7f", "\x7f"] * 25)
    run.step("save", e["save"], want=e["saved"])
    quit_all(run, e)


def c_pages(run, e, ctx):
    open_file(run, e, "Adds the counts")
    run.paced("page", [e["page"]] * PAGES_PACED)
    # block k's numbered line is line 29k + 2; the rows above it on the screen were scrolled too
    shown = [(len(C_BLOCK) * int(k) + 2 - row) for row, line in enumerate(run.screen.display)
             for k in re.findall(r"counts of bucket (\d+)\.", line)]
    if not shown or min(shown) < PAGES_PACED * (ROWS // 2):
        raise Failed("did not page down %d times" % PAGES_PACED)
    ctx.extra["lines scrolled"] = min(shown) - 1
    quit_all(run, e)


def burst_pages(run, e, ctx):
    open_file(run, e, "page line 1")
    run.step("pages", e["page"] * (100001 // (ROWS - 8)), want="LAST-PAGE-LINE")
    quit_all(run, e)


def burst_typing(run, e, ctx):
    run.opened(answers=e.get("answers", ()))
    run.step("type", e.get("insert", "") + TYPED_BURST, want=TYPED_BURST[-50:-1])
    run.step("save", e["save"], want=e["saved"])
    quit_all(run, e)


def burst_paste(run, e, ctx):
    run.opened(answers=e.get("answers", ()))
    # vim takes a paste in normal mode too, so no editor is put into insert mode first.
    run.step("paste", PASTE_START + PASTED + PASTE_END, want="/* end of the paste */")
    run.step("save", e["save"], want=e["saved"])
    quit_all(run, e)


def replace_all(run, e, ctx):
    open_file(run, e, "the cat")
    run.step("replace", e["replace"], want="THE cat")
    run.step("save", e["save"], want=e["saved"])
    quit_all(run, e)


def undo_replace(run, e, ctx):
    open_file(run, e, "the cat")
    run.step("replace", e["replace"], want="THE cat")
    run.step("undo", e["undo"], want="the cat")
    # a change after the undo, so that every editor has something to save
    run.step("edit", e.get("insert", "") + "x")
    run.step("save", e["save"], want=e["saved"])
    quit_all(run, e)


def five_files(run, e, ctx):
    open_file(run, e, "00000001 the quick")
    for k in range(1, FIVE + 1):
        run.step("read", e["switch"]("f%d.txt" % k) + e["end"], want="LAST-OF-FILE-%d" % k)
    quit_all(run, e, FIVE)


def scale_end(run, e, ctx):
    open_file(run, e, "00000001 the quick")
    run.step("end", e["end"], want="LAST-SCALE-LINE")
    ctx.extra.update(temporary_files(ctx.tmp))
    quit_all(run, e)


def temporary_files(tmp):
    """The bytes an editor keeps in TMPDIR while it runs, and of them the sizes of Tarn's line
    store ("tv...") and recovery file ("tr...")."""
    sizes = {"tmpdir": 0, "line store": 0, "recovery": 0}
    for name in os.listdir(tmp):
        path = os.path.join(tmp, name)
        if name == ".peer_exec" or not os.path.isfile(path):
            continue
        size = os.path.getsize(path)
        sizes["tmpdir"] += size
        kind = {"tv": "line store", "tr": "recovery"}.get(name[:2])
        if kind:
            sizes[kind] += size
    return sizes


# ---- the checks of the files left behind ----

def read(work, name):
    path = os.path.join(work, name)
    return open(path).read() if os.path.exists(path) else ""


def check_typed_burst(work):
    want, got = TYPED_BURST.replace("\r", "\n").rstrip("\n"), read(work, "typed.txt").rstrip("\n")
    return None if got == want else "file has %d of %d characters" % (len(got), len(want))


def check_pasted(work):
    want, got = PASTED.replace("\r", "\n").rstrip("\n"), read(work, "pasted.c").rstrip("\n")
    return None if got == want else "file has %d of %d characters" % (len(got), len(want))


def check_replaced(work):
    text = read(work, "words.txt")
    left, done = len(re.findall(r"\bthe\b", text)), text.count("THE")
    return None if left == 0 and done == 80000 else "%d left, %d replaced" % (left, done)


def check_undone(work):
    text = read(work, "words.txt")
    return None if text.count("x") == 1 and text.replace("x", "", 1) == WORDS \
        else "the replace was not undone"


def check_one_edit(work):
    text = read(work, "million.txt")
    return None if text.startswith("x00000001 the") and text.endswith("NEEDLE-found-end\n") \
        else "the saved file is not the edited one"


def check_middle(work, name="million.txt", lines=1000000):
    text = read(work, name)
    typed = TYPED_MIDDLE.replace("\r", "\n")
    if typed not in text or text.count("\n") != lines + TYPED_MIDDLE.count("\r"):
        return "the typed text is not in the saved file"
    return None


def check_json_typed(work):
    # a line break after the line is added on saving by some editors and not by others
    if not read(work, "long-line.json").rstrip("\n").endswith('"%s"}]%s' % (JSON_LAST, "x" * JSON_TYPED)):
        return "the typed keys are not at the end of the saved line"
    return None


def cat_to_null(name):
    return ("cat", lambda work: ["cat", os.path.join(work, name)])


def count_lines(name):
    """The floor of reading a file as lines: the least any program that opens it must do."""
    return ("wc -l", lambda work: ["wc", "-l", os.path.join(work, name)])


SCENARIOS = [
    Scenario("start-up to first screen and quit", [], start_quit, min_runs=20),
    Scenario("small file: open, end, quit", ["small.txt"], small_end),
    Scenario("open a million lines (60 MB), go to the end", ["million.txt"], million_end,
             floors=[cat_to_null("million.txt"), count_lines("million.txt")]),
    Scenario("search the last of a million lines", ["million.txt"], million_search,
             floors=[("grep", lambda work: ["grep", "-c", "NEEDLE", os.path.join(work, "million.txt")])]),
    Scenario("save after one edit in a million lines", ["million.txt"], million_save, writes=True,
             check=check_one_edit,
             floors=[("cat", lambda work: ["sh", "-c", 'exec cat "$0" > "$0.copy"',
                                           os.path.join(work, "million.txt")])]),
    Scenario("type 1,000 keys one at a time at the middle of a million lines", ["million.txt"],
             middle_typing, writes=True, check=check_middle),
    Scenario("type 1,000 keys one at a time at the middle of ten million lines", ["scale%d.txt" % TEN_MILLION],
             middle_typing, writes=True, editors="scale",
             check=lambda work: check_middle(work, "scale%d.txt" % TEN_MILLION, TEN_MILLION)),
    Scenario("200 page-downs one at a time", ["hundred.txt"], paced_pages),
    Scenario("open a million lines of C, go to the end", ["million.c"], c_end),
    Scenario("200 page-downs one at a time through a million lines of C", ["million.c"], c_pages),
    Scenario("open and close a comment key by key in the middle of a million lines of C", ["million.c"],
             c_comment_keys, writes=True),
    Scenario("100,000 lines paged at once", ["hundred.txt"], burst_pages),
    Scenario("10,000 characters typed at once", [], burst_typing, args=["typed.txt"],
             check=check_typed_burst),
    Scenario("paste 1 MB of indented C at once (bracketed paste), save", [], burst_paste,
             args=["pasted.c"], check=check_pasted),
    Scenario("replace a common word everywhere, save", ["words.txt"], replace_all, writes=True,
             check=check_replaced),
    Scenario("undo a replace of a common word everywhere, save", ["words.txt"], undo_replace,
             writes=True, check=check_undone),
    Scenario("open 20 MB of UTF-8 text, go to the end", ["utf8.txt"], utf8_end),
    Scenario("open a single line of 10 MB, go to its end", ["long-line.txt"], long_line_end),
    Scenario("open 10 MB of minified JSON on one line, ESC >, quit", ["long-line.json"], json_end,
             floors=[cat_to_null("long-line.json")]),
    Scenario("type 20 keys one at a time at the end of a 10 MB JSON line, save", ["long-line.json"],
             json_typing, writes=True, check=check_json_typed),
    Scenario("search the last word of a 10 MB JSON line", ["long-line.json"], json_search,
             floors=[("grep", lambda work: ["grep", "-c", JSON_LAST, os.path.join(work, "long-line.json")])]),
    Scenario("five 60 MB files at once, all read", ["f%d.txt" % k for k in range(1, FIVE + 1)],
             five_files),
] + [
    Scenario("scale: open %s lines, go to the end" % format(n, ","), ["scale%d.txt" % n], scale_end,
             editors="scale", floors=[cat_to_null("scale%d.txt" % n), count_lines("scale%d.txt" % n)])
    for n in SCALE
]
