#include "platform/line_end_sink.h"

namespace gpa {

std::size_t LineEndSink::write(std::string_view bytes) {
  std::size_t sent = 0;  // bytes of `bytes` in the chunks the sink has taken
  std::size_t next = 0;  // the first byte not yet in a chunk
  while (next < bytes.size()) {
    std::size_t used = 0;
    // Room for one more byte's translation, a line feed's two included.
    while (next < bytes.size() && used + 2 <= kChunkSize) {
      if (bytes[next] == '\n') chunk_[used++] = '\r';
      chunk_[used++] = bytes[next++];
    }
    if (sink_.write({chunk_, used}) != used) break;
    sent = next;
  }
  return sent;
}

}  // namespace gpa
