// A byte sink that writes each line feed as a carriage return and a line
// feed, the way a Windows console expects its text, and every other byte as
// it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/byte_streams.h"

namespace gpa {

class LineEndSink final : public ByteSink {
 public:
  explicit LineEndSink(ByteSink& sink) : sink_(sink) {}
  // Writes `bytes` with their line feeds turned into CR LF, offering the
  // sink the rest until it has everything or takes nothing: how many of
  // `bytes` reached the sink whole (a line feed counts once both its bytes
  // have).
  std::size_t write(std::string_view bytes) override;

 private:
  ByteSink& sink_;
  std::string translated_;
  // The sink took the CR of a line feed but not the line feed: the next
  // write, which begins with that line feed, owes only the LF.
  bool cr_written_ = false;
};

}  // namespace gpa
