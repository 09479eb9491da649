// gpa: keeps a student's course results in HOURS, GPTS and GPA in the current
// directory and works out a grade point average, in a dialogue on the console.

#include <csignal>

#include "console/byte_io.h"
#include "console/console.h"
#include "menu/run_menu.h"

int main() {
  // A console that has gone away is not the end of the dialogue: its text is
  // dropped, and the program ends as the input says.
  std::signal(SIGPIPE, SIG_IGN);
  static gpa::FdByteSource standard_input(0);
  static gpa::FdByteSink standard_output(1);
  static gpa::ConsoleOutput output(standard_output);
  static gpa::KeyboardInput keyboard(standard_input, output);
  gpa::bind_console(keyboard, output);
  gpa::run_menu();
}
