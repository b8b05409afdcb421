#pragma once
// User-generated content as the chart layers read it: records of objects
// that users created, deleted or modified, each at a position with its
// object data, walked by area under the manager's mutex. The tiles, the
// catalogue, uploads and downloads come with the community subsystem; until
// then the manager holds the records given to it and is absent
// (OrvUGCChart::GetManager is null) unless one is installed.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvFeatureInfo;
struct PltkObjDescr;

// Status of a record: 0 invalid, 1 created ("create"), 2 deleted ("delete"),
// 4 modified ("modify"); walks take a mask of them (7 all).
enum UgcStatus : int { kUgcInvalid = 0, kUgcCreate = 1, kUgcDelete = 2, kUgcModify = 4 };
// Which object codes a walk passes: 255 every record; otherwise bit 1 codes
// 1-213 and 215-257, bit 4 code 214, bits 8 and 16 codes 258-267.
using ChartDataFilter = int;
// 1 a marina record of the partner, 0 otherwise.
using PartnerCode = int;

// One object of a record: its code (chart library numbering), the offset of
// its icon from the record's position (first object only) and attributes.
class OrvUGCData {
public:
    // Attribute kinds.
    static constexpr int kEnum = 1;
    static constexpr int kInteger = 2;
    static constexpr int kText = 4;
    // A list of numbers (selected services, several categories of service);
    // GetAttribute's number is its first value, 0 for an empty list.
    static constexpr int kList = 8;

    // A slave's state in its record: 1 present, 2 removed by the community.
    static constexpr int kSlavePresent = 1;
    static constexpr int kSlaveRemoved = 2;

    int objectCode = 0;
    int slaveStatus = kSlavePresent;
    int32_t iconDx = 0;
    int32_t iconDy = 0;

    void SetAttribute(int code, uint16_t value, int kind = kEnum);
    void SetAttribute(int code, const UNI::String& text);
    void SetAttribute(int code, const std::vector<uint16_t>& values);
    // The attribute's kind (kText for a text), 0 when absent.
    int GetAttribute(int code, uint16_t& value, UNI::String& text) const;
    // False when the attribute is absent or no list.
    bool GetAttribute(int code, std::vector<uint16_t>& values) const;
    // Code and kind of every attribute, in code order.
    std::vector<std::pair<int, int>> GetAttributeCodes() const;
    // One description item per attribute, in code order; `held`, when
    // given, collects their codes.
    void AddDescriptionItems(PltkObjDescr& description, std::set<int>* held) const;

private:
    struct Value {
        int kind = 0;
        uint16_t number = 0;
        UNI::String text;
        std::vector<uint16_t> list;
    };
    std::map<int, Value> mAttributes;
};

// What a changed record is matched against: a chart object's position, a
// code and an extra value.
struct UgcLinkKey {
    int32_t x = 0;
    int32_t y = 0;
    int code = 0;
    int extra = 0;
};

class OrvUGCRecord {
public:
    UgcStatus status = kUgcInvalid;
    int32_t x = 0;  // map metres
    int32_t y = 0;
    std::vector<OrvUGCData> objects;
    bool partner = false;  // written by the partner the catalogue names
    // What the record says of itself: its text, when it was written (unset
    // when `hasDate` is false), the rating byte (tenths; negative: none) and
    // the counts of ratings and reviews.
    UNI::String text;
    Velmarsh::UTL::DateTime dateTime;
    bool hasDate = false;
    int8_t rating = -1;
    int ratingsCount = 0;
    int reviewsCount = 0;

    int FirstCode() const { return objects.empty() ? 0 : objects.front().objectCode; }
    PartnerCode GetPartnerCode() const;
    // Fills position, category id and name (OBJNAM) of a created record.
    bool CreateFeature(int handle, OrvFeatureInfo& info) const;
    // Applies the record to the feature: its community status, and for a
    // created record its position, category id and name as CreateFeature.
    void InitializeFeature(OrvFeatureInfo& info) const;
    // True when the record changes the feature of that information (same
    // position in whole metres).
    bool LinkToFeature(int handle, OrvFeatureInfo& info) const;
    // True when the record changes the chart object of the key: same position
    // and the key's code is the record's object code.
    bool IsLinkedFeature(const UgcLinkKey& key) const;
    // One description per object: its object item and attribute items.
    bool LoadDescription(std::vector<PltkObjDescr>& out, bool all) const;
};

// Called for each record of a walk; false stops the walk.
using UgcRecordProc = bool (*)(const OrvUGCRecord& record, int handle, void* user);

class OrvUGCManager {
public:
    // Walks, under the manager's mutex, the records in the area (corners in
    // map metres, edges included) whose status has a bit in the mask and
    // whose object code passes the filter; stops when the callback returns
    // false. True.
    bool ProcessRecordsLoop(int32_t x0, int32_t y0, int32_t x1, int32_t y1, UgcRecordProc proc,
                            void* user, bool all, ChartDataFilter filter, int statusMask,
                            const UNI::String& name);
    static bool PassesFilter(int objectCode, ChartDataFilter filter);
    // Calls `proc` once, under the manager's mutex, for the record of that
    // handle (its record number); false when there is none.
    bool ProcessRecord(int64_t handle, UgcRecordProc proc, void* user);

    // Test hooks (community test-support library): records in memory.
    void AddRecordForTests(const OrvUGCRecord& record);
    void ClearRecordsForTests();

private:
    std::mutex mMutex;
    std::vector<OrvUGCRecord> mRecords;
};

// The community catalogue's facts the chart layers ask.
class OrvUGCcatalog {
public:
    // Whether the category may be shown on billboards (none until the
    // catalogue is loaded).
    static bool GetBilboardUgcAllowed(int objectCode);
    static void SetBilboardUgcAllowedForTests(int objectCode, bool allowed);
    // The category id of a cell of the catalogue's editor table; 0 outside
    // it (the table comes with the community catalogue: none until then).
    static int GetCategoryID(int row, int column);
    // Selectable features of category 2, ports, huts and resorts. Points of
    // interest join by their service category once the catalogue is loaded.
    static bool IsObjectAllowedForReview(const OrvFeatureInfo& info);
    // The default attribute sets of a new object of a catalogue category
    // and sub-category, appended to `sets`; false when the catalogue has
    // none (none until the catalogue is loaded).
    static bool LoadAttributes(int category, int subCategory, std::vector<OrvUGCData>& sets);
    // The defaults of a slave set given one attribute value of it (a
    // light's colour, a topmark's category); none until the catalogue is
    // loaded.
    static void LoadSlaveAttributes(int attribute, int value, OrvUGCData& set);
    static void ClearForTests();
};

// The walk callback that creates one feature information.
class OrvUGCCallback {
public:
    struct CreateData {
        OrvFeatureInfo* info = nullptr;
        bool created = false;
    };
    // Creates the record's feature into data->info; false (stop) once created.
    static bool CreateFeature(const OrvUGCRecord& record, int handle, void* data);

    // Data of InitializeFeature: the feature the record is applied to, the
    // record's sets copied out, and whether the record was met.
    struct InitializeData {
        OrvFeatureInfo* info = nullptr;
        std::vector<OrvUGCData>* data = nullptr;
        bool found = false;
    };
    static bool InitializeFeature(const OrvUGCRecord& record, int handle, void* data);
    // Copies the record's sets (master first) into the std::vector<OrvUGCData>
    // given as data; continues.
    static bool CopyData(const OrvUGCRecord& record, int handle, void* data);

    struct InfoData {
        UNI::String text;
        Velmarsh::UTL::DateTime dateTime;
        bool hasDate = false;
        float rating = -1.0f;
        int ratingsCount = 0;
        int reviewsCount = 0;
        bool filled = false;
    };
    static bool GetInfo(const OrvUGCRecord& record, int handle, void* data);
};

}  // namespace Orvane
