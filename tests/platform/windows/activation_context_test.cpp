/*
 * Activates manifests through one scope object and asks Windows whether a context is current,
 * inside the scope and after it.
 */
#include "platform/activation_context.h"

#include "support/check.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

bool HasActiveContext() {
  HANDLE context = nullptr;
  GetCurrentActCtx(&context);
  // GetCurrentActCtx adds a reference to the context it returns, which must be given back.
  if (context) ReleaseActCtx(context);
  return context != nullptr;
}

TEST(ActCtxScope, AManifestIsInForceUntilTheScopeEnds) {
  const TempFolder folder;
  WriteFileText(folder / u"bad", "no manifest");
  WriteFileText(folder / u"good",
                "<assembly xmlns='urn:schemas-microsoft-com:asm.v1' manifestVersion='1.0'>"
                "<assemblyIdentity type='win32' name='Host' version='1.0.0.0'/></assembly>");
  {
    ActCtxScope scope;
    EXPECT_RESULT(scope.Activate(), kFileNotFound);
    EXPECT_RESULT(scope.Activate((folder / u"bad").c_str()), E_INVALIDARG);
    // The two failures before must leave the scope able to take a good manifest.
    EXPECT_OK(scope.Activate((folder / u"good").c_str()));
    // With a context already active, a further call changes nothing and says so.
    EXPECT_RESULT(scope.Activate(), S_FALSE);
    EXPECT_TRUE(HasActiveContext());
  }
  EXPECT_FALSE(HasActiveContext());
}

}  // namespace
}  // namespace verdiq
