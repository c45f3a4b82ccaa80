// The fixed screen behind the entry prompts: the program's range and the three
// months that the changes of calendar shortened.
#pragma once

#include "console/console.h"

namespace hmerologio::screens {

// Clears the screen and draws its 20 fixed rows; the cursor ends at row 21,
// column 1, where the entry prompts follow.
void show_history_screen(console::Console& console);

}  // namespace hmerologio::screens
