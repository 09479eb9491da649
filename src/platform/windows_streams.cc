#include "platform/windows_streams.h"

#include <windows.h>

#include <algorithm>

namespace gpa {
namespace {

// One ReadFile or WriteFile moves at most this much: a console refuses a
// buffer much beyond 64 KiB, and a DWORD counts the rest.
constexpr std::size_t kLargestCall = 32768;

}  // namespace

std::size_t read_handle(void* handle, char* buffer, std::size_t size) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return 0;
  DWORD got = 0;
  if (!::ReadFile(handle, buffer, static_cast<DWORD>(std::min(size, kLargestCall)), &got, nullptr))
    return 0;
  return got;
}

std::size_t write_handle(void* handle, std::string_view bytes) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const DWORD size = static_cast<DWORD>(std::min(bytes.size() - done, kLargestCall));
    if (!::WriteFile(handle, bytes.data() + done, size, &put, nullptr) || put == 0) break;
    done += put;
  }
  return done;
}

std::size_t HandleByteSource::read(char* buffer, std::size_t size) {
  if (ended_ || size == 0) return 0;
  const std::size_t got = read_handle(handle_, buffer, size);
  if (got == 0) ended_ = true;
  return got;
}

std::size_t HandleByteSink::write(std::string_view bytes) { return write_handle(handle_, bytes); }

}  // namespace gpa
