// The text libraries and the image codecs must not tie the frame library to the process, nor trip
// over what an earlier load of it left behind.
#include "support/check.h"
#include "support/shared_library.h"
#include "support/temp_folder.h"
#include "verdiq/verdiq.h"

namespace verdiq {
namespace {

void PrintAndSave(const SharedLibrary& library, const std::u16string& path) {
  ComPtr<IQFrames_I> factory;
  ASSERT_OK(library.Find<decltype(CreateFrameFactory)>("CreateFrameFactory")(factory.Put()));
  ComPtr<IQFrame> frame;
  ASSERT_OK(factory->FramesCreateFromFile(Bstr(u"navy"), frame.Put(), nullptr));
  ASSERT_OK(Query<IQVFrame>(frame)->QVPrint(Bstr(u"Again"), 4, nullptr, 0, Bstr(u"outline=1")));
  ASSERT_OK(frame->FrameVideoSaveToFile(Bstr(path)));
}

TEST(Reload, LibraryPrintsTheSameEachTimeThatItIsLoaded) {
  const TempFolder folder;
  for (const char16_t* name : {u"first.png", u"second.png"}) {
    PrintAndSave(SharedLibrary(VERDIQ_HOST_LIBRARY), folder / name);
    EXPECT_FALSE(SharedLibrary::IsLoaded(VERDIQ_HOST_LIBRARY));
  }
  EXPECT_EQ(ReadFileText(folder / u"first.png"), ReadFileText(folder / u"second.png"));
}

}  // namespace
}  // namespace verdiq
