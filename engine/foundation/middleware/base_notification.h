#pragma once
// The JSON-backed message a middleware controller hands its listeners. The
// sender builds it on its stack with FromJson; listeners read top-level
// members by key. No lock: one thread uses an object at a time.

#include <map>
#include <string>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Json {
class Value;
}

class BaseNotification {
public:
    // One node of a JSON object tree: an object member becomes a node with
    // children, any other value (scalar or array) a leaf holding its compact
    // JSON text.
    class JsonNode {
    public:
        // Byte-wise over the whole name, zero bytes included.
        struct NameOrder {
            bool operator()(const UNI::String& a, const UNI::String& b) const;
        };

        JsonNode() = default;
        JsonNode(const JsonNode&) = default;
        JsonNode(JsonNode&&) = default;
        JsonNode& operator=(const JsonNode&) = default;
        JsonNode& operator=(JsonNode&&) = default;
        virtual ~JsonNode() = default;

        // Loads a text: an object adds its members as children (a name already
        // present keeps its child); anything else makes this node a leaf. A
        // text that does not parse changes nothing.
        void FromJson(const std::string& text);
        // The node as styled JSON text; a leaf gives its own text.
        std::string ToJson() const;
        bool ContainsKey(const UNI::String& key) const;
        // Reads a top-level member converted by JsonCpp's rules; false, with
        // the result unchanged, when the member is missing or does not
        // convert.
        bool GetValueForKey(const UNI::String& key, double& result) const;
        bool GetValueForKey(const UNI::String& key, int& result) const;
        bool GetValueForKey(const UNI::String& key, unsigned int& result) const;
        bool GetValueForKey(const UNI::String& key, bool& result) const;
        bool GetValueForKey(const UNI::String& key, UNI::String& result) const;

        std::map<UNI::String, JsonNode, NameOrder> children;
        // A leaf's compact JSON text with its line feed; empty otherwise.
        UNI::String value;
        bool leaf = false;

    private:
        void Load(const Json::Value& json);
        void Build(Json::Value& out) const;
        // The member's JSON value, or false when there is no such member.
        bool MemberJson(const UNI::String& key, Json::Value& out) const;
    };

    BaseNotification() = default;
    virtual ~BaseNotification() = default;

    virtual UNI::String ToJson() const;
    virtual void FromJson(const UNI::String& text);
    virtual bool ContainsKey(const UNI::String& key) const;
    virtual bool GetValueForKey(const UNI::String& key, double& result) const;
    virtual bool GetValueForKey(const UNI::String& key, int& result) const;
    virtual bool GetValueForKey(const UNI::String& key, unsigned int& result) const;
    virtual bool GetValueForKey(const UNI::String& key, bool& result) const;
    virtual bool GetValueForKey(const UNI::String& key, UNI::String& result) const;
    // Notifications hold no lists of values: false, the vector unchanged.
    virtual bool GetValuesForKey(const UNI::String& key, std::vector<UNI::String>& result) const;

    // The same operations without virtual dispatch.
    UNI::String ToJsonPrivate() const;
    void FromJsonPrivate(const UNI::String& text);
    bool ContainsKeyPrivate(const UNI::String& key) const;
    bool GetValueForKeyPrivate(const UNI::String& key, double& result) const;
    bool GetValueForKeyPrivate(const UNI::String& key, int& result) const;
    bool GetValueForKeyPrivate(const UNI::String& key, unsigned int& result) const;
    bool GetValueForKeyPrivate(const UNI::String& key, bool& result) const;
    bool GetValueForKeyPrivate(const UNI::String& key, UNI::String& result) const;
    bool GetValuesForKeyPrivate(const UNI::String& key, std::vector<UNI::String>& result) const;

protected:
    JsonNode m_root;
};
