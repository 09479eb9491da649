/*
 * Moves bytes between memory and open DOS handles: the stream classes pass their handle to two
 * free functions, where one read is a single DOS call and a write loops.
 */
#include "platform/msdos/streams.h"

#include <algorithm>

#include "platform/msdos/dos.h"

namespace gpa {
namespace {

using msdos::call_dos;
using msdos::offset_of;
using msdos::Registers;

// One read or write moves at most this many bytes: DOS counts them in 16 bits.
constexpr std::size_t kLargestCall = 0x8000;

}  // namespace

std::size_t read_handle(std::uint16_t handle, char* buffer, std::size_t size) {
  Registers r;
  r.ax = 0x3f00;
  r.bx = handle;
  // Capped before narrowing: 0x10000 cast directly would become a request for 0 bytes.
  r.cx = static_cast<std::uint16_t>(std::min(size, kLargestCall));
  r.dx = offset_of(buffer);
  call_dos(r);
  // With carry set, ax holds an error code, not a count.
  return r.carry ? 0 : r.ax;
}

std::size_t write_handle(std::uint16_t handle, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    Registers r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = static_cast<std::uint16_t>(std::min(bytes.size() - done, kLargestCall));
    r.dx = offset_of(bytes.data() + done);
    call_dos(r);
    // Zero must stop the loop too, since done would never advance.
    if (r.carry || r.ax == 0) break;
    done += r.ax;
  }
  return done;
}

std::size_t HandleByteSource::read(char* buffer, std::size_t size) {
  return read_handle(handle_, buffer, size);
}

std::size_t HandleByteSink::write(std::string_view bytes) { return write_handle(handle_, bytes); }

}  // namespace gpa
