// The main menu: the banner, then one option after another until the program
// ends.
#pragma once

namespace gpa {

// Writes the banner once, then each turn writes the menu, reads an option
// letter and runs its handler. Returns when the program is to end: on G, on
// any other character ("Invalid option"), after a handler that ended it with
// its message, and when no option can be read at all (the input has ended).
// Every data file is closed by then; the console may still hold text back.
void run_menu();

}  // namespace gpa
