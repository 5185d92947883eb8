// Lends each frame conversion a converter of its own, so that calls run side by side, and keeps a
// few for later calls, so that those start no threads and allocate no scratch pictures.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/crit_section.h"
#include "imaging/frames_converter.h"

namespace verdiq {

class FramesConverterPool {
 public:
  HRESULT WithConverter(const std::function<HRESULT(FramesConverter&)>& work);

 private:
  std::unique_ptr<FramesConverter> Take();
  void GiveBack(std::unique_ptr<FramesConverter> converter);

  CritSection lock_;
  std::vector<std::unique_ptr<FramesConverter>> idle_;
};

}  // namespace verdiq
