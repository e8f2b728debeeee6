// The sideways scrolling of a prompt and its reply in the message line: how many characters of
// each are hidden at the left. A hidden part is marked with "!" in the character before what
// shows, so the marks cost one column each.
#pragma once

struct ReplyView {
    int prompt_offset; // characters of the prompt hidden at the left (0 or at least 2)
    int reply_offset;  // characters of the reply hidden at the left
};

// Updates the view for a prompt of prompt_length characters and point at reply offset point,
// on a screen of columns columns, keeping what the previous pass chose while the cursor still
// fits. Gives the cursor's offset in the message (prompt mark, prompt, reply mark, reply).
int lay_out_reply(ReplyView& view, int columns, int prompt_length, int point);
// The cursor's offset in the message for view.
int reply_cursor(const ReplyView& view, int prompt_length, int point);

inline const char* view_mark(int offset) { return offset ? "!" : ""; }
