#include "menu/exit_program.h"

#include <cstdlib>

#include "console/console.h"

namespace gpa {
namespace {

void end_process() { std::_Exit(0); }

ProcessEnd process_end = end_process;

}  // namespace

void set_process_end(ProcessEnd end) { process_end = end; }

void exit_program() {
  console_output().flush();
  process_end();
  std::_Exit(0);  // in case the installed end returned
}

void end_program_with(std::string_view message) {
  console_output().write(message);
  exit_program();
}

}  // namespace gpa
