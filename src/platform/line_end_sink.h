// A byte sink that writes each line feed as a carriage return and a line
// feed, the way a console that ends its lines so expects its text, and every
// other byte as it is.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/byte_streams.h"

namespace gpa {

class LineEndSink final : public ByteSink {
 public:
  explicit LineEndSink(ByteSink& sink) : sink_(sink) {}
  // Writes `bytes` with their line feeds turned into CR LF, translated a
  // chunk of at most kChunkSize bytes at a time into a buffer of this
  // object's own, each chunk in one write to the sink (which finishes its own
  // writes). A CR and its LF always go in the same chunk. Stops at the first
  // chunk the sink does not take whole: how many of `bytes` went in the
  // chunks it took whole.
  std::size_t write(std::string_view bytes) override;

  static constexpr std::size_t kChunkSize = 4096;

 private:
  ByteSink& sink_;
  char chunk_[kChunkSize];
};

}  // namespace gpa
