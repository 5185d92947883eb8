// What a DLL gives back when it is unloaded. Each has its own copy of the C++ runtime, which sets
// 71 KiB aside for exceptions and frees them only when asked to.
namespace __gnu_cxx {
void __freeres();
}

extern "C" [[gnu::destructor]] void FreeRuntimeReserve() { __gnu_cxx::__freeres(); }
