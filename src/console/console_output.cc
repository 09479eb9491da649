#include "console/console_output.h"

namespace gpa {

void ConsoleOutput::flush() {
  if (held_.empty()) return;
  // A sink may take only part of a write: offer it the rest until it has
  // everything or takes nothing at all, which drops what is left.
  std::string_view rest = held_;
  while (!rest.empty()) {
    const std::size_t put = sink_.write(rest);
    if (put == 0 || put > rest.size()) break;
    rest.remove_prefix(put);
  }
  held_.clear();
}

}  // namespace gpa
