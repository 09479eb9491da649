#include "console/console_output.h"

namespace gpa {

void ConsoleOutput::flush() {
  if (held_.empty()) return;
  sink_.write(held_);
  held_.clear();
}

}  // namespace gpa
