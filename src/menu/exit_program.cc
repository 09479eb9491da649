#include "menu/exit_program.h"

#include "console/console.h"
#include "platform/process.h"

namespace gpa {
namespace {

ProcessEnd process_end = end_process;

}  // namespace

void set_process_end(ProcessEnd end) { process_end = end; }

void exit_program() {
  console_output().flush();
  process_end();
  end_process();  // in case the installed end returned
}

void end_program_with(std::string_view message) {
  console_output().write(message);
  exit_program();
}

}  // namespace gpa
