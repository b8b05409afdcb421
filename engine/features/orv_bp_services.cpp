/*
 * Keeps a port's groups in a map and each group's services in a set, both ordered by capitalised
 * name alone. A lookup by name goes straight through that order, while one by uid or code walks it
 * and takes the first match. A group's own uid and codes come in only through InsertGroup, which
 * has to run before InsertService: the latter creates a missing group with zero codes, and a later
 * InsertGroup then finds the name taken. Local names are attached last, to entries that already
 * exist.
 */
#include "engine/features/orv_bp_services.h"

#include <utility>

#include "engine/foundation/text/orv_localization_manager.h"

namespace Orvane {

namespace {

UNI::String Capitalized(const UNI::String& text) {
    UNI::String out;
    CapitalizeUTF8(text, out);
    return out;
}

// A token with new capitalised names over the old codes; its values are
// not carried over.
BPServiceTokenT Renamed(const BPServiceTokenT& old, const UNI::String& name,
                        const UNI::String& localName) {
    // The name is taken as it is, so callers pass it already capitalised; only the local name is
    // capitalised here.
    BPServiceTokenT token;
    token.name = name;
    token.localName = Capitalized(localName);
    token.uid = old.uid;
    token.tokenType = old.tokenType;
    token.tokenCode = old.tokenCode;
    return token;
}

}  // namespace

// The comparator accepts a plain name, so no token has to be built for the search. Methods that
// change the map search it themselves, as this gives only a const iterator.
OrvBpServices::Groups::const_iterator OrvBpServices::FindGroup(const UNI::String& group) const {
    return mGroups.find(Capitalized(group));
}

bool OrvBpServices::IsGroupEmpty(const UNI::String& group) const {
    UNI::String name;
    // Converts from ISO-8859-1 as well as capitalising, which is why FindGroup is not used here.
    ISOlat1ToUTF8AndCapitalize(group, name);
    const auto found = mGroups.find(name);
    return found == mGroups.end() || found->second.empty();
}

bool OrvBpServices::InsertGroup(const BPServiceTokenT& token) {
    BPServiceTokenT group = token;
    group.name = Capitalized(token.name);
    // On a duplicate name emplace leaves the first group with its services and codes untouched,
    // and the result is false.
    return mGroups.emplace(std::move(group), Services()).second;
}

bool OrvBpServices::SetLocalGroup(const UNI::String& group, const UNI::String& localName) {
    const UNI::String name = Capitalized(group);
    const auto found = mGroups.find(name);
    if (found == mGroups.end()) return false;
    // A map key cannot be changed in place, so the node is taken out, given its new token and put
    // back. Its services travel with it, and as the name equals the old key the insert cannot
    // collide.
    auto node = mGroups.extract(found);
    node.key() = Renamed(node.key(), name, localName);
    mGroups.insert(std::move(node));
    return true;
}

bool OrvBpServices::GetGroupCodes(const UNI::String& group, int32_t& type, int32_t& code) const {
    const auto found = FindGroup(group);
    if (found == mGroups.end()) return false;
    type = found->first.tokenType;
    code = found->first.tokenCode;
    return true;
}

bool OrvBpServices::GetGroupString(int32_t type, int32_t code, UNI::String& name) const {
    for (const auto& [token, services] : mGroups) {
        if (token.tokenType == type && token.tokenCode == code) {
            name = token.name;
            return true;
        }
    }
    return false;
}

bool OrvBpServices::GetGroupString(uint16_t uid, UNI::String& name) const {
    for (const auto& [token, services] : mGroups) {
        // A uid of 0 matches the first group that has none.
        if (token.uid == uid) {
            name = token.name;
            return true;
        }
    }
    return false;
}

bool OrvBpServices::GetGroupString(UNI::String& name) const {
    const UNI::String wanted = Capitalized(name);
    for (const auto& [token, services] : mGroups) {
        // Both names are tested in one pass, so a group earlier in name order wins by its local
        // name even when a later group has the wanted text as its own name.
        if (token.localName == wanted || token.name == wanted) {
            name = token.name;
            return true;
        }
    }
    return false;
}

bool OrvBpServices::GetGroups(std::vector<UNI::String>& names) const {
    for (const auto& [token, services] : mGroups) names.push_back(token.name);
    return !names.empty();
}

bool OrvBpServices::InsertService(const UNI::String& group, const BPServiceTokenT& token) {
    BPServiceTokenT groupToken;
    groupToken.name = Capitalized(group);
    // try_emplace leaves an existing group's token and services alone; either way the iterator
    // points at the group to fill.
    auto where = mGroups.try_emplace(std::move(groupToken)).first;
    BPServiceTokenT service = token;
    service.name = Capitalized(token.name);
    where->second.insert(std::move(service));
    return true;
}

bool OrvBpServices::SetLocalService(const UNI::String& group, const UNI::String& service,
                                    const UNI::String& localName) {
    auto found = mGroups.find(Capitalized(group));
    if (found == mGroups.end()) return false;
    const UNI::String name = Capitalized(service);
    const auto token = found->second.find(name);
    if (token == found->second.end()) return false;
    // Set elements are const, so the token is replaced through its extracted node; the unchanged
    // name keeps its place in the order.
    auto node = found->second.extract(token);
    node.value() = Renamed(node.value(), name, localName);
    found->second.insert(std::move(node));
    return true;
}

bool OrvBpServices::IsServicePresent(const UNI::String& group, uint16_t uid) const {
    const auto found = FindGroup(group);
    if (found == mGroups.end()) return false;
    for (const BPServiceTokenT& service : found->second)
        if (service.uid == uid) return true;
    return false;
}

bool OrvBpServices::GetServiceCodes(const UNI::String& group, const UNI::String& service,
                                    int32_t& type, int32_t& code) const {
    const auto found = FindGroup(group);
    if (found == mGroups.end()) return false;
    const auto token = found->second.find(Capitalized(service));
    if (token == found->second.end()) return false;
    // Written only once both group and service are found; on false the caller's values stay as
    // they were.
    type = token->tokenType;
    code = token->tokenCode;
    return true;
}

bool OrvBpServices::GetServiceString(const UNI::String& group, uint16_t uid,
                                     UNI::String& text) const {
    const auto found = FindGroup(group);
    if (found == mGroups.end()) return false;
    for (const BPServiceTokenT& service : found->second) {
        if (service.uid == uid) {
            text = service.localName.empty() ? service.name : service.localName;
            return true;
        }
    }
    return false;
}

bool OrvBpServices::GetServices(const UNI::String& group, std::vector<UNI::String>& names) const {
    // Emptied before the lookup, so an unknown group leaves no names from an earlier call.
    names.clear();
    const auto found = FindGroup(group);
    if (found == mGroups.end()) return false;
    for (const BPServiceTokenT& service : found->second) names.push_back(service.name);
    return !names.empty();
}

bool OrvBpServices::GetServiceUIDs(const UNI::String& group, std::vector<uint16_t>& uids) const {
    uids.clear();
    // Nothing is merged across groups: with uids 0 and 5 in one group and 5 in another, an empty
    // name gives 5, 5, while naming the first group gives its 0 and 5.
    if (group.empty()) {
        for (const auto& [token, services] : mGroups)
            for (const BPServiceTokenT& service : services)
                if (service.uid != 0) uids.push_back(service.uid);
        return !uids.empty();
    }
    const auto found = FindGroup(group);
    if (found == mGroups.end()) return false;
    for (const BPServiceTokenT& service : found->second) uids.push_back(service.uid);
    return !uids.empty();
}

}  // namespace Orvane
