// A node of a property tree or an XML document: a name, typed attributes and ordered children.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/named_value_array.h"
#include "foundation/prop_path.h"
#include "foundation/prop_value.h"
#include "foundation/rw_lock.h"

namespace verdiq {

class XMLNodeImpl;
using XMLNodePtr = std::shared_ptr<XMLNodeImpl>;

// No node lies more levels below its root. That bounds the stack of all that walks a tree.
inline constexpr size_t kMaxNodeDepth = 512;

// A new element without a parent.
XMLNodePtr CreateXmlNode(std::u16string_view name);

// Every method may be called from any thread. What it hands out is a copy, so it stays valid while
// others change the tree. Where two nodes are locked at once, the parent comes first.
class XMLNodeImpl : public std::enable_shared_from_this<XMLNodeImpl> {
 public:
  using Attribute = NamedValueArray<PropValue>::Entry;

  // A piece of an element's content: a child element, or else a run of text. Two runs of text are
  // never neighbours.
  struct Child {
    XMLNodePtr element;
    std::u16string text;
  };

  XMLNodeImpl(const XMLNodeImpl&) = delete;
  XMLNodeImpl& operator=(const XMLNodeImpl&) = delete;

  std::u16string Name() const;
  void SetName(std::u16string_view name);
  // Null for a root, for a removed node, and once the parent is gone.
  XMLNodePtr Parent() const;
  // The path that leads here from the root, or from `ancestor` where that is one.
  std::u16string GetPath(const XMLNodeImpl* ancestor = nullptr) const;

  // The first run of text, which is the node's text content.
  std::u16string Text() const;
  void SetText(std::u16string_view text);
  void AppendText(std::u16string_view text);

  // Attributes go by their plain names here; props.h reaches them by path.
  std::optional<PropValue> AttributeValue(std::u16string_view name) const;
  std::optional<Attribute> AttributeAt(int64_t index) const;
  std::vector<Attribute> Attributes() const;
  size_t AttributeCount() const;
  void SetAttribute(std::u16string_view name, PropValue value);
  bool AddAttributeIfAbsent(std::u16string_view name, PropValue value);
  bool RemoveAttribute(std::u16string_view name);
  void RemoveAttributes();

  std::vector<Child> Children() const;
  std::vector<XMLNodePtr> Elements() const;
  size_t ElementCount() const;
  // The child element at an index that leaves out the text, or null.
  XMLNodePtr ElementAt(int64_t index) const;
  // The n-th child element of that name, or null.
  XMLNodePtr FindChild(std::u16string_view name, size_t n = 0) const;
  // Appends an element. Null when it would lie deeper than kMaxNodeDepth.
  XMLNodePtr AddNode(std::u16string_view name);
  bool RemoveChild(const XMLNodePtr& child);
  void RemoveChildren();

  // The node at a path, or null. An empty path names this node.
  XMLNodePtr GetNode(std::u16string_view path);
  // The same, making what is missing. A malformed or too long path gives null and makes nothing.
  XMLNodePtr FindOrCreate(std::u16string_view path);
  // Whether FindOrCreate would give a node.
  bool CanCreate(std::u16string_view path) const;
  // The same, but the last element of the path is always a new one.
  XMLNodePtr AddNodeAtPath(std::u16string_view path);
  bool RemoveNode(std::u16string_view path);

  // Removes attributes and children.
  void Clear();

  // A node without a parent that lies as deep as this one: content made there may move here.
  XMLNodePtr CreateDraft() const;
  // Takes the name, attributes and children of `draft` in place of this node's own, and leaves
  // `draft` with those of this node.
  void TakeContentOf(XMLNodeImpl& draft);

  // Copies of the attributes as text, replacing those of the same name.
  void CopyAttributesTo(XMLNodeImpl& target) const;
  // A deep copy of name, attributes and children, without a parent.
  XMLNodePtr Clone() const;

 protected:
  explicit XMLNodeImpl(std::u16string_view name) : name_(name) {}
  ~XMLNodeImpl() = default;

 private:
  bool HasRoomFor(size_t levels) const { return levels <= kMaxNodeDepth - depth_; }
  XMLNodePtr FindOrCreate(std::span<const PathComponent> path);
  XMLNodePtr FindOrAddChild(const PathComponent& component);
  void CopyTo(XMLNodeImpl& target) const;
  void ForgetParent();

  // These need children_lock_.
  XMLNodePtr AppendElement(std::u16string_view name);
  std::optional<size_t> PositionOf(const XMLNodeImpl* child) const;
  void JoinTextAround(size_t gap);

  size_t depth_ = 0;  // Set before anyone else can see the node.

  mutable RWLock attribute_lock_;
  NamedValueArray<PropValue> attributes_;

  mutable RWLock children_lock_;
  std::u16string name_;
  std::weak_ptr<XMLNodeImpl> parent_;
  NamedValueArray<Child> children_;
};

// The nearest ancestor called `name` in any case, also with a dotted suffix: "b" finds "b.title".
XMLNodePtr FindAncestorByName(const XMLNodePtr& node, std::u16string_view name);

}  // namespace verdiq
