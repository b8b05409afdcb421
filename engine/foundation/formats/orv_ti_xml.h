#pragma once
// The engine's XML tree: a thin layer over TinyXML that speaks UNI::String,
// loads files through the engine's file classes and hands out wrapper
// objects that belong to the wrapper they were reached from.
//
// Ownership: a wrapper made by a constructor that creates (or adopts) a
// library node, or by Clone, is free-standing: it owns its node and is its
// own owner, and the caller deletes it. Every wrapper handed out by traversal
// or by an insertion belongs to the child-wrapper map of another wrapper and
// ends with it (or earlier with Flush, DeleteChildNodes, Clear, RemoveChild,
// ReplaceChild or LoadFile of that wrapper); callers never delete it.
//
// Not locked: a document and its wrappers are used by one thread at a time.

#include <map>
#include <string>

#include "engine/platform/uni/uni_string.h"

class TiXmlNode;
class TiXmlDocument;
class TiXmlElement;
class TiXmlPrinter;

class OrvTiXmlDocument;
class OrvTiXmlElement;
class OrvTiXmlText;
class OrvTiXmlDeclaration;
class OrvTiXmlPrinter;

// The encoding handed to the parser; any value other than 1 and 2 lets the
// library detect the encoding from the text.
enum OrvTiXmlEncoding : int {
    OrvTiXmlEncodingUnknown = 0,
    OrvTiXmlEncodingUtf8 = 1,
    OrvTiXmlEncodingLegacy = 2,
};

// Maps a library attribute query result to the wrapper's: 0 found, 1 missing,
// 2 anything else (wrong type, no element).
int ConvertError(int code);

class OrvTiXmlNode {
public:
    // The library's node kinds.
    enum NodeType : int {
        TINYXML_DOCUMENT = 0,
        TINYXML_ELEMENT = 1,
        TINYXML_COMMENT = 2,
        TINYXML_UNKNOWN = 3,
        TINYXML_TEXT = 4,
        TINYXML_DECLARATION = 5,
    };

    // Document, comment or declaration with empty texts; no node for other kinds.
    explicit OrvTiXmlNode(NodeType type);
    // Document, element, comment, text or declaration (version) with value.
    OrvTiXmlNode(const UNI::String& value, NodeType type);
    // A declaration.
    OrvTiXmlNode(const UNI::String& version, const UNI::String& encoding,
                 const UNI::String& standalone);
    // Adopts the node: the wrapper owns it and is its own owner.
    explicit OrvTiXmlNode(TiXmlNode* node);
    // Wraps the node without owning it; registered with owner unless owner is
    // null or already holds a wrapper for the node.
    OrvTiXmlNode(TiXmlNode* node, OrvTiXmlNode* owner);
    virtual ~OrvTiXmlNode();

    OrvTiXmlNode(const OrvTiXmlNode&) = delete;
    OrvTiXmlNode& operator=(const OrvTiXmlNode&) = delete;

    // The library parser of the wrapped node; the position after the parsed
    // text, null on failure or without a node.
    const char* Parse(const char* text, OrvTiXmlEncoding encoding);
    // Removes all children of the node, then deletes every registered wrapper.
    void Clear();
    // Deletes every registered wrapper; the XML stays.
    void DeleteChildNodes();
    // A free-standing wrapper around a deep copy; the caller owns it.
    OrvTiXmlNode* Clone() const;

    // The owner's wrapper for node, made and registered when it has none. The
    // view type follows the node's own kind; `type` is not consulted.
    static OrvTiXmlNode* CreateNodeWrapper(TiXmlNode* node, NodeType type, OrvTiXmlNode* owner);
    // Deletes the owner's wrapper for node; true when one was registered.
    static bool DeleteNodeWrapper(TiXmlNode* node, OrvTiXmlNode* owner);
    // 3 for null, the kind when it lies in 0..5, 1 for any other value.
    static NodeType GetNodeType(const TiXmlNode* node);

    OrvTiXmlElement* ToElement();
    OrvTiXmlText* ToText();
    OrvTiXmlDeclaration* ToDeclaration();
    OrvTiXmlDocument* ToDocument();

    OrvTiXmlNode* FirstChild();
    OrvTiXmlNode* FirstChild(const char* name);
    OrvTiXmlNode* FirstChild(const UNI::String& name);
    OrvTiXmlNode* LastChild(const char* name);
    OrvTiXmlNode* LastChild(const UNI::String& name);
    // A null name means any element.
    OrvTiXmlElement* FirstChildElement(const char* name = nullptr);
    OrvTiXmlElement* FirstChildElement(const UNI::String& name);
    OrvTiXmlNode* IterateChildren(OrvTiXmlNode* previous);
    OrvTiXmlNode* IterateChildren(const char* name, OrvTiXmlNode* previous);
    OrvTiXmlNode* IterateChildren(const UNI::String& name, OrvTiXmlNode* previous);
    OrvTiXmlNode* NextSibling();
    OrvTiXmlNode* PreviousSibling();
    OrvTiXmlElement* NextSiblingElement(const char* name = nullptr);
    OrvTiXmlElement* NextSiblingElement(const UNI::String& name);
    OrvTiXmlNode* Parent();

    // Appends child's own node; child must be free-standing and not a
    // document. Afterwards this wrapper owns child.
    OrvTiXmlNode* LinkEndChild(OrvTiXmlNode* child);
    // The others insert a deep copy of node and return the copy's wrapper.
    OrvTiXmlNode* InsertEndChild(const OrvTiXmlNode& node);
    OrvTiXmlNode* InsertBeforeChild(OrvTiXmlNode* before, const OrvTiXmlNode& node);
    OrvTiXmlNode* InsertAfterChild(OrvTiXmlNode* after, const OrvTiXmlNode& node);
    OrvTiXmlNode* ReplaceChild(OrvTiXmlNode* old, const OrvTiXmlNode& node);
    // Unlinks and deletes child's node and its wrapper; false when child is
    // not a child of this node.
    bool RemoveChild(OrvTiXmlNode* child);

    const char* Value() const;
    UNI::String ValueStr() const;
    void SetValue(const char* text);
    void SetValue(const UNI::String& text);

    void Accept(OrvTiXmlPrinter* printer) const;

    TiXmlNode* GetTiXmlNode() const { return m_node; }

protected:
    // The wrapper of a node reached from here, registered in holder's map (in
    // this wrapper's own map when holder is null, so that it is never lost).
    OrvTiXmlNode* WrapperFor(TiXmlNode* node, OrvTiXmlNode* holder);
    OrvTiXmlElement* ElementWrapperFor(TiXmlNode* node, OrvTiXmlNode* holder);
    // Deletes every registered wrapper.
    void DeleteWrappers();
    // Forgets a deleted subtree: the wrapper registered here and the one that
    // the caller passed (when registered elsewhere).
    void ForgetRemoved(TiXmlNode* removed, OrvTiXmlNode* passed);
    // Same object typed as the view V when this object is one, else a view
    // wrapper over this node registered in this wrapper's own map.
    template <class V>
    V* ViewOfSelf();

    TiXmlNode* m_node = nullptr;
    std::map<TiXmlNode*, OrvTiXmlNode*> m_children;
    bool m_ownsNode = false;
    OrvTiXmlNode* m_owner = nullptr;

    friend class OrvTiXmlDocument;
};

class OrvTiXmlElement : public OrvTiXmlNode {
public:
    explicit OrvTiXmlElement(const UNI::String& name) : OrvTiXmlNode(name, TINYXML_ELEMENT) {}
    ~OrvTiXmlElement() override = default;

    // Null names and texts count as empty texts; nothing happens without an
    // element.
    void SetAttribute(const char* name, const char* text);
    void SetAttribute(const UNI::String& name, const UNI::String& text);
    void SetAttribute(const char* name, int value);
    void SetAttribute(const UNI::String& name, int value);
    // Written as "%g" writes it (six significant digits).
    void SetDoubleAttribute(const char* name, double value);
    void SetDoubleAttribute(const UNI::String& name, double value);
    void RemoveAttribute(const char* name);
    void RemoveAttribute(const UNI::String& name);

    // 0 and the value stored; 1 missing; 2 not a number (or out of the
    // type's range), no node or not an element. The output is written on 0 only.
    int QueryIntAttribute(const char* name, int* out) const;
    int QueryIntAttribute(const UNI::String& name, int* out) const;
    int QueryDoubleAttribute(const char* name, double* out) const;
    int QueryDoubleAttribute(const UNI::String& name, double* out) const;
    int QueryFloatAttribute(const char* name, float* out) const;
    int QueryFloatAttribute(const UNI::String& name, float* out) const;
    // 0 and the text; 1 and an empty output when missing; 2, output untouched,
    // without an element.
    int QueryStringAttribute(const char* name, UNI::String* out) const;
    int QueryStringAttribute(const UNI::String& name, UNI::String* out) const;
    // 0 and the text; 1 when missing and 2 without an element, output
    // untouched in both.
    int QueryStringAttribute(const char* name, std::string* out) const;
    int QueryStringAttribute(const UNI::String& name, std::string* out) const;

    const char* Attribute(const char* name) const;
    const char* Attribute(const UNI::String& name) const;
    // The text or null; the number stored when the attribute reads as one.
    const char* Attribute(const char* name, int* out) const;
    const char* Attribute(const char* name, double* out) const;

    // The text of the first child when it is a text node, else null.
    const char* GetText() const;

private:
    friend class OrvTiXmlNode;
    OrvTiXmlElement(TiXmlNode* node, OrvTiXmlNode* owner) : OrvTiXmlNode(node, owner) {}
    TiXmlElement* LibraryElement() const;
};

class OrvTiXmlText : public OrvTiXmlNode {
public:
    explicit OrvTiXmlText(const UNI::String& text) : OrvTiXmlNode(text, TINYXML_TEXT) {}
    ~OrvTiXmlText() override = default;
    void SetCDATA(bool cdata);

private:
    friend class OrvTiXmlNode;
    OrvTiXmlText(TiXmlNode* node, OrvTiXmlNode* owner) : OrvTiXmlNode(node, owner) {}
};

class OrvTiXmlDeclaration : public OrvTiXmlNode {
public:
    OrvTiXmlDeclaration(const UNI::String& version, const UNI::String& encoding,
                        const UNI::String& standalone)
        : OrvTiXmlNode(version, encoding, standalone) {}
    ~OrvTiXmlDeclaration() override = default;
    const char* Version() const;
    const char* Encoding() const;

private:
    friend class OrvTiXmlNode;
    OrvTiXmlDeclaration(TiXmlNode* node, OrvTiXmlNode* owner) : OrvTiXmlNode(node, owner) {}
};

class OrvTiXmlDocument : public OrvTiXmlNode {
public:
    OrvTiXmlDocument();
    // name is the document's value, the file that LoadFile and SaveFile use.
    explicit OrvTiXmlDocument(const UNI::String& name);
    ~OrvTiXmlDocument() override;

    virtual OrvTiXmlDocument* ToDocument() { return this; }

    // Sets the document's value to path, then loads it.
    bool LoadFile(const char* path, OrvTiXmlEncoding encoding);
    bool LoadFile(const UNI::String& path, OrvTiXmlEncoding encoding);
    // Loads the file named by the document's value, with line ends normalised
    // to line feeds. A missing, empty, unreadable or malformed file leaves the
    // tree and its wrappers as they were; after a malformed one ErrorId tells
    // the parser's complaint.
    bool LoadFile(OrvTiXmlEncoding encoding);
    // Both writers replace the file whole, through a temporary file in the
    // same folder that replaces it only once completely written, and refuse a
    // read-only target or one that is no regular file untouched. On false a
    // file already at the path is left as it was.
    //
    // The library's text, to the file named by the document's value or to
    // path (the value stays as it is).
    [[nodiscard]] bool SaveFile() const;
    [[nodiscard]] bool SaveFile(const UNI::String& path) const;
    // The indented text (four spaces, line feeds).
    [[nodiscard]] bool PrintToOrvFile(const UNI::String& path) const;
    // Deletes every registered wrapper; the XML stays.
    void Flush();
    int ErrorId() const;
    bool Error() const;
    OrvTiXmlElement* RootElement();

private:
    friend class OrvTiXmlNode;
    OrvTiXmlDocument(TiXmlNode* node, OrvTiXmlNode* owner);
    TiXmlDocument* m_document = nullptr;
};

class OrvTiXmlPrinter {
public:
    // Indent of four spaces, line break of one line feed.
    OrvTiXmlPrinter();
    ~OrvTiXmlPrinter();
    OrvTiXmlPrinter(const OrvTiXmlPrinter&) = delete;
    OrvTiXmlPrinter& operator=(const OrvTiXmlPrinter&) = delete;

    // Null counts as empty; both empty give the compact form.
    void SetIndent(const char* indent);
    void SetLineBreak(const char* lineBreak);
    const char* CStr() const;
    size_t Size() const;

private:
    friend class OrvTiXmlNode;
    TiXmlPrinter* m_printer = nullptr;
};
