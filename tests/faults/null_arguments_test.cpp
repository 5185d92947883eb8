// Null for each pointer argument of each public method, one at a time.

#include "faults/stage.h"
#include "foundation/co_xml_node.h"
#include "support/temp_folder.h"
#include "verdiq/node.h"

namespace verdiq {
namespace {

// Stands for an out argument of any type, and frees what the call has put there.
struct Out {};
// The same for the address of a copy.
struct OutCopy {};

// One argument: the given value, or null when told so.
template <class Parameter, class Given>
struct Argument {
  // `Parameter{}` is a null pointer for the parameter that is being tested. The cast lets a row
  // give plain literals or wrappers such as Bstr for the method's exact type.
  Parameter Get(bool null) { return null ? Parameter{} : static_cast<Parameter>(given); }
  const Given& given;
};

// Chosen when a row gives `kOut` for a pointer parameter. The object itself is the place that the
// method writes to, so each call has its own.
template <class Value>
struct Argument<Value*, Out> {
  explicit Argument(Out) {}
  // Strings are freed and interfaces released, while plain values need nothing. This runs after
  // the method has returned, whether it failed or not.
  ~Argument() {
    if constexpr (std::is_same_v<Value, BSTR>) {
      SysFreeString(value);
    } else if constexpr (std::is_convertible_v<Value, IUnknown*>) {
      if (value) value->Release();
    }
  }
  Value* Get(bool null) { return null ? nullptr : &value; }
  // Starts out as zero or null, so that the destructor has nothing to free when the method wrote
  // nothing.
  Value value = {};
};

template <>
struct Argument<int64_t*, OutCopy> : Argument<int64_t*, Out> {
  explicit Argument(OutCopy) : Argument<int64_t*, Out>(Out()) {}
  // The copy is memory from the COM task allocator, whose address arrives as an integer. The
  // destructor of the base runs afterwards and does nothing for an integer.
  ~Argument() { CoTaskMemFree(FromAddress(value)); }
};

// One result for each pointer parameter, in their order.
struct Results {
  // The default argument is evaluated where the braces of a row are turned into Results, so a
  // message names the row in the table and not a line in Try.
  Results(std::initializer_list<HRESULT> list, int caller_line = __builtin_LINE())
      : codes(list), line(caller_line) {}
  std::vector<HRESULT> codes;
  int line;
};

constexpr Out kOut;
constexpr OutCopy kOutCopy;
constexpr HRESULT kOk = S_OK;
constexpr HRESULT kPointer = E_POINTER;
constexpr HRESULT kInvalid = E_INVALIDARG;
constexpr HRESULT kNoFace = E_NOINTERFACE;

// Each test is a table of Try rows. A row names a method, the code expected for each pointer
// parameter when that one alone is null, and a usable value for every parameter. On, or `subject_`
// itself, says which object the rows are about, and has to be set before the first Try.
class NullArguments : public testing::Test {
 protected:
  // Calls the method of `subject_()` once for each pointer parameter, with that one null. A call
  // that fails must leave the frame and the key as they were.
  template <class Interface, class... Parameters, class... Given>
  void Try(HRESULT (Interface::*method)(Parameters...), const Results& expected,
           const Given&... given) {
    // Strings and interfaces count as pointers here. An address passed as a 64-bit integer does
    // not, and gets no code in the row.
    constexpr bool kIsPointer[] = {std::is_pointer_v<Parameters>...};
    std::vector<HRESULT> results;
    // `nulled` counts all parameters, the results only the pointers. For FrameOverlay with a
    // frame, three numbers and a string, positions 0 and 4 give results 0 and 1.
    for (size_t nulled = 0; nulled < sizeof...(Parameters); ++nulled) {
      if (!kIsPointer[nulled]) continue;
      // The frame is renewed before `subject_` is asked, so each call gets one that no earlier
      // call has changed, and `before` describes that new frame.
      stage_.own = stage_.NewFrame();
      const auto object = Query<Interface>(subject_());
      const std::string before = stage_.Contents();
      // Unfolds the parameters next to the given values and passes null only at position `nulled`.
      // The Argument temporaries last until the method has returned, so its out pointers stay
      // valid during the call.
      results.push_back([&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
        return (object.Get()->*method)(Argument<Parameters, Given>{given}.Get(kIndex == nulled)...);
      }(std::index_sequence_for<Parameters...>()));
      // Only a failure has to leave things untouched; a call that accepts the null may do its
      // work.
      if (FAILED(results.back())) ExpectUnchanged(before, expected.line);
    }
    ExpectResults(results, expected);
  }

  void ExpectUnchanged(const std::string& before, int line) {
    EXPECT_EQ(stage_.Contents(), before) << "line " << line;
  }

  static void ExpectResults(const std::vector<HRESULT>& results, const Results& expected) {
    // A row with too few or too many codes stops here, before the loop could read past the end of
    // the shorter list.
    ASSERT_EQ(results.size(), expected.codes.size()) << "line " << expected.line;
    for (size_t i = 0; i < results.size(); ++i) {
      EXPECT_RESULT(results[i], expected.codes[i]) << "line " << expected.line << ", pointer " << i;
    }
  }

  // Keeps a reference to the pointer and not a copy. When Try renews `stage_.own`, the next query
  // therefore reaches the new frame. What is passed here must outlive the rows that use it.
  void On(const auto& object) {
    subject_ = [&object] { return Query<IUnknown>(object); };
  }

  Stage stage_;
  std::function<ComPtr<IUnknown>()> subject_;
  const TempFolder folder_;
  const Bstr file_{folder_ / u"file"};
  const Bstr text_{u"a=1"};
  // A second frame to hand in as an argument, so that it is not the subject in the tests of
  // `stage_.own`. It is not renewed between calls.
  const TestFrame other_ = stage_.NewFrame();
  IQFrame_I* const frame_ = other_.Get();
  IQVFrame* const qv_ = other_.qv.Get();
  // `props_` and `video_` point into this copy, so it has to be declared before them and live as
  // long.
  const FrameBytesInfo info_ = other_.Info();
  const Q_AV_PROPS* const props_ = &info_.props;
  const Q_VID_PROPS* const video_ = &info_.props.vidProps;
  const RECT rect_ = {2, 2, 10, 10};
  const CHROMA_KEY_RAW key_ = KeyFor(kGreen);
};

TEST_F(NullArguments, OfAFrame) {
  using I = IQFrame_I;
  constexpr uint32_t kItem = 0x3253534E;  // "NSS2"
  ComPtr<IStream> stream;
  Require(other_->QVSaveToStream(stream.Put(), eQFC_Video));
  Require(other_->FrameAudioSaveToFile(file_, false));
  On(stage_.own.full);
  Try(&I::FrameAVPropsGet, {kPointer}, kOut);
  // Where a method has one pointer parameter, the only call is the one with null. The value given
  // here is never passed, and merely fills the place.
  Try(&I::FrameAVPropsSet, {kOk}, props_);
  Try(&I::FrameTimeGet, {kPointer}, kOut);
  Try(&I::FrameTimeSet, {kOk}, &info_.time);
  Try(&I::FrameAudioGetBytes, {kOk, kOk}, kOut, kOut);
  Try(&I::FrameVideoGetBytes, {kOk, kOk}, kOut, kOut);
  Try(&I::FrameVideoGetHbitmap, {kPointer}, kOut);
  Try(&I::FrameVideoSaveToFile, {kInvalid}, file_);
  Try(&I::FrameAudioSaveToFile, {kPathNotFound}, file_, false);
  Try(&I::FrameDataGetByIndex, {kOk, kOk, kOk}, 0, kOut, kOut, kOut);
  Try(&I::FrameDataGet, {kOk, kOk}, kItem, kOut, kOut);
  Try(&I::FrameClone, {kPointer}, kOut, eQFC_Full, eQFCC_UYVY);
  // Reads as: a null rectangle is accepted, a null out argument is refused with kPointer.
  Try(&I::FrameCut, {kOk, kPointer}, 0, &rect_, kOut);
  Try(&I::FrameConvert, {kPointer, kPointer, kOk}, video_, kOut, text_);
  Try(&I::FrameOverlay, {kNoFace, kOk}, frame_, 0, 0, 1, text_);
  Try(&I::FrameProcessIdGet, {kPointer}, kOut);
  Try(&I::FrameBufferIdGet, {kPointer}, kOut);
  Try(&I::FrameAudioCopyBytes, {kPointer, kOk}, kOut, kOutCopy);
  Try(&I::FrameVideoCopyBytes, {kPointer, kOk}, kOut, kOutCopy);
  Try(&I::FrameVideoOffsetGet, {kPointer}, kOut);
  // Each of these outputs may be left out by itself, and the call still succeeds.
  Try(&I::FrameInfoGet, {kOk, kOk, kOk, kOk}, kOut, kOut, kOut, kOut);
  Try(&I::FrameInfoGetBytes, {kOk, kOk, kOk, kOk, kOk, kOk}, kOut, kOut, kOut, kOut, kOut, kOut);
  Try(&I::FrameDataCopy, {kPointer, kPointer}, kItem, kOut, kOutCopy);
  Try(&I::FrameDataCopyFrom, {S_FALSE}, frame_, 0);
  Try(&I::FrameAudioLoadFile, {kInvalid}, file_, 0, 1);
  Try(&I::QVSaveToStream, {kInvalid}, kOut, eQFC_Video);
  Try(&I::QVAddToStream, {kInvalid}, stream.Get(), eQFC_Video);
  Try(&I::QVLoadFromStream, {kInvalid}, stream.Get(), eQFC_Video);
}

TEST_F(NullArguments, OfAFrameOfTheSecondFamily) {
  using I = IQVFrame;
  const OverlayPosition position = {};
  const Bstr item(u"NSS2");
  const Bstr channel(u"0");
  Require(other_->FrameAudioSaveToFile(file_, false));
  On(stage_.own.qv);
  Try(&I::QVProcessIdGet, {kPointer}, kOut);
  Try(&I::QVAVPropsGet, {kOk, kOk}, kOut, kOut);
  Try(&I::QVAVPropsSet, {kOk, kOk}, props_, channel);
  Try(&I::QVTimeGet, {kPointer}, kOut);
  Try(&I::QVTimeSet, {kInvalid}, &info_.time);
  Try(&I::QVFlagsTest, {kOk}, eQFF_Break, kOut);
  Try(&I::QVBytesGet, {kPointer}, kOut);
  Try(&I::QVAudioGetBytes, {kOk, kOk}, kOut, kOut);
  Try(&I::QVAudioChannelsGet, {kOk, kOk}, 0, false, kOut, kOut);
  Try(&I::QVAudioAlloc, {kInvalid}, &kStereo, 4);
  Try(&I::QVAudioSet, {kOk}, &kStereo, 4, 0);
  Try(&I::QVAudioMix, {kOk, kInvalid, kOk}, kOut, qv_, kOut, -1, 0, 0, false);
  Try(&I::QVAudioGain, {kPointer, kOk}, qv_, 0, 0, false, text_);
  Try(&I::QVAudioCopyTo, {kOk, kPointer}, channel, qv_);
  Try(&I::QVAudioSaveToFile, {kPathNotFound}, file_, true);
  Try(&I::QVAudioLoadFromFile, {kInvalid}, file_, 0, 1);
  Try(&I::QVAudioLevels, {kOk}, channel, -3, -3);
  Try(&I::QVVideoGetBytes, {kOk, kOk}, kOut, kOut);
  Try(&I::QVVideoGetHbitmap, {kPointer}, kOut);
  Try(&I::QVVideoSaveToFile, {kInvalid}, file_);
  Try(&I::QVCut, {kOk, kPointer}, 0, &rect_, kOut);
  Try(&I::QVClone, {kPointer}, kOut, eQFC_Full, eQFCC_UYVY);
  Try(&I::QVOverlay, {kInvalid, kOk, kOk, kOk}, qv_, qv_, 0, 0, 1, text_, text_);
  Try(&I::QVOverlayAt, {kInvalid, kOk, kOk, kOk, kOk}, qv_, qv_, &position, 0, 1, text_, text_);
  Try(&I::QVConvert, {kInvalid, kInvalid, kOk, kOk, kOk}, props_, kOut, kOut, text_, text_);
  Try(&I::QVScale, {kInvalid, kOk, kOk}, eQFCC_Default, 8, 8, 0, kOut, text_, text_);
  // There is no host platform here to make a transition.
  Try(&I::QVTransition, {kInvalid, kNoFace, kNoFace, kNoFace, kNoFace}, qv_, kOut, 0.5, text_,
      text_, text_);
  Try(&I::QVDataGetByIndex, {kOk, kOk, kOk}, 0, kOut, kOut, kOut);
  Try(&I::QVDataGet, {kOk, kOk, kOk}, item, kOut, kOut);
  Try(&I::QVDataSet, {kInvalid}, item, 0, 1);
  Try(&I::QVObjectGetByIndex, {kOk, kOk}, 0, kOut, kOut, true);
  // A null name finds nothing. The second call passes the real name with a null out pointer and
  // succeeds, so it relies on the stage's frame having an object of this name. QVStringGet below
  // does the same with its title.
  Try(&I::QVObjectGet, {kFileNotFound, kOk}, Bstr(u"object"), kOut, true);
  Try(&I::QVObjectSet, {kOk, kOk}, item, frame_);
  Try(&I::QVStringGetByIndex, {kOk, kOk}, 0, kOut, kOut);
  Try(&I::QVStringGet, {kFileNotFound, kOk}, Bstr(u"title"), kOut);
  Try(&I::QVStringSet, {kOk, kOk}, Bstr(u"title"), text_);
  Try(&I::QVSaveAll, {kInvalid, kInvalid}, kOut, kOutCopy, eQFC_Full);
  Try(&I::QVPrint, {kPointer, kOk, kOk}, text_, 12, &position, 0, text_);
}

TEST_F(NullArguments, OfAFrameAsASampleBuffer) {
  using I = INSSBuffer3;
  uint8_t storage[4] = {};
  // A pointer of its own, because Try takes its values by const reference. The array would arrive
  // as a const array, which does not convert to a plain `uint8_t*`.
  uint8_t* const bytes = storage;
  On(stage_.own.qv);
  Try(&I::GetLength, {kPointer}, kOut);
  Try(&I::GetMaxLength, {kPointer}, kOut);
  Try(&I::GetBuffer, {kPointer}, kOut);
  Try(&I::GetBufferAndLength, {kOk, kOk}, kOut, kOut);
  Try(&I::GetSampleProperties, {kPointer}, 4, bytes);
  Try(&I::SetSampleProperties, {kAccessDenied}, 4, bytes);
  Try(&I::SetProperty, {kAccessDenied}, IID_IQKey, bytes, 4);
  // Try renews `stage_.own` before each call, and a property set on it would be lost. The other
  // frame stays the same, so what is set here is still there for both calls of the row.
  On(other_.qv);
  Require(Query<I>(frame_)->SetProperty(IID_IQKey, bytes, 4));
  Try(&I::GetProperty, {kOk, kPointer}, IID_IQKey, bytes, kOut);
}

TEST_F(NullArguments, OfTheFactory) {
  using I = IQFrames;
  const Bstr color(u"red");
  // Any address that is not null will do; the row for FramesAllocVideo shows that null is accepted
  // in this place as well.
  void* const reserved = &stage_;
  On(stage_.factory);
  Try(&I::FramesMakeLocalFrame, {kInvalid, kPointer}, frame_, kOut, true);
  Try(&I::FramesAllocVideo, {kOk, kPointer}, 16, reserved, kOut);
  Try(&I::FramesCreate, {kInvalidMedia, kPointer, kOk}, video_, 0, kOut, text_);
  // The name of a colour is accepted as the source here, as the last code shows, so the test needs
  // no picture on disk.
  Try(&I::FramesCreateFromFile, {kFileNotFound, kPointer, kOk}, color, kOut, text_);
  Try(&I::FramesCreateFromMemory, {kPointer, kInvalid}, 0, kOut, text_);
  Try(&I::FramesAlloc, {kOk, kPointer}, 16, 16, reserved, kOut);
  Try(&I::FramesCloneConvert, {kInvalid, kInvalid}, frame_, kOut, eQFC_Full, eQFCC_UYVY);
  Try(&I::FramesConvert, {kPointer, kOk, kPointer, kPointer, kOk}, frame_, frame_, video_, kOut,
      text_);
  Try(&I::FramesBufferGet, {kInvalid}, 16, kOut);
  Try(&I::FramesBufferReturn, {kInvalid}, nullptr);
  Try(&I::FramesMakeLocal, {kInvalid, kInvalid}, frame_, kOut, true);
  Try(&I::FramesCloneConvertFrame, {kNoFace, kPointer}, frame_, kOut, eQFC_Full, eQFCC_UYVY);

  using V = IQVFactory;
  Try(&V::QVMakeLocal, {kPointer, kPointer}, frame_, kOut, true);
  Try(&V::QVCloneConvert, {kInvalid, kInvalid}, frame_, kOut, eQFC_Full, eQFCC_UYVY);
  Try(&V::QVCreate, {kInvalid, kInvalid}, props_, 0, 0, 0, kOut);
  Try(&V::QVCreateFromFile, {kFileNotFound, kPointer, kOk}, color, kOut, text_);
  Try(&V::QVCreateFromMemory, {kPointer, kInvalid}, 0, kOut, text_);
  Try(&V::QVCreateFromBuffer, {kInvalid, kOk, kPointer}, video_, info_.video_size, info_.video,
      frame_, kOut);
}

TEST_F(NullArguments, OfTheKeyer) {
  On(stage_.keyer.keyer);
  // The temporary string lasts until Try returns, and so through all the calls of the row.
  Try(&IVerdiq::KeyGet, {kNoFrame, kPointer, kOk}, frame_, kOut, Bstr(u"background=nothing"));
  Try(&IVerdiq::KeyRawSet, {kPointer}, &key_);
  Try(&IVerdiq::KeyRawGet, {kPointer}, kOut);
  Try(&IQPlugin::OnMediaReceive, {kOk, kInvalid, kInvalid}, 0, frame_, frame_, kOut);
  Try(&IQPlugin::OnMediaEnd, {kOk}, 0, frame_, 0);
  Try(&IQPlugin::OnMediaFlush, {kOk}, 0, frame_, 0);
  Try(&IQVProcess::Process, {kNoFace, kPointer, kOk}, frame_, kOut, frame_);
  Try(&IVerdiq::KeySet, {kOk}, stage_.editor.Get());
}

TEST_F(NullArguments, OfTheKeyObject) {
  using I = IQKey;
  const CK_ADJUST adjust = {};
  // The key object is not renewed between calls, unlike the stage's frame. Each row finds the key
  // as the rows before it left it, so their order counts.
  On(stage_.editor);
  Try(&I::KeyFrameSet, {kOk, kOk}, frame_, frame_);
  Try(&I::KeyFrameGet, {kOk, kOk}, kOut, kOut);
  Try(&I::KeyDetect, {kOk, kOk}, text_, kOut);
  Try(&I::KeyReset, {kOk}, kOut);
  // The second call meets the colour that the first added.
  Try(&I::KeyAddPoint, {kOk, S_FALSE}, 0, 0, text_, kOut);
  // As with the added point, the second call repeats what the first has done and gets S_FALSE.
  Try(&I::KeyExcludePoint, {kOk, S_FALSE}, 30, 0, text_, kOut);
  Try(&I::KeyAddRect, {kOk, kOk}, 0, 0, 4, 4, text_, kOut);
  Try(&I::KeyAdjustSet, {kOk}, eCKA_Power, 0.5, kOut);
  Try(&I::KeyAdjustGet, {kPointer}, eCKA_Power, kOut);
  Try(&I::KeyStepBack, {kOk}, 1, kOut);
  Try(&I::KeyStepFwd, {kOk}, 1, kOut);
  Try(&I::KeyRawSet, {kPointer, kOk}, &key_, &adjust);
  Try(&I::KeyRawGet, {kPointer, kOk}, kOut, kOut);
}

// A root with the attribute p, one child n, and a description that allows p the values x and y.
// The rows below rely on these names: option 0 of p exists, and so does a child at index 0.
constexpr std::u16string_view kDescribedTree =
    u"<r p='x'><n q='1'/><attributes_info><p values='x|y'/></attributes_info></r>";

TEST_F(NullArguments, OfPropsAndPersistence) {
  using I = IQProps;
  const Bstr name(u"p");
  const Bstr node(u"n");
  // The keyer and its key object must give the same codes for the same rows.
  for (const auto& object : {Query<I>(stage_.keyer.keyer), Query<I>(stage_.editor)}) {
    On(object);
    Try(&I::PropsSet, {kOk, kOk}, name, text_);
    // Puts a known tree in place of what the row above has set. The null name addresses the whole
    // object, and the rows that follow look for p and n in it.
    Require(object->PropsSet(nullptr, Bstr(kDescribedTree)));
    Try(&I::PropsGet, {kOk, kPointer}, name, kOut);
    Try(&I::PropsGetCount, {kOk, kPointer}, node, kOut);
    Try(&I::PropsGetByIndex, {kOk, kOk, kOk, kOk}, node, 0, kOut, kOut, kOut);
    // Only null is passed for the name, so p is not removed and the later rows still find it.
    Try(&I::PropsRemove, {kInvalid}, name);
    Try(&I::PropsInfoGet, {kInvalid, kOk}, name, eQIT_Values, kOut);
    Try(&I::PropsOptionGetCount, {kOk, kPointer}, name, kOut);
    Try(&I::PropsOptionGetByIndex, {kInvalidIndex, kOk, kOk}, name, 0, kOut, kOut);
    Try(&I::PropsOptionSetByIndex, {kInvalidIndex}, name, 0);
    Try(&I::PropsOptionGet, {kFileNotFound, kOk, kOk, kOk}, name, kOut, kOut, kOut);
    Try(&IQPersist::PersistSaveToFile, {kOk, kInvalid, kOk}, name, file_, text_);
    Try(&IQPersist::PersistSaveToString, {kOk, kPointer, kOk}, name, kOut, text_);
    // Loads the file that the PersistSaveToFile row has written, so this row has to come after it.
    Try(&IQPersist::PersistLoad, {kOk, kInvalid, kOk}, name, file_, text_);
  }
}

TEST_F(NullArguments, OfANode) {
  using I = IQNode;
  const Bstr name(u"p");
  const Bstr child(u"n");
  const Bstr xml(kDescribedTree);
  const ComPtr<I> other = NodeInterface(CreateXmlNode(u"other"));
  // Builds a new tree for every call, where On would keep handing out the same one. Rows that set,
  // add or rename something can therefore stand in any order.
  subject_ = [&] {
    const ComPtr<I> root = NodeInterface(CreateXmlNode(u"r"));
    Require(root->NodeXmlSet(xml, true));
    return Query<IUnknown>(root);
  };
  Try(&I::AttrGetCount, {kOk}, kOut);
  Try(&I::AttrGetByIndex, {kOk, kOk}, 0, kOut, kOut);
  Try(&I::AttrRemove, {kNotFound}, name);
  Try(&I::AttrSet, {kInvalid, kOk}, name, text_);
  Try(&I::AttrBoolSet, {kInvalid}, name, true);
  Try(&I::AttrIntSet, {kInvalid}, name, 1);
  Try(&I::AttrDoubleSet, {kInvalid}, name, 1);
  Try(&I::AttrGetOrDefault, {S_FALSE, kOk, kOk}, name, kOut, kOut);
  Try(&I::AttrGet, {kNotFound, kPointer}, name, kOut);
  Try(&I::AttrIntGet, {kNotFound, kPointer}, name, kOut);
  Try(&I::AttrBoolGet, {kNotFound, kPointer}, name, kOut);
  Try(&I::AttrDoubleGet, {kNotFound, kPointer}, name, kOut);
  Try(&I::AttrListSet, {kInvalid}, text_, 0);
  Try(&I::AttrListGet, {kPointer}, kOut);
  Try(&I::AttrClone, {kPointer}, kOut);
  Try(&I::AttrCopyFrom, {kInvalid}, other.Get(), 0);
  Try(&I::AttrInfoGetCount, {kPointer}, kOut);
  Try(&I::AttrInfoGetByIndex, {kPointer}, 0, kOut);
  Try(&I::AttrInfoGet, {kInvalid, kOk}, name, eQIT_Values, kOut);
  Try(&I::AttrOptionInfoGet, {kInvalid, kInvalid, S_FALSE, S_FALSE}, name, Bstr(u"x"), name, kOut);
  Try(&I::NodeNameGet, {kPointer}, kOut);
  Try(&I::NodeNameSet, {kInvalid}, name);
  Try(&I::NodeTextGet, {kPointer}, kOut);
  Try(&I::NodeTextSet, {kOk}, text_);
  Try(&I::NodePathGet, {kOk, kOk}, kOut, other.Get());
  // The subject is the root of its tree, so there is no parent to give, and the null out pointer
  // is not an error.
  Try(&I::NodeParentGet, {S_FALSE}, kOut);
  Try(&I::NodeChildGetCount, {kPointer}, kOut);
  Try(&I::NodeChildGetByIndex, {kOk, kOk}, 0, kOut, kOut);
  Try(&I::NodeAdd, {kInvalid, kOk, kOk}, child, text_, kOut);
  Try(&I::NodeGet, {kInvalid, kOk}, child, false, kOut);
  Try(&I::NodeRemove, {kInvalid}, child);
  Try(&I::NodeXmlSet, {kInvalid}, xml, false);
  Try(&I::NodeXmlGet, {kPointer}, kOut);
  Try(&I::NodeClone, {kPointer}, kOut);
  Try(&I::NodeReserved, {E_NOTIMPL, E_NOTIMPL}, frame_, frame_);
  Try(&I::NodeInfoGet, {S_FALSE, kPointer}, name, kOut);
}

// Covers functions and calls that do not fit the tables: the module's entry for class objects, the
// making of objects, and QueryInterface on one object of each kind. All must refuse a null out
// pointer with the same code.
TEST_F(NullArguments, OfTheWaysToAnObject) {
  const BuiltModule& module = BuiltModule::Shared();
  const ComPtr<IClassFactory> maker = module.Factory(CLSID_Verdiq);
  EXPECT_RESULT(module.GetClassObject(CLSID_Verdiq, IID_IClassFactory, nullptr), kPointer);
  EXPECT_RESULT(maker->CreateInstance(nullptr, IID_IVerdiq, nullptr), kPointer);
  EXPECT_RESULT(CreateFrameFactory(nullptr), kPointer);
  for (IUnknown* object : std::initializer_list<IUnknown*>{
           maker.Get(), stage_.keyer.keyer.Get(), stage_.editor.Get(), stage_.factory.Get(), qv_}) {
    EXPECT_RESULT(object->QueryInterface(IID_IUnknown, nullptr), kPointer);
  }
}

}  // namespace
}  // namespace verdiq
