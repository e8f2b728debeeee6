// What the core makes of the events the terminal reports beside keys.
#pragma once

// Reads from the terminal as term_read_keys does and handles any event that comes instead of
// keys: a size change or a continue after a stop has the screen redrawn, the interrupt asks
// whether to abort, a hang-up or a lost terminal takes the crash path. Gives the key codes
// read; 0 after an event.
int read_terminal_keys(unsigned char* buffer, int size);
// Takes the crash path now when a hang-up or termination signal has come (and no crash is
// under way). Every call that blocks runs it when a signal breaks it, so the editor acts on
// such a signal wherever it waits: the terminal layer, and the system layer's reads, writes
// and waits for programs (on_interrupted_call).
void act_on_termination();
// Set at start-up: the offer of the modified buffers in the system's boxes when the console
// closes under the editor (term_closing), before the crash path keeps what is left.
extern void (*close_save_hook)();
