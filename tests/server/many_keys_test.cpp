// A process with thousands of key objects.
#include "support/check.h"
#include "support/system.h"

namespace verdiq {

TEST(ManyKeyObjects, LeaveFramesAndPrintsWorkingAndAWriterDoesNotStarveAmongPreviews) {
  EXPECT_EQ(RunProgram(VERDIQ_MANY_KEYS, {}), 0);
}

}  // namespace verdiq
