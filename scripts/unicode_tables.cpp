// Generates the editor's Unicode tables from the Unicode Character Database as a system ships
// it (Debian's unicode-data: /usr/share/unicode): the build runs it with the host's compiler,
// for the POSIX and the Windows build alike, so both see the same data and no network is
// needed. Usage: unicode_tables UCD_DIRECTORY OUTPUT_HEADER.
//
// Per code point it derives one property class (grapheme break property, extended pictographic,
// display width, whether it has no glyph, whether it is a format character, whether it belongs
// to a word, its Indic conjunct break value), stored in two stages of 128-entry blocks, and it
// lists the case mappings: the
// simple ones of UnicodeData.txt with the simple folding of CaseFolding.txt, and the
// unconditional full mappings of SpecialCasing.txt.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int CODES = 0x110000;
constexpr int BLOCK = 128;

std::string ucd;

std::ifstream open_data(const std::string& name) {
    std::ifstream in(ucd + "/" + name);
    if (!in) {
        std::fprintf(stderr, "unicode_tables: cannot read %s/%s\n", ucd.c_str(), name.c_str());
        std::exit(1);
    }
    return in;
}

std::string trim(const std::string& s) {
    auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Lines of the form "XXXX..YYYY ; Value # comment": calls f(first, last, value).
template <typename F> void each_range(const std::string& name, F f) {
    auto in = open_data(name);
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        auto semi = line.find(';');
        if (semi == std::string::npos) continue;
        std::string codes = trim(line.substr(0, semi));
        std::string value = trim(line.substr(semi + 1));
        auto dots = codes.find("..");
        int first = std::stoi(codes.substr(0, dots), nullptr, 16);
        int last = dots == std::string::npos ? first : std::stoi(codes.substr(dots + 2), nullptr, 16);
        f(first, last, value);
    }
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, ';');) out.push_back(trim(f));
    return out;
}

std::vector<int> code_list(const std::string& text) {
    std::vector<int> out;
    std::stringstream s(text);
    for (std::string h; s >> h;) out.push_back(std::stoi(h, nullptr, 16));
    return out;
}

// The grapheme break values in the order of the enum in base/unicode.h.
const char* const break_names[] = {"Other", "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator",
                                   "Prepend", "SpacingMark", "L", "V", "T", "LV", "LVT"};

struct Code {
    int gcb = 0;
    std::string category = "Cn";
    int combining_class = 0;
    bool conjunct_script = false; // a script whose viramas join consonants into one cluster
    std::string syllabic_category;
    bool wide = false, pictographic = false, presentation = false;
    int upper = -1, lower = -1, title = -1, fold = -1;
};

std::vector<Code> codes(CODES);

void read_unicode_data() {
    auto in = open_data("UnicodeData.txt");
    int range_first = -1;
    for (std::string line; std::getline(in, line);) {
        auto f = fields(line);
        if (f.size() < 14) continue; // an empty last field is not split off
        f.resize(15);
        int code = std::stoi(f[0], nullptr, 16);
        if (f[1].find(", First>") != std::string::npos) {
            range_first = code;
            continue;
        }
        int first = f[1].find(", Last>") != std::string::npos ? range_first : code;
        for (int c = first; c <= code; c++) codes[c].category = f[2];
        Code& c = codes[code];
        c.combining_class = std::stoi(f[3]);
        if (!f[12].empty()) c.upper = std::stoi(f[12], nullptr, 16);
        if (!f[13].empty()) c.lower = std::stoi(f[13], nullptr, 16);
        if (!f[14].empty()) c.title = std::stoi(f[14], nullptr, 16);
    }
}

void read_properties() {
    each_range("auxiliary/GraphemeBreakProperty.txt", [](int a, int b, const std::string& v) {
        for (int i = 0; i < 14; i++)
            if (v == break_names[i])
                for (int c = a; c <= b; c++) codes[c].gcb = i;
    });
    each_range("EastAsianWidth.txt", [](int a, int b, const std::string& v) {
        if (v == "W" || v == "F")
            for (int c = a; c <= b; c++) codes[c].wide = true;
    });
    each_range("emoji/emoji-data.txt", [](int a, int b, const std::string& v) {
        for (int c = a; c <= b; c++) {
            if (v == "Extended_Pictographic") codes[c].pictographic = true;
            if (v == "Emoji_Presentation") codes[c].presentation = true;
        }
    });
    // The scripts and categories the Indic conjunct break value comes from.
    each_range("Scripts.txt", [](int a, int b, const std::string& v) {
        const bool conjunct = v == "Bengali" || v == "Devanagari" || v == "Gujarati" || v == "Malayalam" ||
                              v == "Oriya" || v == "Telugu";
        for (int c = a; c <= b; c++) codes[c].conjunct_script = conjunct;
    });
    each_range("IndicSyllabicCategory.txt", [](int a, int b, const std::string& v) {
        for (int c = a; c <= b; c++) codes[c].syllabic_category = v;
    });
    each_range("CaseFolding.txt", [](int a, int, const std::string& v) {
        auto f = fields(v);
        if (f.size() >= 2 && (f[0] == "C" || f[0] == "S")) codes[a].fold = std::stoi(f[1], nullptr, 16);
    });
}

// The Indic_Conjunct_Break value, in the order of ConjunctBreak in base/unicode.h, derived as
// Unicode defines it from the data of any version that lacks the property: a virama of the six
// scripts whose conjuncts are written through it links, their consonants are consonants, and
// the other marks that extend a cluster with a nonzero combining class, and ZWJ, extend.
enum Conjunct { conjunct_none, conjunct_linker, conjunct_consonant, conjunct_extend };
int conjunct_of(int code) {
    const Code& c = codes[code];
    if (c.conjunct_script && c.syllabic_category == "Virama") return conjunct_linker;
    if (c.conjunct_script && c.syllabic_category == "Consonant") return conjunct_consonant;
    const std::string& gcb = break_names[c.gcb];
    if ((gcb == "Extend" && c.combining_class != 0) || gcb == "ZWJ") return conjunct_extend;
    return conjunct_none;
}

// The property class of a code point as the bits of unicode_bits in base/unicode.h.
unsigned class_of(int code) {
    const Code& c = codes[code];
    const std::string& gc = c.category;
    const char major = gc[0];
    int width = 1;
    if (c.wide || c.presentation) width = 2;
    // Marks that do not space, format characters and the vowels and finals of conjoining
    // Hangul join what stands before them; they take no column of their own.
    if (gc == "Mn" || gc == "Me" || gc == "Cf" || break_names[c.gcb] == std::string("V") ||
        break_names[c.gcb] == std::string("T"))
        width = 0;
    bool no_glyph = gc == "Cc" || gc == "Cn" || gc == "Cs" || gc == "Zl" || gc == "Zp";
    if (no_glyph) width = 0;
    bool word = major == 'L' || major == 'M' || major == 'N';
    return static_cast<unsigned>(c.gcb) | (c.pictographic ? 0x10u : 0) | static_cast<unsigned>(width) << 5 |
           (no_glyph ? 0x80u : 0) | (gc == "Cf" ? 0x100u : 0) | (word ? 0x200u : 0) |
           static_cast<unsigned>(conjunct_of(code)) << 10;
}

// What goes before item i of a list written `per_line` items to a line.
const char* separator(std::size_t i, std::size_t per_line) {
    if (i == 0) return "\n    ";
    return i % per_line ? ", " : ",\n    ";
}

void write_classes(std::FILE* out) {
    std::vector<unsigned> classes;
    std::map<unsigned, int> class_index;
    std::vector<std::vector<int>> blocks;
    std::map<std::vector<int>, int> block_index;
    std::vector<int> stage1;
    for (int start = 0; start < CODES; start += BLOCK) {
        std::vector<int> block;
        for (int c = start; c < start + BLOCK; c++) {
            unsigned k = class_of(c);
            auto [it, fresh] = class_index.emplace(k, static_cast<int>(classes.size()));
            if (fresh) classes.push_back(k);
            block.push_back(it->second);
        }
        auto [it, fresh] = block_index.emplace(block, static_cast<int>(blocks.size()));
        if (fresh) blocks.push_back(block);
        stage1.push_back(it->second);
    }
    if (classes.size() > 256) {
        std::fprintf(stderr, "unicode_tables: %zu classes do not fit a byte\n", classes.size());
        std::exit(1);
    }
    // Declared in base/unicode.h, so the lookup of a property is inline where it is used.
    std::fprintf(out, "static_assert(UNICODE_BLOCK == %d);\n", BLOCK);
    std::fprintf(out, "const std::uint16_t unicode_classes[] = {");
    for (std::size_t i = 0; i < classes.size(); i++) std::fprintf(out, "%s0x%x", separator(i, 12), classes[i]);
    std::fprintf(out, "};\nconst std::uint16_t unicode_stage1[] = {");
    for (std::size_t i = 0; i < stage1.size(); i++) std::fprintf(out, "%s%d", separator(i, 16), stage1[i]);
    std::fprintf(out, "};\nconst std::uint8_t unicode_stage2[][UNICODE_BLOCK] = {");
    for (const auto& b : blocks) {
        std::fprintf(out, "\n    {");
        for (int i = 0; i < BLOCK; i++) std::fprintf(out, "%s%d", i ? "," : "", b[i]);
        std::fprintf(out, "},");
    }
    std::fprintf(out, "};\n");
}

int or_self(int mapped, int code) { return mapped < 0 ? code : mapped; }

void write_simple_cases(std::FILE* out) {
    std::fprintf(out, "constexpr UnicodeCase unicode_cases[] = {");
    int n = 0;
    for (int code = 0; code < CODES; code++) {
        const Code& c = codes[code];
        if (c.upper < 0 && c.lower < 0 && c.title < 0 && c.fold < 0) continue;
        // A title case that is not given is the upper case (UnicodeData.txt's convention).
        int upper = or_self(c.upper, code);
        std::fprintf(out, "%s{0x%X,0x%X,0x%X,0x%X,0x%X}", separator(n++, 4), code, upper,
                     or_self(c.lower, code), c.title < 0 ? upper : c.title, or_self(c.fold, code));
    }
    std::fprintf(out, "};\n");
}

void write_list(std::FILE* out, const std::vector<int>& list) {
    std::fprintf(out, "{%zu,{", list.size());
    for (std::size_t i = 0; i < 3; i++) std::fprintf(out, "%s0x%X", i ? "," : "", i < list.size() ? list[i] : 0);
    std::fprintf(out, "}}");
}

// Only the mappings without a condition: the ones for a language or a context (final sigma)
// are not applied by the case commands. Written in code order, for a binary search.
void write_special_cases(std::FILE* out) {
    std::map<int, std::vector<std::vector<int>>> special;
    auto in = open_data("SpecialCasing.txt");
    for (std::string line; std::getline(in, line);) {
        auto f = fields(line.substr(0, line.find('#')));
        if (f.size() < 4 || (f.size() > 4 && !f[4].empty())) continue;
        special[std::stoi(f[0], nullptr, 16)] = {code_list(f[1]), code_list(f[2]), code_list(f[3])};
    }
    std::fprintf(out, "constexpr UnicodeSpecialCase unicode_special_cases[] = {");
    for (const auto& [code, lists] : special) {
        std::fprintf(out, "\n    {0x%X", code);
        for (const auto& list : lists) {
            std::fprintf(out, ", ");
            write_list(out, list);
        }
        std::fprintf(out, "},");
    }
    std::fprintf(out, "};\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: unicode_tables UCD_DIRECTORY OUTPUT_HEADER\n");
        return 2;
    }
    ucd = argv[1];
    read_unicode_data();
    read_properties();
    std::string temporary = std::string(argv[2]) + ".new";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        std::perror(temporary.c_str());
        return 1;
    }
    std::fprintf(out, "// Generated by scripts/unicode_tables.cpp from %s: do not edit.\n", ucd.c_str());
    write_classes(out);
    write_simple_cases(out);
    write_special_cases(out);
    if (std::fclose(out) != 0 || std::rename(temporary.c_str(), argv[2]) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
