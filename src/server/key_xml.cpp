/*
 * Stores a key and its slider values as XML attributes and reads them back. The field tables drive
 * both directions, so a new entry is written and read without further code. Reading builds the raw
 * key first, computes slider values from it, and then lets the stored sliders replace those, so a
 * file with few or no sliders still gives a full set. Values that the older attributes cannot
 * express go into two extra ones.
 */
#include "server/key_xml.h"

#include <algorithm>
#include <cmath>

#include "foundation/props.h"
#include "keying/key_adjust.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

struct KeyField {
  std::u16string_view name;
  int32_t SINGLE_KEY::*field;
};

// These two are written as unsigned numbers: a field with its top bit set, such as -16777216, is
// stored as 4278190080 and cast back on reading.
constexpr KeyField kColorFields[] = {{u"value", &SINGLE_KEY::nValue},
                                     {u"delta", &SINGLE_KEY::nDelta}};
constexpr KeyField kNumberFields[] = {
    {u"smooth", &SINGLE_KEY::nSmoothRange},         {u"alpha", &SINGLE_KEY::nAlpha},
    {u"cancel.range", &SINGLE_KEY::nCancelRange},   {u"cancel.power", &SINGLE_KEY::nCancelPower},
    {u"cancel.chroma", &SINGLE_KEY::nCancelChroma}, {u"cancel.luma", &SINGLE_KEY::nCancelLuma},
    {u"cancel.alpha", &SINGLE_KEY::nCancelAlpha},   {u"reverse_key", &SINGLE_KEY::nReverseKey},
};

struct AdjustField {
  std::u16string_view path;
  eCK_Adjust slider;
};

// "transparent" holds the ramp of the exclude ranges, and readers take it for both ramps.
constexpr std::u16string_view kSharedRamp = u"transparent";
constexpr AdjustField kAdjustFields[] = {
    {u"power", eCKA_Power},
    {kSharedRamp, eCKA_ExcludeTransparent},
    {u"colors", eCKA_Colors},
    {u"smooth", eCKA_Smooth},
    {u"min_trans", eCKA_MinTransparent},
    {u"max_trans", eCKA_MaxTransparent},
    {u"exc_power", eCKA_ExcludePower},
    {u"color::range", eCKA_Colors_Range},
    {u"color::power", eCKA_Colors_Power},
    {u"color::chroma", eCKA_Colors_Chroma},
    {u"color::luma", eCKA_Colors_Luma},
    {u"color::alpha", eCKA_Colors_Alpha},
    {u"range::rhy", eCKA_Power_R_H_Y},
    {u"range::glu", eCKA_Power_G_L_U},
    {u"range::bsv", eCKA_Power_B_S_V},
};

// These two are written last, and only where the other attributes would lose the value. Readers
// that do not know them pass over them.
constexpr std::u16string_view kAddRamp = u"add_transparent";
constexpr std::u16string_view kCancelMode = u"color_cancel.mode";

void WriteSingleKey(const SINGLE_KEY& key, const XMLNodePtr& node) {
  for (const auto& [name, field] : kColorFields) {
    SetPropUInt(node, name, static_cast<uint32_t>(key.*field));
  }
  for (const auto& [name, field] : kNumberFields) SetPropInt(node, name, key.*field);
}

SINGLE_KEY ReadSingleKey(const XMLNodePtr& node) {
  SINGLE_KEY key{};
  for (const auto& [name, field] : kColorFields) {
    key.*field = static_cast<int32_t>(GetPropUInt(node, name));
  }
  for (const auto& [name, field] : kNumberFields) key.*field = GetPropInt(node, name);
  return key;
}

void WriteAdjust(CK_ADJUST adjust, const XMLNodePtr& node) {
  for (const auto& [path, slider] : kAdjustFields) {
    // Every slider in the table must have a field, because the pointer is used unchecked here and
    // in ReadAdjust.
    SetPropDouble(node, path, *FindAdjustField(adjust, slider));
  }
  // With ramps of 0.3 and 0.5 for exclude, "transparent" holds 0.5 and this attribute 0.3. Equal
  // ramps need no second attribute.
  if (adjust.dblTransparent != adjust.dblExclTransparent) {
    SetPropDouble(node, kAddRamp, adjust.dblTransparent);
  }
}

// A value that is not finite counts as absent, as the sliders refuse one: it would turn into
// nonsense fields at the next edit.
void ReadAdjust(const XMLNodePtr& node, CK_ADJUST& adjust) {
  const auto read = [&](std::u16string_view path, double& value) {
    const double stored = GetPropDouble(node, path, value);
    if (std::isfinite(stored)) value = stored;
  };
  for (const auto& [path, slider] : kAdjustFields) read(path, *FindAdjustField(adjust, slider));
  // The order matters: the shared value fills the second ramp first, and the separate attribute
  // then replaces it if present. Swapped, the shared value would overwrite the separate one.
  read(kSharedRamp, adjust.dblTransparent);
  read(kAddRamp, adjust.dblTransparent);
}

// The truth value rules, so that a file whose switch was edited by hand means what it says.
int32_t ReadColorCancel(const XMLNodePtr& config) {
  if (!GetPropBool(config, u"color_cancel")) return 0;
  const int32_t mode = GetPropInt(config, kCancelMode);
  // A switch that is on without a mode, or with mode 0, means 1; with mode 2 it gives 2. A switch
  // that is off gives 0 whatever the mode says.
  return mode != 0 ? mode : 1;
}

}  // namespace

void KeyRawToXml(const CHROMA_KEY_RAW& key, const CK_ADJUST& adjust, const XMLNodePtr& config) {
  SetPropInt(config, u"type", key.eType);
  SetPropInt(config, u"keys", key.nKeysUsed);
  SetPropInt(config, u"transparent.min", key.nMinTransparent);
  SetPropInt(config, u"transparent.max", key.nMaxTransparent);
  SetPropInt(config, u"edges_smooth", key.nEdgesSmooth);
  SetPropBool(config, u"color_cancel", key.bColorCancel != 0);
  SetPropInt(config, u"interlaced", key.nInterlacedVideo);
  SetPropInt(config, u"inverse", key.nInverseKey);
  // The switch alone already tells 0 from 1, so only other values need the mode.
  if (key.bColorCancel != 0 && key.bColorCancel != 1) {
    SetPropInt(config, kCancelMode, key.bColorCancel);
  }
  // The keys are added ahead of "adjust", because the reader takes child i for key i.
  for (const SINGLE_KEY& single : UsedKeys(key)) WriteSingleKey(single, config->AddNode(u"key"));
  WriteAdjust(adjust, config->AddNode(u"adjust"));
}

StoredKey KeyRawFromXml(const XMLNodePtr& config) {
  CHROMA_KEY_RAW key{};
  key.eType = static_cast<eCK_Type>(GetPropInt(config, u"type"));
  // The count is limited before it bounds the loop below, which uses it to index arrKeys.
  key.nKeysUsed = LimitKeyCount(GetPropInt(config, u"keys"));
  key.nMinTransparent = GetPropInt(config, u"transparent.min");
  key.nMaxTransparent = GetPropInt(config, u"transparent.max");
  key.nEdgesSmooth = GetPropInt(config, u"edges_smooth");
  key.bColorCancel = ReadColorCancel(config);
  key.nInterlacedVideo = GetPropInt(config, u"interlaced");
  key.nInverseKey = GetPropInt(config, u"inverse");

  // Keys go by position: where something else stands, that key stays zero.
  const auto children = config->Children();
  // A count above the number of children leaves the remaining keys zero, and nKeysUsed keeps the
  // count. The position counts all children, so a foreign element between two keys uses up a
  // place.
  for (size_t i = 0; i < std::min<size_t>(key.nKeysUsed, children.size()); ++i) {
    const XMLNodePtr& element = children[i].element;
    if (element && EqualsIgnoreCase(element->Name(), u"key")) {
      key.arrKeys[i] = ReadSingleKey(element);
    }
  }

  // Comes after the keys are read, since the sliders are computed from them. ReadAdjust uses each
  // computed value as the default for an absent attribute.
  CK_ADJUST adjust = ComputeKeyAdjust(key);
  ReadAdjust(config->FindChild(u"adjust"), adjust);
  return {key, adjust};
}

}  // namespace verdiq
