// What the terminal contract holds beside the operations each layer defines: the title the
// core wants shown, which the display writes and the linked layer reads.
#include "console/terminal.h"

char terminal_title[TITLE_SIZE];
