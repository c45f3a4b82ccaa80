// The terminal library, for the backend's files that call it: without the
// curses macros (clear, erase, move, scroll, ...), which would capture names
// of the same spelling; the real functions are enough.
#pragma once

#define NCURSES_NOMACROS
#include <curses.h>
