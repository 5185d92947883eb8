// The input as an image file of any kind. A small picture that loads is saved and loaded again.
#include "support/objects.h"

namespace verdiq::fuzz {

void Fuzz(Input input) {
  constexpr int32_t kLargestToSave = 16 << 10;
  constexpr std::u16string_view kNames[] = {u"a.bmp", u"a.png", u"a.gif", u"a.tif", u"a.jpg"};
  const ByteSpan file = input.Rest();
  // A file has no bytes to spare for choices, so its length makes them.
  const std::u16string_view name = kNames[file.size() % std::size(kNames)];

  const auto factory = NewFactory();
  ComPtr<IQFrame> frame;
  const Bstr path(WriteScratchFile(name, file));
  if (FAILED(factory->FramesCreateFromFile(path, frame.Put(), nullptr))) return;
  int32_t size = 0;
  frame->FrameVideoGetBytes(&size, nullptr);
  if (size > kLargestToSave) return;
  Check(frame->FrameVideoSaveToFile(path) == S_OK, "a loaded picture can be saved");
  Check(factory->FramesCreateFromFile(path, frame.Put(), nullptr) == S_OK,
        "a saved picture can be loaded");
}

}  // namespace verdiq::fuzz
