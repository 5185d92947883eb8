/*
 * Uses frames made by a separately loaded library together with this program's own copy of the
 * frame code and with a second process. A peer program inverts the bytes of a picture that it
 * reaches through a saved form or a buffer's name, and the change must show in the frame here. The
 * last test checks that the library can leave memory.
 */
#include <sstream>

#include "../frames/frame_doubles.h"
#include "support/shared_library.h"
#include "support/system.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

// Inverting a byte gives 255 minus its value.
Rgba InvertedCoordinates(int x, int y) { return {255 - x, 255 - y, 248, 55}; }

ComPtr<IQFrames_I> MakeFactoryOf(const SharedLibrary& library) {
  ComPtr<IQFrames_I> factory;
  Require(library.Find<HRESULT(IQFrames_I**)>("CreateFrameFactory")(factory.Put()));
  return factory;
}

class HostLibrary : public testing::Test {
 protected:
  // Declared first and so destroyed last: the frame and the factory run code of this library when
  // they are released.
  const SharedLibrary library_{VERDIQ_HOST_PATH};
  const ComPtr<IQFrames_I> host_factory_ = MakeFactoryOf(library_);
  TestFrame frame_ = MakeFullFrame(*host_factory_);
};

TEST_F(HostLibrary, ItsFramesWorkWithAnotherCopyOfTheFrameCode) {
  const auto factory = MakeFactory();
  const RECT rect = {4, 2, 20, 12};
  TestFrame cut = Cut(frame_, 0, &rect);
  ComPtr<IQFrame_I> converted;
  ComPtr<IQVFrame> reference;
  ASSERT_OK(factory->FramesCloneConvert(cut.Get(), converted.Put(), eQFC_Full, eQFCC_RGB24));
  ASSERT_OK(Query<IQVFactory>(factory)->QVMakeLocal(cut.Get(), reference.Put(), true));
  EXPECT_EQ(TestFrame(reference).Pixels(), cut.Pixels());
  // Drops the host's own frames, so only `reference` still holds the picture. If it did not, the
  // frames made next could be given that buffer and paint over it.
  cut = frame_ = {};
  for (int i = 0; i < 4; ++i) MakeFrame(*host_factory_, eQFCC_ARGB32, 24, 16, Solid({1, 1, 1}));

  // Row 5 of a cut that starts at row 2 is row 7 of the source.
  EXPECT_EQ(TestFrame(converted).Picture().At(3, 5).g, 7);
  EXPECT_EQ(AudioOf(converted), "abcdefgh");
  // And back again.
  ComPtr<IQFrame> copy;
  ASSERT_OK(host_factory_->FramesCloneConvertFrame(reference.Get(), copy.Put(), eQFC_Full, {}));
  EXPECT_TRUE(TestFrame(copy).Picture().Shows(CoordinatesFrom(4, 2), 0));
}

TEST_F(HostLibrary, AnotherProcessReachesThePictureInPlaceByTheMemoryForm) {
  int32_t size = 0;
  int64_t address = 0;
  ASSERT_OK(frame_.qv->QVSaveAll(&size, &address, eQFC_Reference));
  const TaskMemory form(FromAddress(address));
  const TempFolder folder;
  WriteFileText(folder / u"form", {FromAddress<char>(address), static_cast<size_t>(size)});

  // Three times, as a peer that leaves must not take the buffer's name with it.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(RunProgram(VERDIQ_PEER_PATH, {"form", (folder.Path() / "form").string()}), 0);
  }
  EXPECT_TRUE(frame_.Picture().Shows(InvertedCoordinates, 0));
}

TEST_F(HostLibrary, AnotherProcessReachesThePictureInPlaceByBufferId) {
  std::ostringstream name;
  // The id goes in as uppercase hex without a prefix: 0x2AF would give QBuffer_2AF.
  name << "QBuffer_" << std::hex << std::uppercase << BufferIdOf(frame_);
  ASSERT_EQ(RunProgram(VERDIQ_PEER_PATH, {"name", name.str()}), 0);
  EXPECT_TRUE(frame_.Picture().Shows(InvertedCoordinates, 0));
}

TEST(HostLibraryFile, UnloadsOnceItsFramesAndFactoryAreGone) {
  {
    const SharedLibrary library(VERDIQ_HOST_PATH);
    EXPECT_RESULT(library.Find<HRESULT(IQFrames_I**)>("CreateFrameFactory")(nullptr), E_POINTER);
    // The temporaries go at the end of this statement, the frame before its factory, and the
    // library only at the closing brace.
    MakeFullFrame(*MakeFactoryOf(library));
  }
  EXPECT_FALSE(SharedLibrary::IsLoaded(VERDIQ_HOST_PATH));
}

}  // namespace
}  // namespace verdiq
