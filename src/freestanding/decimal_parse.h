// Reading a decimal number into a double, as the C library's strtod does in
// the C locale with rounding to nearest: the same value, bit for bit, the
// same end of the number and the same range error. Plain C++ with no library
// call, no heap and no exceptions, for the builds that have no C library.
#pragma once

#include <cstddef>

namespace gpa::freestanding {

struct DecimalParse {
  double value = 0.0;
  // How many characters the number took, from the start of the text
  // (leading white space included); 0 when it starts with no number.
  std::size_t length = 0;
  // Where strtod sets errno to ERANGE: the number overflowed (value is then
  // an infinity of its sign, strtod's HUGE_VAL), or its result is below the
  // smallest normal double after rounding and not exact (a subnormal, or a
  // zero of its sign for a nonzero number too small even for those).
  bool out_of_range = false;
};

// Reads the number at the start of [first, last): white space (space, \t,
// \n, \v, \f, \r), an optional + or -, digits with at most one point and at
// least one digit, then an optional exponent (e or E, an optional sign,
// digits), correctly rounded, ties to even. Without a digit it reads
// nothing: length 0 and value +0. A NUL or any other character ends the
// number. Exponents beyond 999999999 in size count as that (far past every
// double). Any number of digits is exact: past the 800th significant digit
// only whether one is nonzero counts, which decides no rounding. Not read
// (strtod reads them, this program never writes or needs them): hexadecimal
// numbers, "inf", "infinity" and "nan"; they give length 0, or stop at the
// x of a 0x.
// Uses about 900 bytes of stack (its two numbers of 86 limbs).
DecimalParse parse_decimal(const char* first, const char* last);

}  // namespace gpa::freestanding
