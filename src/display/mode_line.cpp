// The mode line: the `mode-line` format language, the fitting of its text to the screen width,
// the scroll-bar thumb and the colouring through the two attribute layers. Invariant: the text
// built never passes column CO - 2, so the last column of the row is never written.
#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

#include "base/chars.h"
#include "base/format.h"
#include "base/loop_state.h"
#include "base/settings.h"
#include "base/utf8.h"
#include "console/terminal.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "system/path.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

constexpr std::array<const char*, 4> major_names = {"Fundamental", "Text", "C", "Lisp"};
constexpr std::array<const char*, 6> minor_names = {" Fill", " Abbrev", " OvrWt", " Indent", " RO", ""};

// The mode line under construction: length bytes that take `columns` columns (the same with
// the utf-8 mode off). Separators (%e) are one fill character each until fitting.
// The arrays are left as they are: only what is written is ever read, and clearing 10 KB at every
// mode line would cost more than making it.
struct ModeLine {
    char text[ROW_BUFFER_SIZE];
    int length = 0;
    int columns = 0;
    int limit = 0; // CO - 1: the usable end
    char fill = '-';
    bool suppressed = false;
    int separators[MAXCOLS];
    int separator_count = 0;
    const Window* window = nullptr;

    bool full() const { return columns >= limit; }
    void put_cells(const char* cells, int n) {
        for (int i = 0; i < n && !full(); i++, columns++) text[length++] = cells[i];
    }
    void put(unsigned char c) {
        char cells[4] = {};
        put_cells(cells, printable_form(c, cells));
    }
    // A character of several bytes shown as itself, when it fits whole.
    void put_glyph(const char* s, int bytes, int width) {
        if (columns + width > limit || length + bytes > ROW_BUFFER_SIZE - ROW_BUFFER_SLACK) {
            columns = limit;
            return;
        }
        std::memcpy(text + length, s, static_cast<std::size_t>(bytes));
        length += bytes;
        columns += width;
    }
    void put(const char* s) {
        for (int i = 0; s[i] && !full();) {
            CharCells c = char_cells(s, ByteCount(i), ColumnCount(columns));
            const int length = static_cast<int>(c.length);
            if (c.shape == CharShape::glyph) {
                put_glyph(s + i, length, static_cast<int>(c.columns));
            } else if (c.shape == CharShape::code_forms) {
                each_code_form(s + i, c.length, [this](const char* form, int n) { put_cells(form, n); });
            } else {
                for (int k = 0; k < length; k++) put(static_cast<unsigned char>(s[i + k]));
            }
            i += length;
        }
    }
};

// Shared by every mode line: outside in the mode-line layer, the thumb in the highlight layer.
Highlight scroll_bar_highlight{0, 0, set_mode_line_layer, set_highlight_layer};

int buffer_number(const Buffer* b) {
    int n = 1;
    for (Buffer* x = buffer_list; x && x != b; x = x->next) n++;
    return n;
}

void put_modes(ModeLine& m, const Buffer* b) {
    int major = b->major_mode;
    m.put(major >= 0 && major < static_cast<int>(major_names.size()) ? major_names[major] : "?");
    for (std::size_t i = 0; i < minor_names.size(); i++)
        if (b->minor_modes & (1 << i)) m.put(minor_names[i]);
    if (macro_defining) m.put(" Def");
}

void put_time(ModeLine& m) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (const std::tm* t = std::localtime(&now)) local = *t; // one thread: no reentrant form needed
    char hhmm[8];
    std::strftime(hhmm, sizeof hhmm, "%H:%M", &local);
    m.put(hhmm);
}

// Two characters that follow %i and %m; X when the condition holds, else Y.
const char* put_choice(ModeLine& m, const char* f, bool condition, char x, char y) {
    if (*f) x = *f++;
    if (*f) y = *f++;
    if (!m.suppressed) m.put(static_cast<unsigned char>(condition ? x : y));
    return f;
}

void put_escape(ModeLine& m, char escape, int count) {
    const Buffer* b = m.window->buffer;
    switch (escape) {
    case '%': m.put('%'); break;
    case '[':
    case ']':
        for (int i = 0; i < recursive_edit_depth; i++) m.put(static_cast<unsigned char>(escape));
        break;
    case 'b': m.put(b->name ? b->name : ""); break;
    case 'c':
        for (int i = 0; i < count; i++) m.put(static_cast<unsigned char>(m.fill));
        break;
    case 'd': m.put(display_name(current_directory(), true)); break;
    case 'e':
        if (m.full()) break;
        m.separators[m.separator_count++] = m.length;
        m.put(static_cast<unsigned char>(m.fill));
        break;
    case 'F': m.put(b->file_name ? base_name(b->file_name) : "[No file]"); break;
    case 'f': m.put(file_label(b)); break;
    case 'M': put_modes(m, b); break;
    case 'n': {
        char number[16];
        format_message(number, sizeof number, "%d", buffer_number(b));
        m.put(number);
        break;
    }
    case 'p': break;
    case 's':
        // Nothing at the very start: there is nothing to separate from.
        if (m.length > 0 && m.text[m.length - 1] != ' ') m.put(' ');
        break;
    case 't': put_time(m); break;
    case 'w':
        if (m.window->offset > 0_col) m.put('>');
        break;
    default: m.put('?'); break;
    }
}

void format_mode_line(ModeLine& m) {
    const char* f = mode_line_format;
    while (*f && !m.full()) {
        char c = *f++;
        if (c != '%') {
            if (c == '\\') {
                if (!*f) break;
                c = *f++;
            }
            if (!m.suppressed) m.put(static_cast<unsigned char>(c));
            continue;
        }
        int count = 0;
        bool counted = false;
        for (; *f >= '0' && *f <= '9'; f++, counted = true) count = std::min(count * 10 + (*f - '0'), MAXCOLS);
        if (!*f) break;
        if (!counted) count = 1;
        char escape = *f++;
        if (escape == ')') m.suppressed = false;
        else if (escape == 'i') f = put_choice(m, f, m.window->buffer->diverged, '#', ' ');
        else if (escape == 'm') f = put_choice(m, f, m.window->buffer->modified, '*', ' ');
        else if (m.suppressed) continue;
        else if (escape == '(') m.suppressed = m.window != last_window();
        else put_escape(m, escape, count);
    }
}

// Spreads the spare columns over the separators, the rightmost getting the smallest share, so
// that the text ends at column CO - 2; without separators pads to there.
void fit_mode_line(ModeLine& m) {
    int spare = m.limit - m.columns;
    m.columns = m.limit;
    if (m.separator_count == 0) {
        for (; spare > 0; spare--) m.text[m.length++] = m.fill;
        m.text[m.length] = '\0';
        return;
    }
    char fitted[ROW_BUFFER_SIZE];
    const int total = m.length + spare;
    int out = total;
    int from = m.length;
    fitted[out] = '\0';
    for (int s = m.separator_count; s > 0; s--) {
        int at = m.separators[s - 1];
        int tail = from - (at + 1);
        out -= tail;
        std::memcpy(fitted + out, m.text + at + 1, tail);
        int share = 1 + spare / s;
        spare -= share - 1;
        out -= share;
        std::memset(fitted + out, m.fill, share);
        from = at;
    }
    std::memcpy(fitted, m.text, from);
    std::memcpy(m.text, fitted, total + 1);
    m.length = total;
}

// The scroll-bar thumb shows its blanks as "-", so that it shows on any terminal.
void mark_thumb(ModeLine& m, const Highlight& thumb) {
    CellWalk walk{m.text};
    for (CharCells c; byte_at(m.text, walk.at);) {
        const int column = static_cast<int>(walk.column);
        char& cell = m.text[static_cast<int>(walk.at)];
        if (column >= thumb.start && column < thumb.start + thumb.width && cell == ' ') cell = '-';
        walk.next(c);
    }
}

} // namespace

int printable_form(unsigned char c, char* cells) {
    // Alone, a byte beyond ASCII is a character only in code page 437.
    if (byte_shown_as_itself(c)) {
        cells[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 32 || c == 127) {
        cells[0] = '^';
        cells[1] = static_cast<char>(c == 127 ? '?' : c + 64);
        return 2;
    }
    cells[0] = '\\';
    for (int i = 0; i < 3; i++) cells[1 + i] = static_cast<char>('0' + ((c >> (6 - 3 * i)) & 7));
    return 4;
}

const Highlight* scroll_bar_style(const Window* w) {
    scroll_bar_highlight.start = scroll_bar_highlight.width = 0;
    if (!scroll_bar) return &scroll_bar_highlight;
    Buffer* b = w->buffer;
    long long above = line_count(b->first, w->top);
    long long below = line_count(w->top, nullptr);
    if (above < 0 || below < 0) return &scroll_bar_highlight;
    long long visible = std::min<long long>(below, w->height - 1);
    long long width = CO - 1;
    long long span = width - 2;
    long long total = above + below - 2;
    if (above + below == visible || span <= 0 || total <= 0) return &scroll_bar_highlight;
    long long r = total / span > visible ? span * visible / 2 : total / 2;
    long long start = above == 0 ? 0 : ((above - 1) * span + r) / total + 1;
    long long after = below - visible;
    long long tail = after == 0 ? 0 : ((after - 1) * span + r) / total + 1;
    scroll_bar_highlight.start = static_cast<int>(start);
    scroll_bar_highlight.width = static_cast<int>(std::max(0LL, width - start - tail));
    return &scroll_bar_highlight;
}

void draw_mode_line(int row) {
    LineDescriptor& d = desired_screen[row];
    ModeLine m;
    m.window = d.window;
    m.limit = std::max(CO - 1, 0);
    m.fill = mode_line_should_standout ? ' ' : '-';
    format_mode_line(m);
    fit_mode_line(m);
    const Highlight* style = nullptr;
    if (mode_line_should_standout) {
        style = scroll_bar_style(d.window);
        mark_thumb(m, *style);
    }
    if (!write_string(m.text, style, true)) {
        mode_lines_changed = true;
        return;
    }
    clear_to_eol();
    physical_screen[row] = d;
}
