// Whatever the drawing needs of COM, the library arranges for itself.
#include "support/check.h"
#include "support/system.h"

namespace verdiq {
namespace {

TEST(FirstPrint, DrawsOnAThreadThatNeverJoinedCom) {
  EXPECT_EQ(RunProgram(VERDIQ_FIRST_PRINT, {}), 0);
}

// Hosts make a factory for each of their threads. The system's text libraries may not bear being
// started on many threads at once, so a crash shows in some runs only.
TEST(FirstPrint, SixteenFactoriesDrawTheirFirstTextsAtOnce) {
  constexpr int kRuns = 6;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(RunProgram(VERDIQ_FIRST_PRINT, {"16"}), 0);
  }
}

}  // namespace
}  // namespace verdiq
