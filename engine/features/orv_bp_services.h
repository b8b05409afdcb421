#pragma once
// The services of one port as its details keep them: service groups (fuel,
// repair, hook-ups ...) and under each group the group's services. Names are
// stored capitalised and every lookup capitalises its argument first, so
// "fuel", "FUEL" and "Fuel" name the same group. Not thread-safe: one port's
// details own one container.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

struct BPServiceTokenT {
    UNI::String name;       // as read from the port-services data, capitalised
    UNI::String localName;  // in the user's language, capitalised; empty until set
    uint16_t uid = 0;       // service code of the port-services catalogue; 0 none
    int32_t tokenType = 0;  // the port-services token naming the group or service
    int32_t tokenCode = 0;
    std::vector<uint32_t> values;
};

class OrvBpServices {
public:
    OrvBpServices() = default;

    bool IsEmpty() const { return mGroups.empty(); }
    // True when the group is missing or has no service. The name is read as
    // ISO-8859-1.
    bool IsGroupEmpty(const UNI::String& group) const;
    // False when a group of that name exists.
    bool InsertGroup(const BPServiceTokenT& token);
    // Keeps the group's services; the token's values are dropped.
    bool SetLocalGroup(const UNI::String& group, const UNI::String& localName);
    bool GetGroupCodes(const UNI::String& group, int32_t& type, int32_t& code) const;
    // The name of the first group, in name order, that matches.
    bool GetGroupString(int32_t type, int32_t code, UNI::String& name) const;
    bool GetGroupString(uint16_t uid, UNI::String& name) const;
    // Replaces a group's name or local name (any case) by the group's name.
    bool GetGroupString(UNI::String& name) const;
    // Appends; true when the vector is not empty afterwards.
    bool GetGroups(std::vector<UNI::String>& names) const;

    // Creates a missing group with a bare token; a service already there
    // stays as it is. Always true.
    bool InsertService(const UNI::String& group, const BPServiceTokenT& token);
    bool SetLocalService(const UNI::String& group, const UNI::String& service,
                         const UNI::String& localName);
    bool IsServicePresent(const UNI::String& group, uint16_t uid) const;
    bool GetServiceCodes(const UNI::String& group, const UNI::String& service, int32_t& type,
                         int32_t& code) const;
    // The local name of the group's first service with the uid, else its name.
    bool GetServiceString(const UNI::String& group, uint16_t uid, UNI::String& text) const;
    // These two empty the vector first.
    bool GetServices(const UNI::String& group, std::vector<UNI::String>& names) const;
    // With an empty group: the non-zero uids of every service of every group;
    // with a group: all of its uids, zero included.
    bool GetServiceUIDs(const UNI::String& group, std::vector<uint16_t>& uids) const;

private:
    // Tokens order by name alone; a name looks a token up directly.
    struct ByName {
        using is_transparent = void;
        bool operator()(const BPServiceTokenT& a, const BPServiceTokenT& b) const {
            return a.name < b.name;
        }
        bool operator()(const BPServiceTokenT& a, const UNI::String& b) const { return a.name < b; }
        bool operator()(const UNI::String& a, const BPServiceTokenT& b) const { return a < b.name; }
    };
    using Services = std::set<BPServiceTokenT, ByName>;
    using Groups = std::map<BPServiceTokenT, Services, ByName>;

    Groups::const_iterator FindGroup(const UNI::String& group) const;

    Groups mGroups;
};

}  // namespace Orvane
