// Whatever the drawing needs of COM, the library arranges for itself.
#include "support/check.h"
#include "support/system.h"

namespace verdiq {
namespace {

TEST(FirstPrint, DrawsOnAThreadThatNeverJoinedCom) {
  EXPECT_EQ(RunProgram(VERDIQ_FIRST_PRINT, {}), 0);
}

}  // namespace
}  // namespace verdiq
