// The input as an XML file, as XML text, as a props list and as a value of every type.
#include "foundation/props.h"
#include "foundation/xml_reader.h"
#include "foundation/xml_writer.h"
#include "support/harness.h"

namespace verdiq::fuzz {
namespace {

void ReadAsEveryType(std::u16string_view text) {
  const PropValue value(text);
  for (const PropValue& typed :
       {PropValue(value.AsBool()), PropValue(value.AsInt()), PropValue(value.AsUInt()),
        PropValue(value.AsInt64()), PropValue(value.AsUInt64()), PropValue(value.AsSize()),
        PropValue(value.AsDouble()), PropValue(value.AsGuid()), PropValue(value.AsDateTime()),
        PropValue(PixelFormatValue{value.AsPixelFormat()}),
        PropValue(ColorValue{value.AsColor()})}) {
    // The text is dropped; only the way there is exercised.
    typed.GetText();
  }
  // The input need not spell a colour, so it is first read as one. Only that colour has to come
  // back from its own text.
  const PropValue color(ColorValue{value.AsColor()});
  Check(PropValue(color.GetText()).AsColor() == color.AsColor(), "a colour survives its text");
  ParseMargins(text);
}

void WriteAndReadBack(const XMLNodePtr& node) {
  const std::u16string xml = SerializeXml(node);
  // Trees are compared by their text, so the promise covers what SerializeXml writes.
  Check(SerializeXml(node->Clone()) == xml, "a clone is the same tree");
  // No promise is made on the result, so a text that is refused is no finding.
  ParseXmlElement(CreateXmlNode(u"again"), xml);
  for (const auto& attribute : node->Attributes()) GetPropString(node, attribute.name);
}

}  // namespace

void Fuzz(Input input) {
  const ByteSpan bytes = input.Rest();
  const XMLNodePtr file = CreateXmlNode(u"file");
  if (SUCCEEDED(XmlLoadText(file, WriteScratchFile(u"input.xml", bytes)))) {
    // The length picks the encoding, as Rest has left no bytes to draw from: 5 bytes give ANSI, 6
    // give UTF-16.
    const auto encoding = bytes.size() % 2 ? XmlFileEncoding::kAnsi : XmlFileEncoding::kUtf16;
    SaveXmlToFile(file, ScratchPath(u"output.xml"), encoding);
  }

  // The same bytes again, now as text in memory. This part runs whether or not they loaded as a
  // file.
  const std::u16string text = Widen(bytes);
  const XMLNodePtr tree = CreateXmlNode(u"tree");
  SetPropsFromText(tree, text);
  WriteAndReadBack(tree);
  WriteAndReadBack(ParseProps(text));
  ReadAsEveryType(text);
}

}  // namespace verdiq::fuzz
