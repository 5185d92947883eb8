#include "foundation/xml_node.h"

#include <algorithm>
#include <utility>

#include "platform/unicode.h"

namespace verdiq {
namespace {

// Runs of text are filed under the one name that no element can have.
constexpr std::u16string_view kTextName = u"";

}  // namespace

std::u16string XMLNodeImpl::Name() const {
  const SharedGuard guard(children_lock_);
  return name_;
}

void XMLNodeImpl::SetName(std::u16string_view name) {
  if (name == kTextName) return;
  {
    const ExclusiveGuard guard(children_lock_);
    name_ = name;
  }
  const XMLNodePtr parent = Parent();
  if (!parent) return;
  const ExclusiveGuard guard(parent->children_lock_);
  // The name is read again: of two renamings at once, the index must follow the one that won.
  if (const auto position = parent->PositionOf(this)) parent->children_.RenameAt(*position, Name());
}

XMLNodePtr XMLNodeImpl::Parent() const {
  const SharedGuard guard(children_lock_);
  return parent_.lock();
}

void XMLNodeImpl::ForgetParent() {
  const ExclusiveGuard guard(children_lock_);
  parent_.reset();
}

std::u16string XMLNodeImpl::GetPath(const XMLNodeImpl* ancestor) const {
  std::u16string path;
  std::shared_ptr<const XMLNodeImpl> node = shared_from_this();
  while (node.get() != ancestor) {
    XMLNodePtr parent = node->Parent();
    if (!parent) break;
    if (!path.empty()) path.insert(0, kPathSeparator);
    path.insert(0, node->Name());
    node = std::move(parent);
  }
  return path;
}

std::u16string XMLNodeImpl::Text() const {
  const SharedGuard guard(children_lock_);
  const Child* first = children_.Find(kTextName);
  return first ? first->text : std::u16string();
}

void XMLNodeImpl::SetText(std::u16string_view text) {
  const ExclusiveGuard guard(children_lock_);
  children_.Set(kTextName, {nullptr, std::u16string(text)});
}

void XMLNodeImpl::AppendText(std::u16string_view text) {
  if (text.empty()) return;
  const ExclusiveGuard guard(children_lock_);
  if (children_.empty() || children_[children_.size() - 1].value.element) {
    children_.Append(kTextName, {nullptr, std::u16string(text)});
  } else {
    children_.ValueAt(children_.size() - 1).text += text;
  }
}

std::optional<PropValue> XMLNodeImpl::AttributeValue(std::u16string_view name) const {
  const SharedGuard guard(attribute_lock_);
  const PropValue* value = attributes_.Find(name);
  return value ? std::optional(*value) : std::nullopt;
}

std::optional<XMLNodeImpl::Attribute> XMLNodeImpl::AttributeAt(int64_t index) const {
  const SharedGuard guard(attribute_lock_);
  const Attribute* attribute = attributes_.At(index);
  return attribute ? std::optional(*attribute) : std::nullopt;
}

std::vector<XMLNodeImpl::Attribute> XMLNodeImpl::Attributes() const {
  const SharedGuard guard(attribute_lock_);
  return {attributes_.begin(), attributes_.end()};
}

size_t XMLNodeImpl::AttributeCount() const {
  const SharedGuard guard(attribute_lock_);
  return attributes_.size();
}

void XMLNodeImpl::SetAttribute(std::u16string_view name, PropValue value) {
  const ExclusiveGuard guard(attribute_lock_);
  attributes_.Set(name, std::move(value));
}

bool XMLNodeImpl::AddAttributeIfAbsent(std::u16string_view name, PropValue value) {
  const ExclusiveGuard guard(attribute_lock_);
  return attributes_.AddIfAbsent(name, std::move(value));
}

bool XMLNodeImpl::RemoveAttribute(std::u16string_view name) {
  const ExclusiveGuard guard(attribute_lock_);
  return attributes_.Remove(name);
}

void XMLNodeImpl::RemoveAttributes() {
  const ExclusiveGuard guard(attribute_lock_);
  attributes_.RemoveAll();
}

std::vector<XMLNodeImpl::Child> XMLNodeImpl::Children() const {
  const SharedGuard guard(children_lock_);
  std::vector<Child> children;
  children.reserve(children_.size());
  for (const auto& entry : children_) children.push_back(entry.value);
  return children;
}

std::vector<XMLNodePtr> XMLNodeImpl::Elements() const {
  const SharedGuard guard(children_lock_);
  std::vector<XMLNodePtr> elements;
  for (const auto& entry : children_) {
    if (entry.value.element) elements.push_back(entry.value.element);
  }
  return elements;
}

size_t XMLNodeImpl::ElementCount() const {
  const SharedGuard guard(children_lock_);
  return children_.size() - children_.PositionsOf(kTextName).size();
}

// Hosts enumerate by index, so this must not walk the children.
XMLNodePtr XMLNodeImpl::ElementAt(int64_t index) const {
  const SharedGuard guard(children_lock_);
  const std::span<const size_t> runs = children_.PositionsOf(kTextName);
  const auto precedes = [&](const size_t& position) {
    const int64_t elements_before_run = static_cast<int64_t>(position) - (&position - runs.data());
    return elements_before_run <= index;
  };
  const int64_t runs_before =
      std::partition_point(runs.begin(), runs.end(), precedes) - runs.begin();
  const auto* entry = children_.At(index + runs_before);
  return entry ? entry->value.element : nullptr;
}

XMLNodePtr XMLNodeImpl::FindChild(std::u16string_view name, size_t n) const {
  const SharedGuard guard(children_lock_);
  const Child* child = children_.Find(name, n);
  return child ? child->element : nullptr;
}

XMLNodePtr XMLNodeImpl::AddNode(std::u16string_view name) {
  if (name == kTextName || !HasRoomFor(1)) return nullptr;
  const ExclusiveGuard guard(children_lock_);
  return AppendElement(name);
}

XMLNodePtr XMLNodeImpl::AppendElement(std::u16string_view name) {
  XMLNodePtr child = CreateXmlNode(name);
  child->parent_ = weak_from_this();
  child->depth_ = depth_ + 1;
  children_.Append(name, {child, {}});
  return child;
}

std::optional<size_t> XMLNodeImpl::PositionOf(const XMLNodeImpl* child) const {
  for (size_t position = 0; position < children_.size(); ++position) {
    if (children_[position].value.element.get() == child) return position;
  }
  return std::nullopt;
}

bool XMLNodeImpl::RemoveChild(const XMLNodePtr& child) {
  const ExclusiveGuard guard(children_lock_);
  const std::optional<size_t> position = child ? PositionOf(child.get()) : std::nullopt;
  if (!position) return false;
  child->ForgetParent();
  children_.RemoveAt(*position);
  JoinTextAround(*position);
  return true;
}

void XMLNodeImpl::JoinTextAround(size_t gap) {
  if (gap == 0 || gap == children_.size()) return;
  Child& before = children_.ValueAt(gap - 1);
  const Child& after = children_.ValueAt(gap);
  if (before.element || after.element) return;
  before.text += after.text;
  children_.RemoveAt(gap);
}

void XMLNodeImpl::RemoveChildren() {
  const ExclusiveGuard guard(children_lock_);
  for (const auto& entry : children_) {
    if (entry.value.element) entry.value.element->ForgetParent();
  }
  children_.RemoveAll();
}

XMLNodePtr XMLNodeImpl::GetNode(std::u16string_view path) {
  const std::optional<PathComponents> components = SplitPath(path);
  if (!components) return nullptr;
  XMLNodePtr node = shared_from_this();
  for (const PathComponent& component : *components) {
    node = node->FindChild(component.name, component.index);
    if (!node) break;
  }
  return node;
}

XMLNodePtr XMLNodeImpl::FindOrCreate(std::u16string_view path) {
  const std::optional<PathComponents> components = SplitPath(path);
  return components && HasRoomFor(components->size()) ? FindOrCreate(*components) : nullptr;
}

bool XMLNodeImpl::CanCreate(std::u16string_view path) const {
  const std::optional<PathComponents> components = SplitPath(path);
  return components && HasRoomFor(components->size());
}

XMLNodePtr XMLNodeImpl::FindOrCreate(std::span<const PathComponent> path) {
  XMLNodePtr node = shared_from_this();
  for (const PathComponent& component : path) node = node->FindOrAddChild(component);
  return node;
}

// One lock covers both steps, or two threads on the same path would each add a child.
XMLNodePtr XMLNodeImpl::FindOrAddChild(const PathComponent& component) {
  const ExclusiveGuard guard(children_lock_);
  const Child* child = children_.Find(component.name, component.index);
  return child && child->element ? child->element : AppendElement(component.name);
}

XMLNodePtr XMLNodeImpl::AddNodeAtPath(std::u16string_view path) {
  const std::optional<PathComponents> components = SplitPath(path);
  if (!components || components->empty() || !HasRoomFor(components->size())) return nullptr;
  const XMLNodePtr parent = FindOrCreate(std::span(*components).first(components->size() - 1));
  return parent->AddNode(components->back().name);
}

bool XMLNodeImpl::RemoveNode(std::u16string_view path) {
  const XMLNodePtr node = path.empty() ? nullptr : GetNode(path);
  const XMLNodePtr parent = node ? node->Parent() : nullptr;
  return parent && parent->RemoveChild(node);
}

void XMLNodeImpl::Clear() {
  RemoveAttributes();
  RemoveChildren();
}

XMLNodePtr XMLNodeImpl::CreateDraft() const {
  XMLNodePtr draft = CreateXmlNode(Name());
  draft->depth_ = depth_;
  return draft;
}

// The draft is nobody else's, so only this node's own locks keep others out. The name goes first:
// it is the one step that may fail.
void XMLNodeImpl::TakeContentOf(XMLNodeImpl& draft) {
  SetName(draft.Name());
  {
    const ExclusiveGuard guard(attribute_lock_);
    std::swap(attributes_, draft.attributes_);
  }
  const ExclusiveGuard guard(children_lock_);
  std::swap(children_, draft.children_);
  for (const auto& entry : draft.children_) {
    if (entry.value.element) entry.value.element->ForgetParent();
  }
  for (const auto& entry : children_) {
    if (!entry.value.element) continue;
    const ExclusiveGuard child_guard(entry.value.element->children_lock_);
    entry.value.element->parent_ = weak_from_this();
  }
}

void XMLNodeImpl::CopyAttributesTo(XMLNodeImpl& target) const {
  for (const Attribute& attribute : Attributes()) {
    target.SetAttribute(attribute.name, PropValue(attribute.value.GetText()));
  }
}

void XMLNodeImpl::CopyTo(XMLNodeImpl& target) const {
  CopyAttributesTo(target);
  for (const Child& child : Children()) {
    if (child.element) {
      child.element->CopyTo(*target.AddNode(child.element->Name()));
    } else {
      target.AppendText(child.text);
    }
  }
}

XMLNodePtr XMLNodeImpl::Clone() const {
  XMLNodePtr copy = CreateXmlNode(Name());
  CopyTo(*copy);
  return copy;
}

XMLNodePtr FindAncestorByName(const XMLNodePtr& node, std::u16string_view name) {
  XMLNodePtr ancestor = node ? node->Parent() : nullptr;
  for (; ancestor && !name.empty(); ancestor = ancestor->Parent()) {
    const std::u16string full_name = ancestor->Name();
    const bool ends_there = full_name.size() <= name.size() || full_name[name.size()] == u'.';
    if (ends_there &&
        EqualsIgnoreCase(std::u16string_view(full_name).substr(0, name.size()), name)) {
      break;
    }
  }
  return ancestor;
}

}  // namespace verdiq
