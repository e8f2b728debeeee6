// The mouse in the windows, when the `mouse` variable is on: a click in a window's text makes
// that window current and moves point under the pointer, a click on a mode line selects its
// window, the wheel scrolls the window under the pointer, and a drag sets the mark where the
// button went down and moves point with the pointer.
#pragma once

#include "console/terminal.h"

constexpr int MOUSE_WHEEL_LINES = 3;

// Acts on one report from the terminal; reports that mean nothing here are dropped.
void handle_mouse_report(const MouseReport& report);
