/*
 * Makes thread creation fail for a while and checks that an asynchronous draw reports
 * E_OUTOFMEMORY, leaves the target's pixels alone and succeeds when tried again.
 */
#include <pthread.h>

#include "../overlay_frames.h"

namespace verdiq {
namespace {

// No thread can be started while its stack would be larger than the address space.
class NoNewThreads {
 public:
  // Changes the default attributes of the whole process, so the usual ones are saved first.
  // Threads created with explicit attributes are not affected.
  NoNewThreads() {
    pthread_getattr_default_np(&usual_);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, size_t{1} << 60);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  ~NoNewThreads() {
    pthread_setattr_default_np(&usual_);
    pthread_attr_destroy(&usual_);
  }

 private:
  pthread_attr_t usual_;
};

using RefusedWork = OverlayFrames;

TEST_F(RefusedWork, IsReportedAndLeavesTheFrameUsable) {
  const TestFrame target = Make(eQFCC_RGB32, 4, 4);
  const TestFrame overlay = Make(eQFCC_RGB32, 4, 4, Solid({1, 2, 3}));
  {
    // The inner block restores the defaults before the second draw.
    const NoNewThreads no_new_threads;
    EXPECT_RESULT(Draw(target, overlay, 0, 0, 1, {}, u"async=true"), E_OUTOFMEMORY);
  }
  EXPECT_TRUE(target.Picture().Shows(Solid(kBackdrop), 0));
  ASSERT_OK(Draw(target, overlay, 0, 0, 1, {}, u"async=true"));
  EXPECT_TRUE(target.Picture().Shows(Solid({1, 2, 3}), 0));
}

}  // namespace
}  // namespace verdiq
