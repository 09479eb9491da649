// The main menu: the banner, then one option after another until the program
// ends.
#pragma once

namespace gpa {

// Writes the banner once, then each turn writes the menu, reads an option
// letter and runs its handler. Never returns: the program ends through
// exit_program, on G, on any other character ("Invalid option"), and when no
// option can be read at all (the input has ended).
[[noreturn]] void run_menu();

}  // namespace gpa
