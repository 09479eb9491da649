// What the C++ library of the web build (emscripten's libc++ 13) lacks of
// C++20 and the program uses: std::bit_cast, and std::to_chars of a double
// with a format and a precision, which c_library.cc maps onto the
// freestanding runtime. The build includes this header in every file.
#pragma once

#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <bit>
#include <charconv>
#include <type_traits>

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                         int precision) noexcept;

}  // namespace std

#endif
