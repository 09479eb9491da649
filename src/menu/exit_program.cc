#include "menu/exit_program.h"

#include "console/world.h"
#include "platform/process.h"

namespace gpa {

void exit_program() {
  console_output().flush();
  world().end();
  end_process();  // in case the end in place returned
}

void end_program_with(std::string_view message) {
  console_output().write(message);
  exit_program();
}

}  // namespace gpa
