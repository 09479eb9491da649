// An unsigned integer of a fixed number of 32-bit limbs, for the exact
// arithmetic behind decimal_parse.cc and decimal_format.cc. It uses only
// 32-bit divisions and 32 x 32 -> 64-bit products, which a 386 does in one
// instruction each, so no runtime helper is called. Nothing checks the size:
// REQUIRES of every operation that its result fits in kLimbs limbs (each
// caller bounds its numbers). One size serves both callers, the larger of
// their needs, so that the program holds one copy of each operation.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace gpa::freestanding {

class BigInteger {
 public:
  // decimal_parse.cc's need, the larger.
  static constexpr std::size_t kLimbs = 86;

  explicit BigInteger(std::uint64_t value = 0) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limbs_[1] != 0 ? 2 : (limbs_[0] != 0 ? 1 : 0);
  }
  BigInteger(const BigInteger&) = delete;
  BigInteger& operator=(const BigInteger&) = delete;

  bool is_zero() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  // Limb `i` (0 the least significant), 0 above the top one.
  std::uint32_t limb(std::size_t i) const { return i < size_ ? limbs_[i] : 0; }
  // The number of bits up to the highest 1, 0 for zero.
  std::size_t bit_length() const {
    if (size_ == 0) return 0;
    return 32 * (size_ - 1) + static_cast<std::size_t>(std::bit_width(limbs_[size_ - 1]));
  }

  // *this = *this * factor + addend.
  void multiply_add(std::uint32_t factor, std::uint32_t addend = 0) {
    std::uint32_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = static_cast<std::uint32_t>(product >> 32);
    }
    if (carry != 0) limbs_[size_++] = carry;
    trim();
  }

  // *this = *this * 5^exponent.
  void multiply_by_power_of_5(std::uint32_t exponent) {
    constexpr std::uint32_t kPower13 = 1220703125;  // 5^13, the largest in 32 bits
    for (; exponent >= 13; exponent -= 13) multiply_add(kPower13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) multiply_add(rest);
  }

  // *this = *this * 2^bits.
  void shift_left(std::size_t bits) {
    if (size_ == 0) return;
    const std::size_t whole = bits / 32;
    const unsigned part = static_cast<unsigned>(bits % 32);
    const std::size_t new_size = size_ + whole + 1;
    // One pass from the top, each limb made of two old ones (or 0 below
    // them), so that no compiler sees a plain copy or fill to call a library
    // routine for.
    for (std::size_t i = new_size; i-- > 0;) {
      const std::uint32_t high = i >= whole ? limb(i - whole) : 0;
      const std::uint32_t low = i >= whole + 1 ? limb(i - whole - 1) : 0;
      const std::uint64_t pair = (std::uint64_t{high} << 32) | low;
      limbs_[i] = static_cast<std::uint32_t>(pair >> (32 - part));
    }
    size_ = new_size;
    trim();
  }

  // *this = *this - other. REQUIRES other <= *this.
  void subtract(const BigInteger& other) { subtract_multiple(other, 1); }

  // *this = *this - other * factor. REQUIRES other * factor <= *this.
  void subtract_multiple(const BigInteger& other, std::uint32_t factor) {
    std::uint32_t carry = 0;
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{other.limb(i)} * factor + carry;
      carry = static_cast<std::uint32_t>(product >> 32);
      const std::uint64_t difference =
          std::uint64_t{limbs_[i]} - static_cast<std::uint32_t>(product) - borrow;
      limbs_[i] = static_cast<std::uint32_t>(difference);
      borrow = static_cast<std::uint32_t>(difference >> 32) & 1;
    }
    trim();
  }

  // Below 0, 0 or above 0 as a is below, equal to or above b.
  friend int compare(const BigInteger& a, const BigInteger& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limbs_[kLimbs];
  std::size_t size_;
};

}  // namespace gpa::freestanding
