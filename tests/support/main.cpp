// The entry point of every test program.
#include <gtest/gtest.h>

#include "platform/thread.h"
#include "support/system.h"
#include "support/temp_folder.h"

int main(int argc, char** argv) {
  // Tests never touch the user's settings. On Windows the build's own Wine prefix sees to that.
  const verdiq::TempFolder settings;
  verdiq::SetEnvironment("VERDIQ_REGISTRY_DIR", settings.Path().string());
  const verdiq::ComApartment apartment;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
