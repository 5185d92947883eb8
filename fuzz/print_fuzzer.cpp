// Any text, printed at any size and position and in any style onto a small frame.
#include "support/objects.h"

// The font libraries keep their caches until the process ends.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace verdiq::fuzz {

constexpr std::u16string_view kSettings[] = {
    u"outline=#",    u"bg-color=red(#)", u"bg-corners=#",   u"size=#",
    u"weight=#",     u"stretch=#",       u"line-spacing=#", u"baseline=#",
    u"char-width=#", u"pixel-ar=#",      u"word-wrap=#",    u"no_overlay=#"};

void Fuzz(Input input) {
  static const auto factory = NewFactory();  // Keeps the fonts, which take long to load.
  const Frame frame = AnyVideoFrame(*factory, input);
  const OverlayPosition position = AnyPosition(input);
  frame->QVPrint(input.Text(), input.Real() * 16, &position, input.Byte(), input.Props(kSettings));
}

}  // namespace verdiq::fuzz
