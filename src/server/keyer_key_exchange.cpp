// How a key gets into and out of the keyer: as a record, as a key object, and as XML.
#include "foundation/props.h"
#include "server/background.h"
#include "server/key_object.h"
#include "server/key_xml.h"
#include "server/keyer.h"
#include "server/keyer_props.h"
#include "verdiq/bstr.h"
#include "verdiq/node.h"

namespace verdiq {
namespace {

// The registered class comes first. A host that loaded us by path has none, and may not have
// started COM at all.
HRESULT CreateKeyObject(ComPtr<IQKey>* key) {
  const HRESULT result =
      CoCreateInstance(CLSID_QKey, nullptr, CLSCTX_ALL, IID_IQKey, key->PutVoid());
  if (result != REGDB_E_CLASSNOTREG && result != CO_E_NOTINITIALIZED) return result;
  return CreateInstance<CCoQKeyValue>(nullptr, IID_IQKey, key->PutVoid());
}

// A registered key object may be another version's, so it is reached by whatever it answers.
void ApplyPropsToObject(const XMLNodeImpl& settings, IQKey& object) {
  auto props = Query<IQProps>(&object);
  if (!props) object.QueryInterface(IID_IQPropsAlias, props.PutVoid());
  const auto attributes = Query<IQAttributes>(&object);
  for (const auto& setting : settings.Attributes()) {
    const Bstr name(setting.name);
    const Bstr value(setting.value.GetText());
    if (props) {
      props->PropsSet(name, value);
    } else if (attributes) {
      attributes->AttrSet(name, value);
    }
  }
}

}  // namespace

HRESULT CCoVerdiq::KeyRawSet(const CHROMA_KEY_RAW* key) noexcept {
  if (!key) return E_POINTER;
  const CritSecGuard guard(key_lock_);
  key_ = *key;
  adjust_ = ComputeKeyAdjust(key_);
  return S_OK;
}

HRESULT CCoVerdiq::KeyRawGet(CHROMA_KEY_RAW* key) noexcept {
  if (!key) return E_POINTER;
  const CritSecGuard guard(key_lock_);
  *key = key_;
  return S_OK;
}

HRESULT CCoVerdiq::KeySet(IQKey* key) noexcept {
  const CritSecGuard guard(key_lock_);
  CHROMA_KEY_RAW record{};
  CK_ADJUST adjust = DefaultKeyAdjust();
  // A key object that fails leaves the key as it was.
  if (key && FAILED(key->KeyRawGet(&record, &adjust))) return S_OK;
  key_ = record;
  adjust_ = adjust;
  return S_OK;
}

HRESULT CCoVerdiq::KeyGet(IUnknown* frame, IQKey** key, BSTR props_list) noexcept try {
  const ComPtr<IQFrame> last_input = LastInput();
  ComPtr<IQFrame> sample = Query<IQFrame>(frame);
  if (!sample) sample = last_input;
  if (!sample) return kNoFrame;
  if (!key) return E_POINTER;

  ComPtr<IQKey> editor;
  RETURN_IF_FAILED(CreateKeyObject(&editor));

  const XMLNodePtr settings = CreateXmlNode(u"props");
  ReadProps([&] { props()->CopyAttributesTo(*settings); });
  ParsePropsList(settings, TextOf(props_list));
  ApplyPropsToObject(*settings, *editor);

  // Without a background the previews are the keyed frames themselves.
  ComPtr<IQFrame> background;
  if (const auto text = settings->AttributeValue(kBackground)) {
    MakeBackgroundFrame(text->GetText(), last_input.Get(), &background);
  }
  editor->KeyFrameSet(sample.Get(), background.Get());

  const CritSecGuard guard(key_lock_);
  editor->KeyRawSet(&key_, &adjust_);
  return editor.CopyTo(key);
} catch (...) {
  return CaughtResult();
}

HRESULT CCoVerdiq::SaveConfig(const XMLNodePtr& config) {
  const CritSecGuard guard(key_lock_);
  KeyRawToXml(key_, adjust_, config);
  return S_OK;
}

HRESULT CCoVerdiq::LoadConfig(const XMLNodePtr& config) {
  const StoredKey stored = KeyRawFromXml(config);
  const CritSecGuard guard(key_lock_);
  key_ = stored.key;
  adjust_ = stored.adjust;
  return S_OK;
}

}  // namespace verdiq
