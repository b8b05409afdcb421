/*
 * Wraps a TinyXML tree in engine objects that navigate, edit, load, save and print it. Each
 * wrapper points at one library node and is normally held in the m_children map of its owner, so
 * asking the same owner again for a node gives the same object. A free-standing wrapper is its own
 * owner and owns its library node, while the others only borrow nodes of the tree. Deleting a
 * wrapper deletes those in its map, so pointers handed out live no longer than their holder.
 * Documents load through a separate tree and save through a temporary file.
 */
#include "engine/foundation/formats/orv_ti_xml.h"

#include "host/store/host_atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"

namespace {

// A value outside the two named encodings leaves the library to work out the encoding from the
// document.
TiXmlEncoding LibraryEncoding(OrvTiXmlEncoding encoding) {
    switch (encoding) {
        case OrvTiXmlEncodingUtf8:
            return TIXML_ENCODING_UTF8;
        case OrvTiXmlEncodingLegacy:
            return TIXML_ENCODING_LEGACY;
        default:
            return TIXML_ENCODING_UNKNOWN;
    }
}

// Used wherever a text goes on to the library, whose strings cannot be built from a null pointer.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The attribute texts are read here rather than by the library's sscanf,
// whose "%d" has no defined result for a number beyond the int range.
// Like sscanf, leading white space and trailing text are accepted.
// The XML library reads a multi-byte character's continuation bytes
// without looking for the text's end, so a document ending inside a
// character made it read past the terminating zero. Every text it parses is
// followed by this many zero bytes.
constexpr size_t kLookAheadPadding = 4;

// For 5 characters the string holds 8 bytes, and the terminator of c_str() makes the fourth zero.
std::string PaddedText(const char* text, size_t length) {
    std::string padded(text, length);
    padded.append(kLookAheadPadding - 1, '\0');  // c_str() adds the last one
    return padded;
}

// Returns the codes that the Query methods hand on: 0 for success, 2 for a text that is no int. "
// 42px" gives 42, while "abc" and "3000000000" give 2. On failure out is left alone, and a null
// out only tests the text.
int ParseInt(const char* text, int* out) {
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would look
    // like a failure here.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text) return 2;
    // ERANGE covers numbers beyond long; the two comparisons are needed where long is wider than
    // int.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return 2;
    if (out != nullptr) *out = static_cast<int>(value);
    return 0;
}

// Returns the same codes as ParseInt. A number beyond the double range is no failure: "1e999"
// yields infinity and 0.
int ParseDouble(const char* text, double* out) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text) return 2;
    if (out != nullptr) *out = value;
    return 0;
}

}  // namespace

// Reduces the library's result codes to the three numbers that the Query methods also use: 0
// found, 1 no such attribute, 2 any other failure.
int ConvertError(int code) {
    switch (code) {
        case TIXML_SUCCESS:
            return 0;
        case TIXML_NO_ATTRIBUTE:
            return 1;
        default:
            return 2;
    }
}

// ---------------------------------------------------------------------------
// OrvTiXmlNode

OrvTiXmlNode::OrvTiXmlNode(NodeType type) {
    // Elements and texts need a value, so these kinds create no node here; the constructor that
    // takes a value makes them.
    switch (type) {
        case TINYXML_DOCUMENT:
            m_node = new TiXmlDocument();
            break;
        case TINYXML_COMMENT:
            m_node = new TiXmlComment();
            break;
        case TINYXML_DECLARATION:
            m_node = new TiXmlDeclaration("", "", "");
            break;
        default:
            break;
    }
    m_ownsNode = true;
    // Being its own owner marks a free-standing wrapper; LinkEndChild accepts no other kind as a
    // child.
    m_owner = this;
}

OrvTiXmlNode::OrvTiXmlNode(const UNI::String& value, NodeType type) {
    // The value means something different for each kind: a document's name, an element's tag, a
    // comment's or text's content, a declaration's version.
    const char* text = value.cString();
    switch (type) {
        case TINYXML_DOCUMENT:
            m_node = new TiXmlDocument(text);
            break;
        case TINYXML_ELEMENT:
            m_node = new TiXmlElement(text);
            break;
        case TINYXML_COMMENT:
            m_node = new TiXmlComment(text);
            break;
        case TINYXML_TEXT: {
            auto* node = new TiXmlText(text);
            // Written as ordinary escaped text, not as a CDATA section.
            node->SetCDATA(false);
            m_node = node;
            break;
        }
        case TINYXML_DECLARATION:
            m_node = new TiXmlDeclaration(text, "", "");
            break;
        default:
            break;
    }
    m_ownsNode = true;
    m_owner = this;
}

OrvTiXmlNode::OrvTiXmlNode(const UNI::String& version, const UNI::String& encoding,
                           const UNI::String& standalone)
    : m_node(new TiXmlDeclaration(version.cString(), encoding.cString(), standalone.cString())),
      m_ownsNode(true),
      m_owner(this) {}

// Takes the node over and deletes it in the destructor, so the node must not have a parent that
// would delete it too.
OrvTiXmlNode::OrvTiXmlNode(TiXmlNode* node) : m_node(node), m_ownsNode(true), m_owner(this) {}

// Borrows the node and enters itself in the owner's map, which makes the owner responsible for
// deleting it. If the map already has a wrapper for this node, the new one is not entered and
// nobody deletes it; callers must therefore look up or empty the entry first.
OrvTiXmlNode::OrvTiXmlNode(TiXmlNode* node, OrvTiXmlNode* owner)
    : m_node(node), m_ownsNode(false), m_owner(owner) {
    if (owner != nullptr && node != nullptr &&
        owner->m_children.find(node) == owner->m_children.end()) {
        owner->m_children.emplace(node, this);
    }
}

// Deleting an owned node takes its whole subtree along, and the wrappers held here go before it.
// The destructor does not remove this object from its owner's map, so a wrapper held by another
// must not be deleted directly: DeleteNodeWrapper erases the entry first.
OrvTiXmlNode::~OrvTiXmlNode() {
    DeleteWrappers();
    if (m_ownsNode) delete m_node;
    m_node = nullptr;
    m_owner = nullptr;
}

void OrvTiXmlNode::DeleteWrappers() {
    // Taken out first: a wrapper being deleted must not find itself in a
    // map that is being walked.
    std::map<TiXmlNode*, OrvTiXmlNode*> children;
    children.swap(m_children);
    for (auto& entry : children) delete entry.second;
}

const char* OrvTiXmlNode::Parse(const char* text, OrvTiXmlEncoding encoding) {
    if (m_node == nullptr || text == nullptr) return nullptr;
    // Parsed from a padded copy (see kLookAheadPadding); the answer is the
    // same place in the caller's text.
    const std::string padded = PaddedText(text, std::strlen(text));
    const char* end = m_node->Parse(padded.c_str(), nullptr, LibraryEncoding(encoding));
    // The copy matches the caller's text byte for byte, so an end 12 bytes into the copy is 12
    // bytes into the text.
    return end == nullptr ? nullptr : text + (end - padded.c_str());
}

// The child nodes go and so do the wrappers held here; pointers obtained from this wrapper's map
// earlier must not be used afterwards.
void OrvTiXmlNode::Clear() {
    if (m_node != nullptr) m_node->Clear();
    DeleteWrappers();
}

// Deletes only the wrappers; the library nodes stay in the tree and are wrapped afresh when next
// asked for.
void OrvTiXmlNode::DeleteChildNodes() { DeleteWrappers(); }

// Copies the node with its subtree. The result is free-standing and held in no map, so the caller
// must delete it or link it under another node.
OrvTiXmlNode* OrvTiXmlNode::Clone() const {
    if (m_node == nullptr) return nullptr;
    TiXmlNode* copy = m_node->Clone();
    if (copy == nullptr) return nullptr;
    OrvTiXmlNode* wrapper = CreateNodeWrapper(copy, GetNodeType(copy), nullptr);
    // With a null owner the constructor leaves a borrowed node without holder; these two lines
    // make the copy a free-standing owner.
    wrapper->m_ownsNode = true;
    wrapper->m_owner = wrapper;
    return wrapper;
}

// The kind argument is ignored, since the node itself tells its kind. A null owner skips the
// lookup, and the new wrapper is then entered nowhere.
OrvTiXmlNode* OrvTiXmlNode::CreateNodeWrapper(TiXmlNode* node, NodeType /*type*/,
                                              OrvTiXmlNode* owner) {
    if (node == nullptr) return nullptr;
    if (owner != nullptr) {
        auto found = owner->m_children.find(node);
        if (found != owner->m_children.end()) return found->second;
    }
    // The wrapper's class follows the node's kind, so that ToElement and its
    // kin can hand out this very object typed as the view.
    switch (node->Type()) {
        case TiXmlNode::TINYXML_ELEMENT:
            return new OrvTiXmlElement(node, owner);
        case TiXmlNode::TINYXML_TEXT:
            return new OrvTiXmlText(node, owner);
        case TiXmlNode::TINYXML_DECLARATION:
            return new OrvTiXmlDeclaration(node, owner);
        case TiXmlNode::TINYXML_DOCUMENT:
            return new OrvTiXmlDocument(node, owner);
        // Comments and unknown nodes have no view class of their own and get the plain wrapper.
        default:
            return new OrvTiXmlNode(node, owner);
    }
}

// Deletes the wrapper but not the library node, since a wrapper held in a map only borrows its
// node. False means that there was nothing to delete.
bool OrvTiXmlNode::DeleteNodeWrapper(TiXmlNode* node, OrvTiXmlNode* owner) {
    if (node == nullptr || owner == nullptr) return false;
    auto found = owner->m_children.find(node);
    if (found == owner->m_children.end()) return false;
    OrvTiXmlNode* wrapper = found->second;
    // Erased before the deletion, so the map does not hold a dead pointer while the destructor
    // runs.
    owner->m_children.erase(found);
    delete wrapper;
    return true;
}

OrvTiXmlNode::NodeType OrvTiXmlNode::GetNodeType(const TiXmlNode* node) {
    if (node == nullptr) return TINYXML_UNKNOWN;
    const int type = node->Type();
    // The cast relies on NodeType numbering its kinds as the library does. A number outside the
    // range is reported as an element.
    if (type >= TINYXML_DOCUMENT && type <= TINYXML_DECLARATION) return static_cast<NodeType>(type);
    return TINYXML_ELEMENT;
}

// The holder decides how long the wrapper lives. Child lookups pass this object, while sibling
// steps and IterateChildren pass m_owner.
OrvTiXmlNode* OrvTiXmlNode::WrapperFor(TiXmlNode* node, OrvTiXmlNode* holder) {
    if (node == nullptr) return nullptr;
    // A wrapper nobody holds would never be deleted; keep it here instead.
    return CreateNodeWrapper(node, GetNodeType(node), holder != nullptr ? holder : this);
}

OrvTiXmlElement* OrvTiXmlNode::ElementWrapperFor(TiXmlNode* node, OrvTiXmlNode* holder) {
    if (node == nullptr || node->ToElement() == nullptr) return nullptr;
    OrvTiXmlNode* wrapper = WrapperFor(node, holder);
    // The held wrapper may be a plain one that was linked in by LinkEndChild; ToElement then
    // supplies an element view of it.
    return wrapper != nullptr ? wrapper->ToElement() : nullptr;
}

template <class V>
V* OrvTiXmlNode::ViewOfSelf() {
    if (auto* view = dynamic_cast<V*>(this)) return view;
    // A plain wrapper made with a kind (OrvTiXmlNode("a", TINYXML_ELEMENT)):
    // the view is a second wrapper over the same node, kept in this
    // wrapper's own map under its own node, which no child can share.
    auto found = m_children.find(m_node);
    if (found != m_children.end()) {
        if (auto* view = dynamic_cast<V*>(found->second)) return view;
        // A wrapper of another class under this key must go, because the constructor below enters
        // itself only into a free slot.
        delete found->second;
        m_children.erase(found);
    }
    // The constructor puts the view into m_children, so it is deleted together with this wrapper.
    // It borrows the node and does not own it.
    return new V(m_node, this);
}

// The library node's kind decides, not the wrapper's class; any other kind gives null. The three
// conversions below work alike.
OrvTiXmlElement* OrvTiXmlNode::ToElement() {
    if (m_node == nullptr || m_node->Type() != TiXmlNode::TINYXML_ELEMENT) return nullptr;
    return ViewOfSelf<OrvTiXmlElement>();
}

OrvTiXmlText* OrvTiXmlNode::ToText() {
    if (m_node == nullptr || m_node->Type() != TiXmlNode::TINYXML_TEXT) return nullptr;
    return ViewOfSelf<OrvTiXmlText>();
}

OrvTiXmlDeclaration* OrvTiXmlNode::ToDeclaration() {
    if (m_node == nullptr || m_node->Type() != TiXmlNode::TINYXML_DECLARATION) return nullptr;
    return ViewOfSelf<OrvTiXmlDeclaration>();
}

OrvTiXmlDocument* OrvTiXmlNode::ToDocument() {
    if (m_node == nullptr || m_node->Type() != TiXmlNode::TINYXML_DOCUMENT) return nullptr;
    return ViewOfSelf<OrvTiXmlDocument>();
}

OrvTiXmlNode* OrvTiXmlNode::FirstChild() {
    return m_node != nullptr ? WrapperFor(m_node->FirstChild(), this) : nullptr;
}

// A null name finds nothing here, whereas FirstChildElement takes it to mean any element.
OrvTiXmlNode* OrvTiXmlNode::FirstChild(const char* name) {
    if (m_node == nullptr || name == nullptr) return nullptr;
    return WrapperFor(m_node->FirstChild(name), this);
}

OrvTiXmlNode* OrvTiXmlNode::FirstChild(const UNI::String& name) {
    return FirstChild(name.cString());
}

OrvTiXmlNode* OrvTiXmlNode::LastChild(const char* name) {
    if (m_node == nullptr || name == nullptr) return nullptr;
    return WrapperFor(m_node->LastChild(name), this);
}

OrvTiXmlNode* OrvTiXmlNode::LastChild(const UNI::String& name) { return LastChild(name.cString()); }

// Skips texts, comments and other non-elements; a null name accepts the first element of any name.
OrvTiXmlElement* OrvTiXmlNode::FirstChildElement(const char* name) {
    if (m_node == nullptr) return nullptr;
    TiXmlElement* found =
        name != nullptr ? m_node->FirstChildElement(name) : m_node->FirstChildElement();
    return ElementWrapperFor(found, this);
}

OrvTiXmlElement* OrvTiXmlNode::FirstChildElement(const UNI::String& name) {
    return FirstChildElement(name.cString());
}

// Start with null and pass each result back in to get the next child. Removing a child deletes its
// wrapper, so fetch the next one before removing the current one.
OrvTiXmlNode* OrvTiXmlNode::IterateChildren(OrvTiXmlNode* previous) {
    if (m_node == nullptr) return nullptr;
    TiXmlNode* after = previous != nullptr ? previous->m_node : nullptr;
    // A previous node from elsewhere ends the walk here, because the library asserts that it is a
    // child of this node.
    if (previous != nullptr && (after == nullptr || after->Parent() != m_node)) return nullptr;
    // Held by m_owner rather than by this object, so the wrapper may differ from the one
    // FirstChild gives; ForgetRemoved allows for both.
    return WrapperFor(m_node->IterateChildren(after), m_owner);
}

// Steps through the children whose value is name. The previous child need not have that name, only
// this parent.
OrvTiXmlNode* OrvTiXmlNode::IterateChildren(const char* name, OrvTiXmlNode* previous) {
    if (m_node == nullptr || name == nullptr) return nullptr;
    TiXmlNode* after = previous != nullptr ? previous->m_node : nullptr;
    if (previous != nullptr && (after == nullptr || after->Parent() != m_node)) return nullptr;
    return WrapperFor(m_node->IterateChildren(name, after), m_owner);
}

OrvTiXmlNode* OrvTiXmlNode::IterateChildren(const UNI::String& name, OrvTiXmlNode* previous) {
    return IterateChildren(name.cString(), previous);
}

// Held by this wrapper's own holder, so siblings reached from a FirstChild result lie in the same
// map as that result.
OrvTiXmlNode* OrvTiXmlNode::NextSibling() {
    return m_node != nullptr ? WrapperFor(m_node->NextSibling(), m_owner) : nullptr;
}

OrvTiXmlNode* OrvTiXmlNode::PreviousSibling() {
    return m_node != nullptr ? WrapperFor(m_node->PreviousSibling(), m_owner) : nullptr;
}

// A null name accepts the next element of any name.
OrvTiXmlElement* OrvTiXmlNode::NextSiblingElement(const char* name) {
    if (m_node == nullptr) return nullptr;
    TiXmlElement* found =
        name != nullptr ? m_node->NextSiblingElement(name) : m_node->NextSiblingElement();
    return ElementWrapperFor(found, m_owner);
}

OrvTiXmlElement* OrvTiXmlNode::NextSiblingElement(const UNI::String& name) {
    return NextSiblingElement(name.cString());
}

OrvTiXmlNode* OrvTiXmlNode::Parent() {
    if (m_node == nullptr) return nullptr;
    // A wrapper without owner keeps its parent's wrapper itself.
    OrvTiXmlNode* holder = m_owner != nullptr ? m_owner->m_owner : nullptr;
    // The holder is the owner's owner. For an element held by a free-standing document wrapper
    // that is the document wrapper itself, whose map has no entry for its own node at first, so
    // the result is a second wrapper over the document node. Do not compare it by pointer with the
    // original.
    return WrapperFor(m_node->Parent(), holder);
}

// Moves the child in without copying it. On success the tree owns its node and this wrapper owns
// the child object, so the caller must no longer delete it; on null the caller keeps both.
OrvTiXmlNode* OrvTiXmlNode::LinkEndChild(OrvTiXmlNode* child) {
    if (child == nullptr || m_node == nullptr || child->m_node == nullptr) return nullptr;
    TiXmlNode* node = child->m_node;
    // The library deletes a document handed to it and corrupts both trees
    // when the node already has a parent; a wrapper that another wrapper
    // owns would be deleted twice. Only a free-standing, parentless,
    // non-document node may move under this one.
    if (node->Type() == TiXmlNode::TINYXML_DOCUMENT || node->Parent() != nullptr) return nullptr;
    if (!child->m_ownsNode || child->m_owner != child) return nullptr;
    // The walk starts at this node itself, so linking a node under itself is refused as well.
    for (TiXmlNode* ancestor = m_node; ancestor != nullptr; ancestor = ancestor->Parent()) {
        if (ancestor == node) return nullptr;  // would make a cycle
    }
    TiXmlNode* linked = m_node->LinkEndChild(node);
    if (linked == nullptr) return nullptr;
    // Ownership changes only after the library has accepted the node, so that a refusal leaves the
    // child free-standing.
    child->m_node = linked;
    child->m_ownsNode = false;
    child->m_owner = this;
    auto found = m_children.find(linked);
    if (found != m_children.end() && found->second != child) {
        // Overwriting the entry would leave the wrapper stored there with nobody to delete it.
        delete found->second;
        m_children.erase(found);
    }
    m_children[linked] = child;
    return child;
}

// The library inserts a copy, so the argument stays with the caller and later changes to it do not
// reach the tree. The returned wrapper stands for the copy.
OrvTiXmlNode* OrvTiXmlNode::InsertEndChild(const OrvTiXmlNode& node) {
    if (m_node == nullptr || node.m_node == nullptr) return nullptr;
    return WrapperFor(m_node->InsertEndChild(*node.m_node), this);
}

// Inserts a copy, as InsertEndChild does; the library refuses a before node that is not a child of
// this one.
OrvTiXmlNode* OrvTiXmlNode::InsertBeforeChild(OrvTiXmlNode* before, const OrvTiXmlNode& node) {
    if (before == nullptr || m_node == nullptr || before->m_node == nullptr ||
        node.m_node == nullptr) {
        return nullptr;
    }
    return WrapperFor(m_node->InsertBeforeChild(before->m_node, *node.m_node), this);
}

OrvTiXmlNode* OrvTiXmlNode::InsertAfterChild(OrvTiXmlNode* after, const OrvTiXmlNode& node) {
    if (after == nullptr || m_node == nullptr || after->m_node == nullptr ||
        node.m_node == nullptr) {
        return nullptr;
    }
    return WrapperFor(m_node->InsertAfterChild(after->m_node, *node.m_node), this);
}

void OrvTiXmlNode::ForgetRemoved(TiXmlNode* removed, OrvTiXmlNode* passed) {
    // Reached through IterateChildren or a sibling step, the wrapper lives in
    // another map; left there it would point at a deleted node. It goes
    // first: its holder may itself be registered here under the same node.
    OrvTiXmlNode* passedOwner = passed->m_owner;
    // A free-standing wrapper is its own owner and is excluded, and this object's own map is
    // handled at the end.
    if (passedOwner != nullptr && passedOwner != this && passedOwner != passed) {
        auto found = passedOwner->m_children.find(removed);
        // The node has already been freed, so its address serves only as a map key and must not be
        // followed.
        if (found != passedOwner->m_children.end() && found->second == passed) {
            DeleteNodeWrapper(removed, passedOwner);
        }
    }
    // Drops the wrapper held here, be it the passed one or a second one for the same node. The
    // passed object may already be deleted at this point.
    DeleteNodeWrapper(removed, this);
}

// Puts a copy of node in the place of old. On success the old node and its wrapper are deleted, so
// the caller must drop its pointer to old and use the result.
OrvTiXmlNode* OrvTiXmlNode::ReplaceChild(OrvTiXmlNode* old, const OrvTiXmlNode& node) {
    if (old == nullptr || m_node == nullptr || old->m_node == nullptr || node.m_node == nullptr)
        return nullptr;
    TiXmlNode* oldNode = old->m_node;
    if (oldNode->Parent() != m_node) return nullptr;
    TiXmlNode* copy = m_node->ReplaceChild(oldNode, *node.m_node);
    if (copy == nullptr) return nullptr;
    // A node allocated later at the same address would otherwise be answered with the old wrapper.
    ForgetRemoved(oldNode, old);
    return WrapperFor(copy, this);
}

// Deletes the child's node with its subtree, and the child wrapper as well, so the caller's
// pointer is dead after true. After false nothing has changed.
bool OrvTiXmlNode::RemoveChild(OrvTiXmlNode* child) {
    if (child == nullptr || m_node == nullptr || child->m_node == nullptr) return false;
    // Kept in a local because the wrapper may be gone before the function ends.
    TiXmlNode* node = child->m_node;
    // The library asserts (and aborts) on a node that is not its child.
    if (node->Parent() != m_node) return false;
    if (!m_node->RemoveChild(node)) return false;
    ForgetRemoved(node, child);
    // The node is gone whichever map held its wrapper.
    return true;
}

// The text belongs to the library node and lasts only until the value changes or the node is
// deleted.
const char* OrvTiXmlNode::Value() const { return m_node != nullptr ? m_node->Value() : nullptr; }

UNI::String OrvTiXmlNode::ValueStr() const {
    return m_node != nullptr ? UNI::String(m_node->ValueStr()) : UNI::String();
}

void OrvTiXmlNode::SetValue(const char* text) {
    if (m_node != nullptr) m_node->SetValue(OrEmpty(text));
}

void OrvTiXmlNode::SetValue(const UNI::String& text) { SetValue(text.cString()); }

// Appends this subtree to what the printer already holds, so one printer can collect several
// nodes.
void OrvTiXmlNode::Accept(OrvTiXmlPrinter* printer) const {
    if (m_node == nullptr || printer == nullptr || printer->m_printer == nullptr) return;
    m_node->Accept(printer->m_printer);
}

// ---------------------------------------------------------------------------
// OrvTiXmlElement

TiXmlElement* OrvTiXmlElement::LibraryElement() const {
    // Null for a missing node or one of another kind; the setters then do nothing and the Query
    // methods return 2.
    return m_node != nullptr ? m_node->ToElement() : nullptr;
}

// Adds the attribute or overwrites the one of that name; null texts count as empty.
void OrvTiXmlElement::SetAttribute(const char* name, const char* text) {
    if (TiXmlElement* element = LibraryElement())
        element->SetAttribute(OrEmpty(name), OrEmpty(text));
}

void OrvTiXmlElement::SetAttribute(const UNI::String& name, const UNI::String& text) {
    SetAttribute(name.cString(), text.cString());
}

void OrvTiXmlElement::SetAttribute(const char* name, int value) {
    if (TiXmlElement* element = LibraryElement()) element->SetAttribute(OrEmpty(name), value);
}

void OrvTiXmlElement::SetAttribute(const UNI::String& name, int value) {
    SetAttribute(name.cString(), value);
}

void OrvTiXmlElement::SetDoubleAttribute(const char* name, double value) {
    if (TiXmlElement* element = LibraryElement()) element->SetDoubleAttribute(OrEmpty(name), value);
}

void OrvTiXmlElement::SetDoubleAttribute(const UNI::String& name, double value) {
    SetDoubleAttribute(name.cString(), value);
}

void OrvTiXmlElement::RemoveAttribute(const char* name) {
    if (TiXmlElement* element = LibraryElement()) element->RemoveAttribute(OrEmpty(name));
}

void OrvTiXmlElement::RemoveAttribute(const UNI::String& name) { RemoveAttribute(name.cString()); }

// Returns 0 when read, 1 when the attribute is missing, 2 when this is no element or the text is
// no int. The output changes only with 0.
int OrvTiXmlElement::QueryIntAttribute(const char* name, int* out) const {
    const TiXmlElement* element = LibraryElement();
    if (element == nullptr) return 2;
    const char* text = element->Attribute(OrEmpty(name));
    if (text == nullptr) return 1;
    return ParseInt(text, out);
}

int OrvTiXmlElement::QueryIntAttribute(const UNI::String& name, int* out) const {
    return QueryIntAttribute(name.cString(), out);
}

int OrvTiXmlElement::QueryDoubleAttribute(const char* name, double* out) const {
    const TiXmlElement* element = LibraryElement();
    if (element == nullptr) return 2;
    const char* text = element->Attribute(OrEmpty(name));
    if (text == nullptr) return 1;
    return ParseDouble(text, out);
}

int OrvTiXmlElement::QueryDoubleAttribute(const UNI::String& name, double* out) const {
    return QueryDoubleAttribute(name.cString(), out);
}

int OrvTiXmlElement::QueryFloatAttribute(const char* name, float* out) const {
    double value = 0;
    // Read as a double first, so that the range can be judged before narrowing.
    const int result = QueryDoubleAttribute(name, &value);
    if (result != 0) return result;
    // A finite number beyond the float range has no float value.
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) return 2;
    if (out != nullptr) *out = static_cast<float>(value);
    return 0;
}

int OrvTiXmlElement::QueryFloatAttribute(const UNI::String& name, float* out) const {
    return QueryFloatAttribute(name.cString(), out);
}

// Unlike the numeric queries, this one changes the output on result 1 as well; only result 2
// leaves it as it was.
int OrvTiXmlElement::QueryStringAttribute(const char* name, UNI::String* out) const {
    const TiXmlElement* element = LibraryElement();
    if (element == nullptr) return 2;
    const char* text = element->Attribute(OrEmpty(name));
    if (out != nullptr) *out = text;  // a missing attribute empties the output
    return text != nullptr ? 0 : 1;
}

int OrvTiXmlElement::QueryStringAttribute(const UNI::String& name, UNI::String* out) const {
    return QueryStringAttribute(name.cString(), out);
}

int OrvTiXmlElement::QueryStringAttribute(const char* name, std::string* out) const {
    const TiXmlElement* element = LibraryElement();
    if (element == nullptr) return 2;
    const char* text = element->Attribute(OrEmpty(name));
    // Returns before the assignment, since a std::string cannot take a null pointer. A missing
    // attribute therefore leaves this output unchanged, unlike in the UNI::String overload.
    if (text == nullptr) return 1;
    if (out != nullptr) *out = text;
    return 0;
}

int OrvTiXmlElement::QueryStringAttribute(const UNI::String& name, std::string* out) const {
    return QueryStringAttribute(name.cString(), out);
}

// The pointer belongs to the attribute and lasts until it is changed or removed.
const char* OrvTiXmlElement::Attribute(const char* name) const {
    const TiXmlElement* element = LibraryElement();
    return element != nullptr ? element->Attribute(OrEmpty(name)) : nullptr;
}

const char* OrvTiXmlElement::Attribute(const UNI::String& name) const {
    return Attribute(name.cString());
}

// Returns the text even when it holds no int, and out then keeps its old value. A non-null result
// thus does not prove that out was set; QueryIntAttribute tells the cases apart.
const char* OrvTiXmlElement::Attribute(const char* name, int* out) const {
    const char* text = Attribute(name);
    if (text != nullptr) ParseInt(text, out);
    return text;
}

const char* OrvTiXmlElement::Attribute(const char* name, double* out) const {
    const char* text = Attribute(name);
    if (text != nullptr) ParseDouble(text, out);
    return text;
}

// The library looks only at the first child: an element that begins with a child element gives
// null, even if text follows.
const char* OrvTiXmlElement::GetText() const {
    const TiXmlElement* element = LibraryElement();
    return element != nullptr ? element->GetText() : nullptr;
}

// ---------------------------------------------------------------------------
// OrvTiXmlText and OrvTiXmlDeclaration

void OrvTiXmlText::SetCDATA(bool cdata) {
    if (m_node == nullptr) return;
    // Decides whether the text is written as a CDATA section or with its special characters
    // escaped.
    if (TiXmlText* text = m_node->ToText()) text->SetCDATA(cdata);
}

const char* OrvTiXmlDeclaration::Version() const {
    const TiXmlDeclaration* declaration = m_node != nullptr ? m_node->ToDeclaration() : nullptr;
    return declaration != nullptr ? declaration->Version() : nullptr;
}

const char* OrvTiXmlDeclaration::Encoding() const {
    const TiXmlDeclaration* declaration = m_node != nullptr ? m_node->ToDeclaration() : nullptr;
    return declaration != nullptr ? declaration->Encoding() : nullptr;
}

// ---------------------------------------------------------------------------
// OrvTiXmlDocument

namespace {

// The one guarantee of every way a document is written: a read-only target
// or one that is no regular file is refused before anything is created, and
// the text goes to a temporary file beside the target that replaces it only
// once completely written, so a full disk leaves the old file as it was.
template <class Print>
bool ReplaceDocumentFile(const UNI::String& path, Print print) {
    if (path.empty()) return false;
    using Velmarsh::FileSystem::FileStatus;
    const FileStatus status = Velmarsh::FileSystem::FileUtil::getFileAttributes(path);
    // A target that does not exist yet skips both refusals and is created.
    const bool exists = (status.flags & FileStatus::Exists) != 0;
    if (exists && (status.flags & FileStatus::ReadOnly) != 0) return false;
    if (exists && (status.flags & FileStatus::Regular) == 0) return false;

    host::AtomicFileWriter file(std::string(path.cString(), path.size()));
    // The order matters: Commit, which replaces the target, is reached only when the file opened
    // and print reported success.
    return file.isOpen() && print(file) && file.Commit();
}

}  // namespace

OrvTiXmlDocument::OrvTiXmlDocument()
    : OrvTiXmlNode(TINYXML_DOCUMENT), m_document(m_node->ToDocument()) {}

// The name becomes the document's value, which LoadFile and SaveFile use as the path when none is
// given.
OrvTiXmlDocument::OrvTiXmlDocument(const UNI::String& name)
    : OrvTiXmlNode(name, TINYXML_DOCUMENT), m_document(m_node->ToDocument()) {}

OrvTiXmlDocument::OrvTiXmlDocument(TiXmlNode* node, OrvTiXmlNode* owner)
    : OrvTiXmlNode(node, owner), m_document(node != nullptr ? node->ToDocument() : nullptr) {}

OrvTiXmlDocument::~OrvTiXmlDocument() = default;

bool OrvTiXmlDocument::LoadFile(const char* path, OrvTiXmlEncoding encoding) {
    // The path stays as the document's value even if loading fails, and a later SaveFile without a
    // path writes there.
    SetValue(path);
    return LoadFile(encoding);
}

bool OrvTiXmlDocument::LoadFile(const UNI::String& path, OrvTiXmlEncoding encoding) {
    return LoadFile(path.cString(), encoding);
}

bool OrvTiXmlDocument::LoadFile(OrvTiXmlEncoding encoding) {
    if (m_document == nullptr) return false;
    Velmarsh::FileSystem::File file;
    if (!file.Open(UNI::String(m_document->Value()), Velmarsh::FileSystem::File::ModeRead))
        return false;
    // Going to the end first makes Tell give the file's size.
    if (file.Seek(0, Velmarsh::FileSystem::File::FromEnd) != 0) return false;
    // An empty file is refused below too, and the position must go back to the start before
    // reading.
    const unsigned size = file.Tell();
    // All bits set is the stream's failure to tell (a folder, a pipe), never
    // a size to allocate one more byte for.
    if (size == 0 || size == ~0u || file.Seek(0) != 0) {
        file.Close();
        return false;
    }
    // A file of 100 bytes gets 104, the last four being the zeros the library may look at.
    const size_t capacity = static_cast<size_t>(size) + kLookAheadPadding;
    // The non-throwing form turns a size too large for memory into a plain false.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
    if (!buffer) {
        file.Close();
        return false;
    }
    const unsigned read = file.Read(buffer.get(), size);
    file.Close();
    // A short read counts as failure, so a truncated document does not reach the parser.
    if (read != size) return false;
    // The loop below stops at this zero; the rest of the padding is cleared after it.
    buffer[size] = '\0';

    // Line ends to line feeds, in place; the text ends at its first zero byte.
    const char* from = buffer.get();
    char* to = buffer.get();
    // CR LF and a lone CR each become one LF. Each round writes one byte and reads one or two, so
    // the write position cannot overtake the read position: a CR LF b CR c shrinks from 6 bytes to
    // a LF b LF c with 5.
    while (*from != '\0') {
        if (*from == '\r') {
            *to++ = '\n';
            ++from;
            if (*from == '\n') ++from;
        } else {
            *to++ = *from++;
        }
    }
    // The text's end and what normalising left behind it read as zeros.
    std::memset(to, 0, static_cast<size_t>(buffer.get() + capacity - to));

    // Parsed apart and taken over only when whole: a malformed file must not
    // cost the tree already loaded, nor the wrappers handed out for it.
    TiXmlDocument parsed(m_document->Value());
    // The returned position is not needed, as Error() tells whether the parse succeeded.
    parsed.Parse(buffer.get(), nullptr, LibraryEncoding(encoding));
    if (parsed.Error()) {
        // The kept tree reports why the load failed.
        m_document->ClearError();
        // The library keeps the first error set, so without clearing the old one this call would
        // have no effect.
        m_document->SetError(parsed.ErrorId(), nullptr, nullptr, LibraryEncoding(encoding));
        return false;
    }
    // The assignment below frees the old child nodes, so the wrappers over them go first. Pointers
    // taken before a successful load are invalid; this document object and its node remain.
    DeleteWrappers();
    *m_document = parsed;
    return true;
}

// Writes to the path held as the document's value, normally the one last loaded.
bool OrvTiXmlDocument::SaveFile() const {
    return m_document != nullptr && SaveFile(UNI::String(m_document->Value()));
}

// Uses the library's own file output, whereas PrintToOrvFile builds the text with a printer and
// its own indentation.
bool OrvTiXmlDocument::SaveFile(const UNI::String& path) const {
    if (m_document == nullptr) return false;
    return ReplaceDocumentFile(path, [this](host::AtomicFileWriter& file) {
        FILE* stream = file.stream();
        return stream != nullptr && m_document->SaveFile(stream);
    });
}

bool OrvTiXmlDocument::PrintToOrvFile(const UNI::String& path) const {
    if (m_node == nullptr) return false;
    return ReplaceDocumentFile(path, [this](host::AtomicFileWriter& file) {
        // The whole text is built in memory before it goes to the temporary file.
        TiXmlPrinter printer;
        printer.SetIndent("    ");
        printer.SetLineBreak("\n");
        m_node->Accept(&printer);
        const size_t length = printer.Size();
        // Texts longer than an unsigned int can count, 4294967295 bytes, are refused.
        if (length > ~0u) return false;
        return file.Write(std::string_view(printer.CStr(), length));
    });
}

// Writes nothing: it drops the wrappers held here and keeps the tree. Pointers taken from them
// become invalid.
void OrvTiXmlDocument::Flush() { DeleteWrappers(); }

// Covers parsing only. A load that fails earlier, say on a file that does not open, records no
// error, so LoadFile's result must be checked as well.
int OrvTiXmlDocument::ErrorId() const { return m_document != nullptr ? m_document->ErrorId() : 0; }

bool OrvTiXmlDocument::Error() const { return m_document != nullptr && m_document->Error(); }

OrvTiXmlElement* OrvTiXmlDocument::RootElement() {
    // The cast selects the const char* overload, where null means any name; a declaration or
    // comment before the root is skipped.
    return FirstChildElement(static_cast<const char*>(nullptr));
}

// ---------------------------------------------------------------------------
// OrvTiXmlPrinter

OrvTiXmlPrinter::OrvTiXmlPrinter() : m_printer(new TiXmlPrinter()) {
    // The same layout that PrintToOrvFile writes: four spaces for each level and LF line ends.
    m_printer->SetIndent("    ");
    m_printer->SetLineBreak("\n");
}

OrvTiXmlPrinter::~OrvTiXmlPrinter() { delete m_printer; }

// Null counts as an empty text, which switches indentation off.
void OrvTiXmlPrinter::SetIndent(const char* indent) {
    if (m_printer != nullptr) m_printer->SetIndent(OrEmpty(indent));
}

void OrvTiXmlPrinter::SetLineBreak(const char* lineBreak) {
    if (m_printer != nullptr) m_printer->SetLineBreak(OrEmpty(lineBreak));
}

// The text lies in the printer's own buffer, so copy it before printing more or deleting the
// printer.
const char* OrvTiXmlPrinter::CStr() const {
    return m_printer != nullptr ? m_printer->CStr() : nullptr;
}

size_t OrvTiXmlPrinter::Size() const { return m_printer != nullptr ? m_printer->Size() : 0; }
