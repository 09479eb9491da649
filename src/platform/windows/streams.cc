#include "platform/windows/streams.h"

#include <windows.h>

#include <algorithm>

namespace gpa {
namespace {

// One ReadFile or WriteFile moves at most 32768 bytes: a console may refuse
// a call much larger than that, and the DWORD that counts a call's bytes
// could not count a larger buffer anyway. write_handle goes on call by call.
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
  return read_handle(handle_, buffer, size);
}

std::size_t HandleByteSink::write(std::string_view bytes) { return write_handle(handle_, bytes); }

}  // namespace gpa
