// Moving point by characters, lines and words. These only move point; they never change text.
// Character and word motion stop quietly at the ends of the buffer.
#pragma once

#include "base/units.h"

extern ColumnCount goal_column; // the display column that consecutive line motions keep

// The display column point is at.
ColumnCount point_column();

// n characters forward (backward for negative n); a line end counts as one character.
void forward_chars(int n);
void backward_chars(int n);
// n lines down (direction 1) or up (-1), keeping the goal column when keep_goal is set.
void move_lines(int direction, int n, bool keep_goal);
// Over n words forward, or -n words backward.
void move_words(int n);
// The sentence motions of forward-sentence and backward-sentence, n times.
void forward_sentences(int n);
void backward_sentences(int n);
