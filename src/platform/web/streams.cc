/*
 * Passes console bytes straight between caller and page, buffering none.
 */
#include "platform/web/streams.h"

#include "platform/web/page.h"

namespace gpa {

std::size_t PageInput::read(char* buffer, std::size_t size) {
  return gpa_page_read_input(buffer, size);
}

std::size_t PageOutput::write(std::string_view bytes) {
  gpa_page_write_output(bytes.data(), bytes.size());
  // The page call returns no count, so every write counts as whole.
  return bytes.size();
}

}  // namespace gpa
