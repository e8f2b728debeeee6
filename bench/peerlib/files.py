"""The files the scenarios work on, made once per benchmark run in a scratch directory.

Big files have lines of 60 bytes ("00000001 the quick brown fox ..."), so a million lines is
60 MB; markers on known lines let every editor's screen be checked. The UTF-8 file's lines hold
two-byte letters, a dash and wide ideographs; the long line is one line of 10 MB, and the JSON
file one line of 10 MB of minified JSON whose last word is JSON_LAST.
"""
import os

LINE = " the quick brown fox jumps over the lazy dog, again\n"  # 51 bytes after the number
SCALE = (10000, 100000, 1000000, 5000000, 10000000)
FIVE = 5
UTF8_LINE = " ünïcödé text \u2014 the quick brown fox, \u6f22\u5b57 \u03bb\u03cc\u03b3\u03bf\u03c2\n"
UTF8_BYTES = 20 * 1000 * 1000
LONG_LINE_BYTES = 10 * 1000 * 1000
LONG_LINE_END = "END-OF-THE-LONG-LINE"
JSON_LAST = "zebrafinal"
# 20,000 lines with "the" four times in each
WORDS = "".join("the cat and the dog saw the bird near the door %d\n" % i for i in range(1, 20001))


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


def utf8(path):
    """About 20 MB of UTF-8 text, numbered lines, the last one marked."""
    count = UTF8_BYTES // (8 + len(UTF8_LINE.encode()))
    with open(path, "w", encoding="utf-8") as f:
        for start in range(1, count, 100000):
            f.write("".join("%08d%s" % (i, UTF8_LINE) for i in range(start, min(start + 100000, count))))
        f.write("LAST-UTF8-LINE \u2014 ünïcödé \u6f22\u5b57\n")


def long_line(path):
    with open(path, "w") as f:
        f.write("0123456789" * ((LONG_LINE_BYTES - len(LONG_LINE_END)) // 10) + LONG_LINE_END + "\n")


def json_line(path):
    """Records as a minifier writes them, all on one line with no line break after it, the last
    one's value JSON_LAST."""
    records, size, i = [], 1, 0
    while size < LONG_LINE_BYTES:
        records.append('{"id":%d,"name":"item%d","tags":["a","b"],"v":%d}' % (i, i, i * 7919 % 100000))
        size += len(records[-1]) + 1
        i += 1
    with open(path, "w") as f:
        f.write("[" + ",".join(records) + ',{"last":"%s"}]' % JSON_LAST)


def plain(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# 29 lines of ordinary C (comments of both kinds, strings, a directive), over and over; the
# second line of each block tells its number, so that a screen tells how far it is. A block of
# a prime number of lines more than a screen: were a page a whole number of blocks, an editor
# that scrolls by it would find the screen below as it was and send nearly nothing.
C_BLOCK = ["/*", " * Adds the counts of bucket N.", " */",
           "static int add_bucket(struct table *t, int i)", "{", "    int sum = 0; // running total",
           "    for (int k = 0; k < t->size; k++) {", "        if (t->bucket[i][k] == NULL)",
           "            continue;", "        sum += t->bucket[i][k]->count * 0x10 + 1.5e3;", "    }",
           '    printf("bucket %d: %d\\n", i, sum);', "    return sum;", "}", "",
           "#define BUCKETS(t) ((t)->size \\", "                    * 2)",
           'const char *name = "table";', "char sep = ',';", "",
           "static int bucket_total(const struct table *t)", "{", "    int total = 0;",
           "    for (int i = 0; i < t->count; i++)", "        total += add_bucket((struct table *)t, i);",
           "    return total;", "}", "/* the end of the bucket helpers */", ""]


def make_files(d, scale=SCALE):
    """Gives a map from a file's name to its path, all made in directory d."""
    files = {}
    def path(name):
        files[name] = os.path.join(d, name)
        return files[name]
    plain(path("small.txt"), ["small line %d of a short file" % i for i in range(1, 100)]
          + ["LAST-SMALL-LINE"])
    plain(path("hundred.txt"), ["page line %d" % i for i in range(1, 100001)] + ["LAST-PAGE-LINE"])
    with open(path("words.txt"), "w") as f:
        f.write(WORDS)
    million = 1000000
    numbered(path("million.txt"), million,
             {million // 2: "%08d MIDDLE-MARK in the middle" % (million // 2),
              million: "here NEEDLE-found-end"})
    utf8(path("utf8.txt"))
    long_line(path("long-line.txt"))
    json_line(path("long-line.json"))
    c_lines = [" * Adds the counts of bucket %d." % k if i == 1 else line
               for k in range(million // len(C_BLOCK)) for i, line in enumerate(C_BLOCK)]
    middle = c_lines.index("", million // 2)
    c_lines[middle] = "int middle_mark_of_the_file;"  # in place of a blank line
    plain(path("million.c"), c_lines + ["int last_line_of_the_file;"])
    for k in range(1, FIVE + 1):
        numbered(path("f%d.txt" % k), million, {million: "LAST-OF-FILE-%d" % k})
    for n in scale:  # the middle is marked for typing there
        numbered(path("scale%d.txt" % n), n, {n // 2: "%08d MIDDLE-MARK in the middle" % (n // 2),
                                              n: "LAST-SCALE-LINE"})
    return files
