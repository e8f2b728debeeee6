// The hooks through which the lower floors call up: each is declared by the floor that calls it
// and set here, from the roof that sees every floor, once at the start of the process.
#pragma once

void install_hooks();
