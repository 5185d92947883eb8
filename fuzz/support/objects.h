// Frames, keyers and their records, made from an input.
#pragma once

#include "support/harness.h"
#include "verdiq/com_ptr.h"
#include "verdiq/frame_factory.h"
#include "verdiq/keyer.h"
#include "verdiq/props.h"

namespace verdiq::fuzz {

using Frame = ComPtr<IQVFrame>;

// Objects keep their scratch memory and never shrink it, which would hide an overrun. So every run
// makes its own.
ComPtr<IQFrames_I> NewFactory();
// One that answers each frame at once.
ComPtr<IVerdiq> NewKeyer();

eQFCC AnyPixelFormat(Input& input);
eQFrameClone AnyCloneMask(Input& input);
RECT AnyRect(Input& input);
OverlayPosition AnyPosition(Input& input);
CHROMA_KEY_RAW AnyKey(Input& input);

// Mostly those of a small picture, but any field may hold anything.
Q_VID_PROPS AnyVideoProps(Input& input);
Q_AUD_PROPS AnyAudioProps(Input& input);

// A frame with such props, whether they fit its few bytes or not. Never null.
Frame AnyVideoFrame(IQFrames_I& factory, Input& input);

// Reads all of a frame's picture and audio into the outcome. Null is no frame.
void AddFrame(IUnknown* frame, Outcome& outcome);
// Keys the frame and reads the result.
void AddKeyedFrame(IVerdiq& keyer, IUnknown* frame, Outcome& outcome);

}  // namespace verdiq::fuzz
