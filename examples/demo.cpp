// A whole Verdiq host: loads a picture, finds its key, keys it, and saves the results.
#include <verdiq/verdiq.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "scene.h"

#ifndef _WIN32
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using verdiq::Bstr;
using verdiq::ComPtr;
using verdiq::Query;

constexpr char kUsage[] =
    "usage: verdiq-demo [PICTURE] [--out DIR] [--background COLOUR_OR_FILE] [--point X,Y] [--help]";
constexpr char kHelp[] =
    "Finds the key of a picture, keys it, and writes keyed.png, preview.png and key.xml.\n"
    "  PICTURE        a PNG, JPEG, GIF, TIFF or BMP file; without one the demo paints a scene\n"
    "                 of its own and writes it as scene.png too\n"
    "  --out DIR      the folder for the results, build/demo by default\n"
    "  --background COLOUR_OR_FILE\n"
    "                 what the preview shows behind the subject: a colour such as Red or\n"
    "                 #0000FF, or a picture; a checkerboard by default\n"
    "  --point X,Y    keys the colour of the pixel X,Y (from the top left) instead of\n"
    "                 detecting the screen\n"
    "Detection takes even blocks of green (hue 95 to 155 degrees) or blue (hue 205 to 255\n"
    "degrees), of a lightness between 10 and 90 %. For a screen of another colour, or where\n"
    "it keys the wrong colour, give --point X,Y on the screen.\n";
constexpr double kSpillStrength = 0.2;

struct Point {
  int x, y;
};

struct Options {
  bool help = false;
  fs::path picture;
  fs::path out = "build/demo";
  fs::path background = "checker";
  std::optional<Point> point;
};

// Each new frame takes a file in the folder of shared memory: where that folder is missing, full or
// cannot be written, any step that makes a frame fails, whatever it asks for.
std::string SharedMemoryNote([[maybe_unused]] HRESULT result) {
#ifdef _WIN32
  return {};
#else
  constexpr char kFolder[] = "/dev/shm";
  if (result == verdiq::kFileNotFound && access(kFolder, F_OK) != 0) {
    return std::string(", as there is no ") + kFolder;
  }
  if (result == verdiq::kAccessDenied && access(kFolder, W_OK | X_OK) != 0) {
    return std::string(", as ") + kFolder + " cannot be written";
  }
  struct statvfs room {};
  if (result != E_OUTOFMEMORY || statvfs(kFolder, &room) != 0) return {};
  // A file system without a limit counts no blocks.
  if (room.f_blocks == 0) return {};
  constexpr uint64_t kKilobyte = 1024;
  constexpr uint64_t kMegabyte = 1024 * kKilobyte;
  const uint64_t free = uint64_t{room.f_bavail} * room.f_frsize;
  const std::string amount = free < 10 * kMegabyte ? std::to_string(free / kKilobyte) + " KB"
                                                   : std::to_string(free / kMegabyte) + " MB";
  return ", with " + amount + " free in " + kFolder;
#endif
}

void Check(HRESULT result, const std::string& what) {
  if (SUCCEEDED(result)) return;
  char code[16];
  std::snprintf(code, sizeof code, " (0x%08X)", static_cast<unsigned>(result));
  throw std::runtime_error("cannot " + what + code + SharedMemoryNote(result));
}

// Whether two paths name one file; false where either names none.
bool SameFile(const fs::path& first, const fs::path& second) {
  std::error_code error;
  return fs::equivalent(first, second, error);
}

Point ParsePoint(const std::string& text) {
  Point point{};
  char more = 0;
  if (std::sscanf(text.c_str(), "%9d,%9d%c", &point.x, &point.y, &more) != 2) {
    throw std::runtime_error(kUsage);
  }
  return point;
}

Options ParseOptions(const std::vector<fs::path>& arguments) {
  Options options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string word = arguments[i].string();
    const bool has_value = i + 1 < arguments.size();
    if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--out" && has_value) {
      options.out = arguments[++i];
    } else if (word == "--background" && has_value) {
      options.background = arguments[++i];
    } else if (word == "--point" && has_value) {
      options.point = ParsePoint(arguments[++i].string());
    } else if (!word.starts_with("--") && options.picture.empty()) {
      options.picture = arguments[i];
    } else {
      throw std::runtime_error(kUsage);
    }
  }
  return options;
}

ComPtr<IVerdiq> CreateKeyer() {
  ComPtr<IClassFactory> factory;
  Check(DllGetClassObject(CLSID_Verdiq, IID_IClassFactory, factory.PutVoid()), "load the module");
  ComPtr<IVerdiq> keyer;
  Check(factory->CreateInstance(nullptr, IID_IVerdiq, keyer.PutVoid()), "create a keyer");
  // For one picture we want the result in the same call, not one call later.
  Query<IQProps>(keyer)->PropsSet(Bstr(u"output.thread"), Bstr(u"false"));
  return keyer;
}

ComPtr<IQFrame> LoadPicture(IQFrames_I& frames, const fs::path& path) {
  ComPtr<IQFrame> frame;
  // A bare name could also be taken for a colour.
  Check(frames.FramesCreateFromFile(Bstr(fs::absolute(path).u16string()), frame.Put(), nullptr),
        "read the picture " + path.string());
  return frame;
}

ComPtr<IQFrame> DrawScene(IQFrames_I& frames) {
  Q_VID_PROPS video{};
  video.fccType = eQFCC_ARGB32;
  video.nWidth = 1280;
  video.nHeight = -720;  // The top row comes first.
  const std::vector<uint32_t> pixels = verdiq::scene::PaintScene(video.nWidth, -video.nHeight);
  ComPtr<IQFrame> frame;
  Check(frames.FramesCreate(&video, verdiq::ToAddress(pixels.data()), frame.Put(), nullptr),
        "make a frame");
  return frame;
}

void FindKey(IQKey& editor, IQFrame& picture, const std::optional<Point>& point) {
  Q_AV_PROPS props{};
  Check(picture.FrameAVPropsGet(&props), "read the picture's size");
  const int width = props.vidProps.nWidth;
  const int height = std::abs(props.vidProps.nHeight);
  ComPtr<IUnknown> shown;
  if (point) {
    if (point->x < 0 || point->x >= width || point->y < 0 || point->y >= height) {
      throw std::runtime_error("the point lies outside the picture");
    }
    Check(editor.KeyAddPoint(point->x, point->y, Bstr(u"type=HLS"), shown.Put()), "key the point");
    return;
  }
  // A block has to be a few pixels across before its colour can be judged.
  const std::string blocks = std::to_string(std::clamp(std::min(width, height) / 4, 1, 48));
  const Bstr detect_options(u"blocks=" + std::u16string(blocks.begin(), blocks.end()));
  Check(editor.KeyDetect(detect_options, shown.Put()), "detect a key");
}

// The record switches spill suppression on; the slider gives its strength. Hands back the preview.
ComPtr<IQFrame> SuppressSpill(IQKey& editor) {
  CHROMA_KEY_RAW key{};
  Check(editor.KeyRawGet(&key, nullptr), "read the key");
  if (key.nKeysUsed == 0) throw std::runtime_error("found no green or blue screen in the picture");
  const auto colour = static_cast<unsigned>(key.arrKeys[0].nValue);
  std::printf("found a screen of hue %u degrees, lightness %u and saturation %u of 255\n",
              (colour & 0xFF) * 360 / 255, colour >> 8 & 0xFF, colour >> 16 & 0xFF);

  key.bColorCancel = 1;
  Check(editor.KeyRawSet(&key, nullptr), "change the key");
  ComPtr<IUnknown> preview;
  Check(editor.KeyAdjustSet(eCKA_Colors, kSpillStrength, preview.Put()), "draw the preview");
  return Query<IQFrame>(preview);
}

void Run(const Options& options) {
  ComPtr<IQFrames_I> frames;
  Check(CreateFrameFactory(frames.Put()), "create a frame factory");
  const bool own_scene = options.picture.empty();
  const ComPtr<IQFrame> picture =
      own_scene ? DrawScene(*frames) : LoadPicture(*frames, options.picture);

  const ComPtr<IVerdiq> keyer = CreateKeyer();
  Query<IQProps>(keyer)->PropsSet(Bstr(u"background"), Bstr(options.background.u16string()));
  ComPtr<IQKey> editor;
  Check(keyer->KeyGet(picture.Get(), editor.Put(), nullptr), "open the key");
  ComPtr<IUnknown> background;
  editor->KeyFrameGet(nullptr, background.Put());
  if (!background) {
    throw std::runtime_error("cannot use the background " + options.background.string());
  }

  FindKey(*editor, *picture, options.point);
  const ComPtr<IQFrame> preview = SuppressSpill(*editor);
  Check(keyer->KeySet(editor.Get()), "set the key");

  // A video host makes this call for every frame.
  ComPtr<IQFrame> keyed;
  Check(Query<IQPlugin>(keyer)->OnMediaReceive(0, nullptr, picture.Get(), keyed.Put()),
        "key the picture");

  fs::create_directories(options.out);
  // A scene of an earlier run would pass for this picture's, unless it is this picture.
  const fs::path earlier_scene = options.out / "scene.png";
  if (!own_scene && !SameFile(earlier_scene, options.picture) &&
      !SameFile(earlier_scene, options.background)) {
    fs::remove(earlier_scene);
  }
  const auto write = [&](const char* name, const auto& save) {
    const fs::path path = options.out / name;
    Check(save(Bstr(path.u16string())), "write " + path.string());
    std::printf("wrote %s\n", path.string().c_str());
  };
  if (own_scene) write("scene.png", [&](BSTR path) { return picture->FrameVideoSaveToFile(path); });
  write("keyed.png", [&](BSTR path) { return keyed->FrameVideoSaveToFile(path); });
  write("preview.png", [&](BSTR path) { return preview->FrameVideoSaveToFile(path); });
  write("key.xml", [&](BSTR path) {
    return Query<IQPersist>(keyer)->PersistSaveToFile(nullptr, path, nullptr);
  });
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) try {
#else
int main(int argc, char** argv) try {
#endif
  const Options options = ParseOptions({argv + 1, argv + argc});
  if (options.help) {
    std::printf("%s\n%s", kUsage, kHelp);
  } else {
    Run(options);
  }
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::fprintf(stderr, "verdiq-demo: %s\n", error.what());
  return EXIT_FAILURE;
}
