"""The files the scenarios work on, made once per benchmark run in a scratch directory.

Big files have lines of 60 bytes ("00000001 the quick brown fox ..."), so a million lines is
60 MB; markers on known lines let every editor's screen be checked.
"""
import os

LINE = " the quick brown fox jumps over the lazy dog, again\n"  # 51 bytes after the number
SCALE = (10000, 100000, 1000000, 5000000, 10000000)
FIVE = 5


def numbered(path, count, marks):
    """Writes `count` numbered lines; `marks` maps a 1-based line number to its own text."""
    with open(path, "w") as f:
        chunk = []
        for i in range(1, count + 1):
            chunk.append(marks[i] + "\n" if i in marks else "%08d%s" % (i, LINE))
            if len(chunk) == 100000:
                f.write("".join(chunk))
                chunk = []
        f.write("".join(chunk))


def plain(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# Twenty lines of ordinary C (comments of both kinds, strings, a directive), over and over.
C_BLOCK = ["/*", " * Adds the counts of one bucket.", " */",
           "static int add_bucket(struct table *t, int i)", "{", "    int sum = 0; // running total",
           "    for (int k = 0; k < t->size; k++) {", "        if (t->bucket[i][k] == NULL)",
           "            continue;", "        sum += t->bucket[i][k]->count * 0x10 + 1.5e3;", "    }",
           '    printf("bucket %d: %d\\n", i, sum);', "    return sum;", "}", "",
           "#define BUCKETS(t) ((t)->size \\", "                    * 2)",
           'const char *name = "table";', "char sep = ',';", ""]


def make_files(d, scale=SCALE):
    """Gives a map from a file's name to its path, all made in directory d."""
    files = {}
    def path(name):
        files[name] = os.path.join(d, name)
        return files[name]
    plain(path("small.txt"), ["small line %d of a short file" % i for i in range(1, 100)]
          + ["LAST-SMALL-LINE"])
    plain(path("hundred.txt"), ["page line %d" % i for i in range(1, 100001)] + ["LAST-PAGE-LINE"])
    plain(path("words.txt"), ["the cat and the dog saw the bird near the door %d" % i
                              for i in range(1, 20001)])
    million = 1000000
    numbered(path("million.txt"), million,
             {million // 2: "%08d MIDDLE-MARK in the middle" % (million // 2),
              million: "here NEEDLE-found-end"})
    c_lines = C_BLOCK * (million // len(C_BLOCK))
    c_lines[million // 2 + 14] = "int middle_mark_of_the_file;"  # in place of a blank line
    plain(path("million.c"), c_lines + ["int last_line_of_the_file;"])
    for k in range(1, FIVE + 1):
        numbered(path("f%d.txt" % k), million, {million: "LAST-OF-FILE-%d" % k})
    for n in scale:
        numbered(path("scale%d.txt" % n), n, {n: "LAST-SCALE-LINE"})
    return files
