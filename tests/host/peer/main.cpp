// Another process that works on a frame's picture in place: it inverts every byte.
//
//   frame_peer form FILE      the frame whose memory form is in the file
//   frame_peer name NAME      the whole payload of the buffer of that name
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "named_memory.h"
#include "verdiq/com_ptr.h"
#include "verdiq/frame_factory.h"

namespace {

using verdiq::ComPtr;

bool Invert(std::span<uint8_t> bytes) {
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(~byte);
  return !bytes.empty();
}

bool InvertByForm(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const std::string form(std::istreambuf_iterator<char>(file), {});
  ComPtr<IQFrames_I> factory;
  if (FAILED(CreateFrameFactory(factory.Put()))) return false;

  // Only a frame that references another object shares the picture that it loads.
  const Q_VID_PROPS no_props = {};
  ComPtr<IQVFrame> frame;
  int32_t size = 0;
  int64_t picture = 0;
  return verdiq::Query<IQVFactory>(factory)->QVCreateFromBuffer(
             &no_props, 0, verdiq::ToAddress(&no_props), factory.Get(), frame.Put()) == S_OK &&
         frame->QVLoadAll(std::ssize(form), verdiq::ToAddress(form.data()), eQFC_Reference) ==
             S_OK &&
         frame->QVVideoGetBytes(&size, &picture) == S_OK &&
         Invert({verdiq::FromAddress(picture), static_cast<size_t>(size)});
}

bool InvertByName(const char* name) {
  constexpr uint32_t kHeaderSize = 32;
  uint8_t* memory = MapNamedMemory(name);
  if (!memory) return false;
  uint32_t size = 0;
  std::memcpy(&size, memory, sizeof size);
  return Invert({memory + kHeaderSize, size - kHeaderSize});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return (std::strcmp(argv[1], "form") == 0 ? InvertByForm : InvertByName)(argv[2]) ? 0 : 1;
}
