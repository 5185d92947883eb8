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

// A configuration holds one key: 16 ranges and the sliders, a few kilobytes even in UTF-16 with
// every number at its longest. Parsing allocates many times the size of a text, so one far beyond
// that is refused before it is read.
constexpr size_t kLargestConfig = 64 * 1024;  // Bytes of a file, characters of a text.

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
  // So long a text names no file either.
  if (source.size() > kLargestConfig) return kFileTooLarge;
  return TranslateExceptions([&] {
    const XMLNodePtr config = CreateXmlNode(u"vt-root");
    RETURN_IF_FAILED(FileExists(source) ? XmlLoadText(config, source, kLargestConfig)
                                        : ParseXmlElement(config, source));
    return LoadConfig(config);
  });
}

}  // namespace verdiq
