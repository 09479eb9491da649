// Writing a double in decimal, exactly as the C library's snprintf("%.*e")
// does (and std::to_chars with chars_format::scientific and a precision):
// the digits of the double's exact value, correctly rounded, an exact half
// to even. Plain C++ with no library call, no heap and no exceptions, for
// the builds that have no C library. Each call uses about 750 bytes of
// stack.
#pragma once

namespace gpa::freestanding {

// Writes `value` into [first, last) as [-]d.ddde+XX: one digit, a point and
// `precision` digits (no point for precision 0), e, the exponent's sign and
// at least two digits of it. Returns the end of the text, or nullptr when it
// does not fit (the range's bytes are then unspecified); no NUL is written.
// A negative precision counts as 6. Zero is 0.000e+00 and negative zero
// -0.000e+00; infinities and NaNs give inf, -inf, nan and -nan.
char* format_scientific(char* first, char* last, double value, int precision);

}  // namespace gpa::freestanding
