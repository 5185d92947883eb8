// The host library's one entry point.
#include "frames/frame_factory.h"

extern "C" [[gnu::visibility("default")]] HRESULT CreateFrameFactory(IQFrames_I** factory) {
  return verdiq::CCoQVFactory_I::Create(factory);
}
