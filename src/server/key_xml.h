// A key as XML. Such files exist in the field: names, their order and their forms must not change.
#pragma once

#include "foundation/xml_node.h"
#include "verdiq/key_records.h"

namespace verdiq {

struct StoredKey {
  CHROMA_KEY_RAW key;
  CK_ADJUST adjust;
};

// Fills the empty element `config`.
void KeyRawToXml(const CHROMA_KEY_RAW& key, const CK_ADJUST& adjust, const XMLNodePtr& config);

// A field of the record that `config` lacks is 0; a slider that it lacks follows from the record.
StoredKey KeyRawFromXml(const XMLNodePtr& config);

}  // namespace verdiq
