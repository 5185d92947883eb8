// Assertions on result codes, which print them the way they are written.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "verdiq/results.h"

namespace verdiq {

// HRESULT is a plain integer type, which the test framework would print in decimal. Wrapped in a
// type with its own operator<<, a failure prints as 0x80004005 instead.
struct ResultCode {
  HRESULT value;

  friend bool operator==(ResultCode, ResultCode) = default;
  friend std::ostream& operator<<(std::ostream& out, ResultCode code) {
    // Hex mode sticks to a stream, so it is set back to decimal for whatever is printed next.
    return out << "0x" << std::hex << std::uppercase << static_cast<uint32_t>(code.value)
               << std::dec;
  }
};

}  // namespace verdiq

#define EXPECT_RESULT(actual, expected) \
  EXPECT_EQ(::verdiq::ResultCode{actual}, ::verdiq::ResultCode{expected})
// Returns from the enclosing function on a mismatch, so that function must return void.
#define ASSERT_RESULT(actual, expected) \
  ASSERT_EQ(::verdiq::ResultCode{actual}, ::verdiq::ResultCode{expected})
#define EXPECT_OK(actual) EXPECT_RESULT(actual, S_OK)
#define ASSERT_OK(actual) ASSERT_RESULT(actual, S_OK)
