#include "foundation/prop_descriptions.h"

#include <algorithm>
#include <vector>

#include "foundation/props.h"

namespace verdiq {
namespace {

constexpr std::u16string_view kInherit = u"inherit";
constexpr std::u16string_view kSelectFrom = u"select_from";
// The attribute behind each eQInfoType. The help is the description's text.
constexpr std::u16string_view kItemNames[] = {u"", u"type", u"default", u"values", u"min", u"max"};

// Nodes whose children are descriptions, the nearest first.
using Containers = std::vector<XMLNodePtr>;

Containers InfoChildren(const XMLNodePtr& node) {
  Containers containers;
  const XMLNodePtr own = node->FindChild(kInfoNodeName);
  if (own) containers.push_back(own);
  const XMLNodePtr parent = GetPropBool(own, kInherit, true) ? node->Parent() : nullptr;
  if (const XMLNodePtr inherited = parent ? parent->FindChild(kInfoNodeName) : nullptr) {
    containers.push_back(inherited);
  }
  return containers;
}

// The farthest first.
Containers EnumeratedContainers(const XMLNodePtr& node) {
  Containers containers = InfoChildren(node);
  std::reverse(containers.begin(), containers.end());
  return containers;
}

struct Description {
  XMLNodePtr node;
  XMLNodePtr container;
};

Description FindPropDescription(const XMLNodePtr& node, std::u16string_view name) {
  if (name.empty()) return {};
  for (const XMLNodePtr& container : InfoChildren(node)) {
    if (XMLNodePtr description = container->GetNode(name)) return {description, container};
  }
  return {};
}

// The other description whose options serve this one, or null.
XMLNodePtr SelectedFrom(const Description& description) {
  const std::u16string path = GetPropString(description.node, kSelectFrom);
  return path.empty() ? nullptr : description.container->GetNode(path);
}

std::u16string JoinOptionNames(const XMLNodePtr& description) {
  std::u16string names;
  for (const XMLNodePtr& option : description->Elements()) {
    if (!names.empty()) names += u'|';
    names += option->Name();
  }
  return names;
}

std::u16string AllowedValues(const Description& description) {
  XMLNodePtr source = description.node;
  std::u16string values = GetPropString(source, kItemNames[eQIT_Values]);
  if (values.empty() && source->ElementCount() == 0) {
    source = SelectedFrom(description);
    values = GetPropString(source, kItemNames[eQIT_Values]);
  }
  return values.empty() && source ? JoinOptionNames(source) : values;
}

}  // namespace

std::optional<std::u16string> FindPropInfo(const XMLNodePtr& node, std::u16string_view name,
                                           eQInfoType type) {
  const Description description = FindPropDescription(node, name);
  if (!description.node) return std::nullopt;
  if (type == eQIT_Help) return description.node->Text();
  if (type == eQIT_Values) return AllowedValues(description);
  return GetPropString(description.node, kItemNames[type]);
}

XMLNodePtr FindOptionDescription(const XMLNodePtr& node, std::u16string_view name,
                                 std::u16string_view option) {
  const Description description = FindPropDescription(node, name);
  if (!description.node || option.empty()) return nullptr;
  if (XMLNodePtr own = description.node->GetNode(option)) return own;
  const XMLNodePtr source = SelectedFrom(description);
  return source ? source->GetNode(option) : nullptr;
}

size_t CountPropNames(const XMLNodePtr& node) {
  size_t count = 0;
  for (const XMLNodePtr& container : EnumeratedContainers(node)) count += container->ElementCount();
  return count;
}

std::optional<std::u16string> PropNameAt(const XMLNodePtr& node, int64_t index) {
  for (const XMLNodePtr& container : EnumeratedContainers(node)) {
    if (const XMLNodePtr description = container->ElementAt(index)) return description->Name();
    index -= static_cast<int64_t>(container->ElementCount());
  }
  return std::nullopt;
}

}  // namespace verdiq
