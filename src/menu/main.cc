// gpa: keeps a student's course results in HOURS, GPTS and GPA in the current
// directory and works out a grade point average, in a dialogue on the console.

#include "console/world.h"
#include "menu/command_line.h"
#include "menu/exit_program.h"
#include "menu/run_menu.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  gpa::start_process();
  static gpa::ConsoleOutput output(gpa::standard_output());
  static gpa::KeyboardInput keyboard(gpa::standard_input(), output);
  const gpa::UseWorld world({&keyboard, &output, &gpa::native_file_system(), &gpa::native_clock()});
  if (!gpa::answer_command_line(argc, argv, output)) gpa::run_menu();
  gpa::exit_program();
}
