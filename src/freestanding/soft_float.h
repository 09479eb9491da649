// IEEE 754 floating point in software, for the MS-DOS build: compiled with
// -msoft-float, g++ calls these functions for the program's floating-point
// operations, by the names of GCC's runtime library (libgcc), which that
// build does not link. Only the operations the program performs are here:
// a single-precision division, the two conversions between single and
// double precision, and the comparisons it makes.
//
// Plain integer C++ that no compiler turns into a floating-point
// instruction, and no 64-bit division or count of zeros (no helper of the
// compiler's runtime is called). Every result is what IEEE 754 gives,
// correctly rounded to nearest with an exact half to even, subnormals,
// infinities and signed zeros included. A NaN result is the NaN operand
// made quiet (the first of two NaNs), its sign and payload kept; an invalid
// operation (0 / 0, an infinity divided by one) gives the default NaN of
// the x86 processors, quiet and negative with a payload of 0. No exception
// flags are kept.
#pragma once

// The names are the compiler runtime's, which the compiler calls.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {

// a / b in single precision.
float __divsf3(float a, float b);

// `a` in double precision: exact.
double __extendsfdf2(float a);
// `a` rounded to single precision: to an infinity beyond the largest single,
// to a subnormal or a zero below the smallest normal one.
float __truncdfsf2(double a);

// The comparisons, each for the one relation the compiler tests its result
// for: a NaN makes every relation false, and -0 equals +0.
// 0 when a == b, nonzero otherwise.
int __eqsf2(float a, float b);
// Below 0 when a < b, 0 or above otherwise.
int __ltsf2(float a, float b);
int __ltdf2(double a, double b);
// Above 0 when a > b, 0 or below otherwise.
int __gtsf2(float a, float b);
int __gtdf2(double a, double b);
// Nonzero when a or b is a NaN, 0 otherwise.
int __unordsf2(float a, float b);

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier)
