// A key's XML: a small frame is keyed with it, the key is edited on that frame, and keys again.
#include <cstring>

#include "primitives/cpu_level.h"
#include "support/objects.h"

namespace verdiq::fuzz {
namespace {

constexpr int kMaxEdits = 6;

constexpr std::u16string_view kSettings[] = {
    u"type=RGB",      u"type=HLS",        u"type=YUV",       u"blocks=#",
    u"threshold=#",   u"key_diff=#",      u"max_keys=#",     u"show_blocks=#",
    u"force_point=#", u"background=blue", u"background=none"};

// The default case does not fill `preview`, and a failed edit may not either, so the AddFrame that
// follows in Fuzz has to cope with null. Points, rectangles and step counts are raw input and may
// lie far outside the frame.
HRESULT Edit(IQKey& key, IQFrames_I& factory, Input& in, IUnknown** preview) {
  switch (in.Below(10)) {
    case 0:
      return key.KeyFrameGet(preview, nullptr);
    case 1:
      return key.KeyDetect(in.Props(kSettings), preview);
    case 2:
      return key.KeyAddPoint(in.Int(), in.Int(), in.Props(kSettings), preview);
    case 3:
      return key.KeyExcludePoint(in.Int(), in.Int(), in.Props(kSettings), preview);
    case 4:
      return key.KeyAddRect(in.Int(), in.Int(), in.Int(), in.Int(), in.Props(kSettings), preview);
    case 5:
      // Any integer is cast, so values that name no adjustment are tried as well.
      return key.KeyAdjustSet(static_cast<eCK_Adjust>(in.Int()), in.Real(), preview);
    case 6:
      return key.KeyStepBack(in.Int(), preview);
    case 7:
      return key.KeyStepFwd(in.Int(), preview);
    case 8:
      return key.KeyReset(preview);
    default:
      return key.KeyFrameSet(nullptr, AnyVideoFrame(factory, in).Get());
  }
}

void CheckKeySurvivesSaving(IVerdiq& keyer) {
  const auto persist = Query<IQPersist>(&keyer);
  CHROMA_KEY_RAW before = {};
  CHROMA_KEY_RAW after = {};
  Bstr xml;
  keyer.KeyRawGet(&before);
  // The load runs only if the save succeeded, and goes into the same keyer, so the second
  // KeyRawGet shows what came back from the text.
  Check(persist->PersistSaveToString(nullptr, xml.Put(), nullptr) == S_OK &&
            SUCCEEDED(persist->PersistLoad(nullptr, xml, nullptr)),
        "every key can be saved and loaded");
  keyer.KeyRawGet(&after);
  // The counts are compared before memcmp, so its length holds for both keys. Entries past
  // nKeysUsed are not compared.
  Check(after.eType == before.eType && after.nKeysUsed == before.nKeysUsed &&
            std::memcmp(after.arrKeys, before.arrKeys, sizeof(SINGLE_KEY) * after.nKeysUsed) == 0,
        "a key is loaded as it was saved");
}

}  // namespace

void Fuzz(Input input) {
  // Set before the keyer exists, so all keying in this run uses the one level.
  ForceCpuLevel(static_cast<CpuLevel>(input.Below(4)));
  Outcome outcome;
  const auto factory = NewFactory();
  const auto keyer = NewKeyer();
  // The result is recorded but not checked, so a rejected document still leads to keying, with
  // whatever key the keyer then has.
  outcome.Add(Query<IQPersist>(keyer)->PersistLoad(nullptr, input.Document(), nullptr));
  const Frame frame = AnyVideoFrame(*factory, input);
  AddKeyedFrame(*keyer, frame.Get(), outcome);

  ComPtr<IQKey> key;
  if (input.IsUsedUp() || FAILED(keyer->KeyGet(frame.Get(), key.Put(), input.Props(kSettings))))
    return;
  for (int edit = 0; edit < kMaxEdits && !input.IsUsedUp(); ++edit) {
    ComPtr<IUnknown> preview;
    outcome.Add(Edit(*key, *factory, input, preview.Put()));
    AddFrame(preview.Get(), outcome);
  }
  // Puts the edited key into the keyer, so the second keying and the check of saving both work
  // with the edits.
  keyer->KeySet(key.Get());
  AddKeyedFrame(*keyer, frame.Get(), outcome);
  CheckKeySurvivesSaving(*keyer);
}

}  // namespace verdiq::fuzz
