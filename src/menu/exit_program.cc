/*
 * Flushes held console text first, because nothing runs after end_process.
 */
#include "menu/exit_program.h"

#include "console/world.h"
#include "platform/process.h"

namespace gpa {

void exit_program() {
  console_output().flush();
  end_process();
}

}  // namespace gpa
