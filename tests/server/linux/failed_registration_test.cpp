// A registry that cannot be written.
#include <cstdlib>

#include "server/built_module.h"
#include "support/system.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

// Points the registry folder at a path below a plain file, where no folder can be made, and checks
// that registration then fails while an object can still be created.
TEST(UnwritableRegistry, FailsRegistrationButNotCreation) {
  constexpr const char* kVariable = "VERDIQ_REGISTRY_DIR";
  // Copied, because changing the environment can invalidate getenv's pointer.
  const std::string usual_folder = std::getenv(kVariable);
  const TempFolder folder;
  WriteFileText(folder / u"file", "");
  SetEnvironment(kVariable, folder.Path() / "file" / "below");

  const BuiltModule& module = BuiltModule::Shared();
  EXPECT_TRUE(FAILED(module.Install(true, nullptr)));
  EXPECT_TRUE(module.Create<IVerdiq>(CLSID_Verdiq));
  SetEnvironment(kVariable, usual_folder);
}

}  // namespace
}  // namespace verdiq
