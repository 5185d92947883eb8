// Any sequence of IQNode calls on a few nodes, and of IQProps calls on a key object.
#include <array>

#include "foundation/co_xml_node.h"
#include "server/key_object.h"
#include "support/harness.h"

namespace verdiq::fuzz {
namespace {

constexpr int kMaxCalls = 32;

// Somewhere for a call to put what it hands out.
struct Answers {
  Bstr name;
  Bstr text;
  int32_t number = 0;
  double real = 0;
  BOOL truth = 0;
  ComPtr<IQAttributes> attributes;
};

// Not limited to the named values, so unknown info types are asked for too.
eQInfoType AnyInfoType(Input& in) { return static_cast<eQInfoType>(in.Int()); }

HRESULT CallProps(IQProps& props, Input& in) {
  // Made anew for each call, so whatever was handed out is released on return.
  Answers out;
  // Each case needs a name, so it is read before the choice. An input therefore holds the name,
  // then the choice, then that call's own arguments.
  const Bstr name = in.Text();
  // The bound counts the default case: 0 to 8 have labels and 9 falls to the default. A new case
  // needs a higher bound, or one choice will never be reached.
  switch (in.Below(10)) {
    case 0:
      return props.PropsSet(name, in.Text());
    case 1:
      return props.PropsGet(name, out.text.Put());
    case 2:
      return props.PropsGetCount(name, &out.number);
    case 3:
      // Indexes are raw input here and in the calls below, so negative ones and ones past the end
      // are common.
      return props.PropsGetByIndex(name, in.Int(), out.name.Put(), out.text.Put(), &out.truth);
    case 4:
      return props.PropsRemove(name);
    case 5:
      return props.PropsInfoGet(name, AnyInfoType(in), out.text.Put());
    case 6:
      return props.PropsOptionGetCount(name, &out.number);
    case 7:
      return props.PropsOptionGetByIndex(name, in.Int(), out.name.Put(), out.text.Put());
    case 8:
      return props.PropsOptionSetByIndex(name, in.Int());
    default:
      return props.PropsOptionGet(name, &out.number, out.name.Put(), out.text.Put());
  }
}

HRESULT CallAttributesByPath(IQAttributes& node, Input& in) {
  Answers out;
  const Bstr path = in.Text();
  switch (in.Below(12)) {
    case 0:
      return node.AttrSet(path, in.Text());
    case 1:
      // Takes any integer, so truth values other than 0 and 1 are tried.
      return node.AttrBoolSet(path, in.Int());
    case 2:
      return node.AttrIntSet(path, in.Int());
    case 3:
      return node.AttrDoubleSet(path, in.Real());
    case 4:
      return node.AttrGetOrDefault(path, &out.truth, out.text.Put());
    case 5:
      return node.AttrGet(path, out.text.Put());
    case 6:
      return node.AttrIntGet(path, &out.number);
    case 7:
      return node.AttrBoolGet(path, &out.truth);
    case 8:
      return node.AttrDoubleGet(path, &out.real);
    case 9:
      return node.AttrRemove(path);
    case 10:
      return node.AttrInfoGet(path, AnyInfoType(in), out.text.Put());
    default:
      return node.AttrOptionInfoGet(path, in.Text(), in.Text(), out.text.Put());
  }
}

HRESULT CallAttributes(IQAttributes& node, IQAttributes* other, Input& in) {
  Answers out;
  switch (in.Below(9)) {
    case 0:
      return node.AttrListSet(in.Text(), in.Int());
    case 1:
      return node.AttrListGet(out.text.Put());
    case 2:
      return node.AttrGetCount(&out.number);
    case 3:
      return node.AttrGetByIndex(in.Int(), out.name.Put(), out.text.Put());
    case 4:
      return node.AttrRemoveAll();
    case 5:
      return node.AttrClone(out.attributes.Put());
    case 6:
      // `other` may be the node itself, which makes this a copy onto its own source.
      return node.AttrCopyFrom(other, in.Int());
    case 7:
      return node.AttrInfoGetCount(&out.number);
    default:
      return node.AttrInfoGetByIndex(in.Int(), out.name.Put());
  }
}

// Only the calls for a parent, a child by index, an added node, a node by path and a clone can
// fill `found`. After the others it stays empty and Fuzz keeps its nodes as they are.
HRESULT CallNode(IQNode& node, IQNode* other, Input& in, IQNode** found) {
  Answers out;
  switch (in.Below(17)) {
    case 0:
      return node.NodeXmlSet(in.Text(), in.Bool());
    case 1:
      return node.NodeXmlGet(out.text.Put());
    case 2:
      return node.NodeNameSet(in.Text());
    case 3:
      return node.NodeNameGet(out.name.Put());
    case 4:
      return node.NodeTextSet(in.Text());
    case 5:
      return node.NodeTextGet(out.text.Put());
    case 6:
      // `other` need not be an ancestor of the node, or even belong to the same tree.
      return node.NodePathGet(out.text.Put(), other);
    case 7:
      return node.NodeParentGet(found);
    case 8:
      // The node outlives its removal from the tree, because the array in Fuzz still holds a
      // reference to it.
      return node.NodeDetach();
    case 9:
      return node.NodeChildGetCount(&out.number);
    case 10:
      return node.NodeChildGetByIndex(in.Int(), out.name.Put(), found);
    case 11:
      return node.NodeAdd(in.Text(), in.Text(), found);
    case 12:
      return node.NodeGet(in.Text(), in.Bool(), found);
    case 13:
      return node.NodeRemove(in.Text());
    case 14:
      return node.NodeClear(in.Bool());
    case 15:
      return node.NodeClone(found);
    default:
      return node.NodeInfoGet(in.Text(), out.text.Put());
  }
}

}  // namespace

void Fuzz(Input input) {
  ComPtr<IQProps> props;
  CreateInstance<CCoQKeyValue>(nullptr, IID_IQProps, props.PutVoid());
  std::array<ComPtr<IQNode>, 3> nodes;
  // All three slots start with the same node, so early calls often get one node in both roles.
  // They come to differ as found nodes replace them.
  nodes.fill(NodeInterface(CreateXmlNode(u"root")));
  // One text serves both as the settings of the key object and as the XML of the root, and either
  // may reject it without ending the run.
  const Bstr xml = input.Text();
  props->PropsSet(nullptr, xml);
  nodes.front()->NodeXmlSet(xml, true);

  for (int call = 0; call < kMaxCalls && !input.IsUsedUp(); ++call) {
    IQNode& node = *nodes[input.Below(nodes.size())];
    // A reference to the slot, not to the node, so that a found node can be stored in it below.
    ComPtr<IQNode>& other = nodes[input.Below(nodes.size())];
    ComPtr<IQNode> found;
    switch (input.Below(4)) {
      case 0:
        CallProps(*props, input);
        break;
      case 1:
        CallAttributesByPath(node, input);
        break;
      case 2:
        CallAttributes(node, other.Get(), input);
        break;
      default:
        CallNode(node, other.Get(), input, found.Put());
    }
    // Stored only after the call, since `other` may be the very slot that holds `node`, and
    // letting go of it sooner could destroy the node while in use. An empty `found` is skipped, so
    // no slot becomes null.
    if (found) other = found;
  }
}

}  // namespace verdiq::fuzz
