// Killing a buffer, with everything above the store that refers to it.
#pragma once

#include "base/types.h"

void buffer_kill(Buffer* b);
