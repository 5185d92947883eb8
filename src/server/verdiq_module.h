// The module behind the five exports: its creatable classes and their registration.
#pragma once

#include <atomic>
#include <string_view>

#include "platform/registry.h"

namespace verdiq {

class CVerdiqModule {
 public:
  static HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) noexcept;
  static HRESULT CanUnloadNow() noexcept;

  // For the machine, unless the latest Install chose the user.
  HRESULT RegisterServer() const noexcept;
  HRESULT UnregisterServer() const noexcept;
  // Either of them, for the current user when the command line is "user". A registration that
  // fails is undone.
  HRESULT Install(bool install, std::u16string_view command_line) noexcept;

 private:
  std::atomic<Hive> hive_ = Hive::kLocalMachine;
};

}  // namespace verdiq
