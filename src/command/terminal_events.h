// What the core makes of the events the terminal reports beside keys.
#pragma once

// Reads from the terminal as term_read_keys does and handles any event that comes instead of
// keys: a size change or a continue after a stop has the screen redrawn, the interrupt asks
// whether to abort, a hang-up or a lost terminal takes the crash path. Gives the key codes
// read; 0 after an event.
int read_terminal_keys(unsigned char* buffer, int size);
