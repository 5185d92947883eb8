#include "server/persist_impl.h"

#include "foundation/props.h"
#include "foundation/xml_reader.h"
#include "foundation/xml_writer.h"
#include "platform/file.h"
#include "platform/result.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

constexpr std::u16string_view kConfigRoot = u"m_config";

}  // namespace

HRESULT IQPersistImpl::PersistSaveToFile(BSTR /*object_name*/, BSTR path, BSTR params) noexcept {
  if (TextOf(path).empty()) return E_INVALIDARG;
  return TranslateExceptions([&] {
    const XMLNodePtr config = CreateXmlNode(kConfigRoot);
    RETURN_IF_FAILED(SaveConfig(config));
    const bool unicode = GetPropBool(ParseProps(TextOf(params)), u"unicode");
    return SaveXmlToFile(config, TextOf(path),
                         unicode ? XmlFileEncoding::kUtf16 : XmlFileEncoding::kAnsi);
  });
}

HRESULT IQPersistImpl::PersistSaveToString(BSTR /*object_name*/, BSTR* xml,
                                           BSTR /*params*/) noexcept {
  if (!xml) return E_POINTER;
  return TranslateExceptions([&] {
    const XMLNodePtr config = CreateXmlNode(kConfigRoot);
    RETURN_IF_FAILED(SaveConfig(config));
    CopyTextTo(SerializeXml(config), xml);
    return S_OK;
  });
}

HRESULT IQPersistImpl::PersistLoad(BSTR /*object_name*/, BSTR xml_or_path,
                                   BSTR /*params*/) noexcept {
  const std::u16string_view source = TextOf(xml_or_path);
  if (source.empty()) return E_INVALIDARG;
  return TranslateExceptions([&] {
    const XMLNodePtr config = CreateXmlNode(u"vt-root");
    RETURN_IF_FAILED(FileExists(source) ? XmlLoadText(config, source)
                                        : ParseXmlElement(config, source));
    return LoadConfig(config);
  });
}

}  // namespace verdiq
