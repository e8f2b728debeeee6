// The message-line layout of a prompt and its reply. A long prompt keeps about its last half
// visible; a reply that runs past the right edge scrolls so that the cursor sits at about three
// quarters of the width. Offsets never exceed the texts they cut, so the shown parts always
// lie inside the prompt and the reply.
#include "minibuffer/reply_layout.h"

#include <algorithm>

namespace {

int marked(int offset) { return offset ? 1 : 0; }

// Columns the prompt takes on the message line with its mark.
int shown_prompt(const ReplyView& view, int prompt_length) {
    return prompt_length - view.prompt_offset + marked(view.prompt_offset);
}

} // namespace

int reply_cursor(const ReplyView& view, int prompt_length, int point) {
    return shown_prompt(view, prompt_length) + point - view.reply_offset + marked(view.reply_offset);
}

int lay_out_reply(ReplyView& view, int columns, int prompt_length, int point) {
    const int w = columns - 3;
    // The cursor went left of what shows: show everything from the start again.
    if (view.reply_offset > 0 && point < view.reply_offset) view = ReplyView{0, 0};
    int n = reply_cursor(view, prompt_length, point);
    if (n <= w) return n;
    view.prompt_offset =
        prompt_length > w / 2 ? std::min(prompt_length - w / 2 + 1, prompt_length) : 0;
    const int o = shown_prompt(view, prompt_length) + point;
    if (o - view.reply_offset + marked(view.reply_offset) > w)
        view.reply_offset = std::clamp(o - w / 2 - w / 4, 0, point);
    else
        view.reply_offset = 0;
    return reply_cursor(view, prompt_length, point);
}
