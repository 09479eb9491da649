// A small unsigned whole number of any size, for the oracles that work out
// values exactly: a decimal token as a fraction, a float's exact decimal
// expansion. Only what they need: build from digits, multiply by a small
// factor, shift, compare, subtract, and write in decimal. Nothing here is
// fast, and nothing needs to be.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BigNumber {
 public:
  BigNumber() = default;
  explicit BigNumber(std::uint64_t value) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  bool is_zero() const { return limbs_.empty(); }

  // The number of bits up to the highest one set; 0 for zero.
  std::size_t bit_length() const {
    if (limbs_.empty()) return 0;
    std::size_t bits = 32 * (limbs_.size() - 1);
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
    return bits;
  }

  // this = this * factor + addend.
  BigNumber& multiply_add(std::uint32_t factor, std::uint32_t addend = 0) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
  }

  // this * 2^bits.
  BigNumber shifted_left(std::size_t bits) const {
    if (limbs_.empty()) return {};
    BigNumber result;
    result.limbs_.assign(bits / 32, 0);
    const unsigned part = bits % 32;
    std::uint32_t carry = 0;
    for (std::uint32_t limb : limbs_) {
      result.limbs_.push_back(part == 0 ? limb : (limb << part) | carry);
      carry = part == 0 ? 0 : limb >> (32 - part);
    }
    if (carry != 0) result.limbs_.push_back(carry);
    return result;
  }

  // this -= other, where other <= this.
  BigNumber& subtract(const BigNumber& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference =
          std::int64_t{limbs_[i]} - borrow - (i < other.limbs_.size() ? other.limbs_[i] : 0);
      borrow = difference < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    trim();
    return *this;
  }

  // Divides by a small divisor in place; returns the remainder.
  std::uint32_t divide_small(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
  }

  // The decimal digits, most significant first; "0" for zero.
  std::string decimal() const {
    BigNumber rest = *this;
    std::string digits;
    while (!rest.is_zero()) digits += static_cast<char>('0' + rest.divide_small(10));
    if (digits.empty()) digits = "0";
    std::reverse(digits.begin(), digits.end());
    return digits;
  }

  friend int compare(const BigNumber& a, const BigNumber& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first, no zero on top
};

// 10^count.
inline BigNumber power_of_ten(std::size_t count) {
  BigNumber result(1);
  for (std::size_t i = 0; i < count; ++i) result.multiply_add(10);
  return result;
}
