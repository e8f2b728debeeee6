"""The editors compared and the keys each needs for the same tasks.

Every editor starts without the user's settings: Tarn and mg as they are (mg with -n, no backup
files), GNU Emacs with -nw -Q, vim with -u NONE -i NONE -n, nano with --ignorercfiles.
"""
import os, re, shutil, subprocess, sys

PACKAGES = {"mg": "mg", "emacs": "emacs-nox", "vim": "vim", "nano": "nano", "grep": "grep"}
ESC = "\x1b"


def ctl(c):
    return chr(ord(c.upper()) - 64)


def emacs_style(extra):
    keys = {
        "end": ESC + ">", "page": ctl("v"), "quit": ctl("x") + ctl("c"),
        "save": ctl("x") + ctl("s"), "search": lambda word: ctl("s") + word + "\r",
        "switch": lambda name: ctl("x") + "b" + name + "\r",
        "saved": "Wrote",
    }
    keys.update(extra)
    return keys


EDITORS = {
    "tarn": emacs_style({"cmd": lambda tarn: [tarn], "replace": ESC + "Rthe\rTHE\r",
                         "saved": "characters."}),
    "mg": emacs_style({"cmd": lambda tarn: ["mg", "-n"], "replace": ESC + "%the\rTHE\r!"}),
    "emacs": emacs_style({
        "cmd": lambda tarn: ["emacs", "-nw", "-Q"], "replace": ESC + "%the\rTHE\r!",
        # its question before reading a file over 10 MB
        "answers": [("really open?", "y")],
    }),
    "vim": {
        "cmd": lambda tarn: ["vim", "-u", "NONE", "-i", "NONE", "-n"],
        "end": "G", "page": ctl("f"), "quit": ":q!\r", "save": ESC + ":w\r",
        "insert": "i", "search": lambda word: "/" + word + "\r",
        # without 'hidden' vim unloads the buffer it leaves, and would hold only one file
        "switch": lambda name: ":set hidden | b " + name + "\r",
        "replace": ":%s/the/THE/g\r", "saved": "written",
    },
    "nano": {
        "cmd": lambda tarn: ["nano", "--ignorercfiles"],
        "end": ESC + "/", "page": ctl("v"), "quit": ctl("x"), "save": ctl("o") + "\r",
        "search": lambda word: ctl("w") + word + "\r",
        # nano reads every file named at start into a buffer of its own; M-> goes to the next
        "switch": lambda name: "" if name.startswith("f1.") else ESC + ">",
        "replace": ctl("\\") + "the\rTHE\rA", "saved": "Wrote",
        "closes_one": True,  # ^X leaves only the current buffer
    },
}
# What colour costs: Tarn with syntax colouring switched off by a start-up file of its fresh
# home directory, and vim with its syntax colouring on (filetype detection included).
EDITORS["tarn-plain"] = dict(EDITORS["tarn"], cmd=lambda tarn: [
    "sh", "-c", 'echo "set syntax-colouring off" > "$HOME/tarn.rc" && exec "$0" "$@"', tarn])
EDITORS["vim-syntax"] = dict(EDITORS["vim"], cmd=lambda tarn: [
    "vim", "-u", "NONE", "-i", "NONE", "-n", "--cmd", "filetype on", "--cmd", "syntax on"])


def install_missing(names):
    names = [n.split("-")[0] for n in names]
    need = [PACKAGES[n] for n in names if n in PACKAGES and shutil.which(n) is None]
    try:
        import pyte  # noqa: F401
    except ImportError:
        need.append("python3-pyte")
    if not need:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    print("Installing: " + " ".join(need), file=sys.stderr)
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env, stdin=subprocess.DEVNULL)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + need,
                   check=True, env=env, stdin=subprocess.DEVNULL)


def version(name, top):
    name = name.split("-")[0]  # tarn-plain is tarn, vim-syntax is vim
    if name == "tarn":
        found = re.search(r"project\(tarn VERSION ([0-9.]+)", open(os.path.join(top, "CMakeLists.txt")).read())
        rev = subprocess.run(["git", "-C", top, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
        return "Tarn %s (commit %s of this tree)" % (found.group(1) if found else "?", rev.stdout.strip() or "?")
    if name == "mg":  # mg has no version switch
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "mg"], capture_output=True, text=True)
        return "mg " + out.stdout.strip()
    out = subprocess.run([name, "--version"], capture_output=True, text=True).stdout
    return out.splitlines()[0].strip() if out else "?"
