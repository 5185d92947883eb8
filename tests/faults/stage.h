// A host's objects, and every way in which it hands them a frame. Each kind of fault goes through
// the same list.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "frames/frame_doubles.h"
#include "server/test_host.h"

namespace verdiq {

// All that a frame holds, to compare.
std::string ContentsOf(const TestFrame& frame);

struct Stage {
  Stage();

  // Half green screen, with something in every other part too.
  TestFrame NewFrame() const;
  // All that the objects hold, to compare.
  std::string Contents() const;

  ComPtr<IQFrames_I> factory;
  ComPtr<IQVFactory> qv_factory;
  TestFrame own;
  TestKeyer keyer;
  ComPtr<IQKey> editor;  // With a sample and a background.

  // An operation fills one of these at most.
  ComPtr<IQFrame> made;
  ComPtr<IQFrame_I> made_full;
  ComPtr<IQVFrame> made_qv;
  ComPtr<IUnknown> made_preview;
};

struct Operation {
  enum Use { kNoPixels = 0, kReadsPixels = 1, kNeedsBuffer = 2, kCopiesPixels = 3 };

  const char* name;
  Use use;
  std::function<HRESULT(Stage& stage, const TestFrame& frame)> run;
};

std::span<const Operation> OperationsOnAFrame();

// What the stage holds after the operation when nothing goes wrong.
std::string UndisturbedResult(const Operation& operation);

}  // namespace verdiq
