/*
 * Exercises the volume list through its public and owner operations, checking both the stored
 * records and the announcements they cause. Most tests share a fixture whose recorder is
 * registered as a status callback, so a test can compare the exact sequence of (name, reason)
 * pairs with what it did. Handler requests are tested against a fake handler with adjustable
 * answers, and the real file-system handler against a mounted partition. The list outlives each
 * test because power-up takes effect once per process, so every fixture has to remove the volumes
 * it added.
 */
#include "engine/storage/esm/esm_mngr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/os/tsk.h"
#include "engine/storage/esm/esm.h"
#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"

namespace {

// Holds the name as its own string because the payload is valid only during the callback. The
// defaulted comparison lets whole vectors of announcements be checked at once.
struct Announcement {
    std::string name;
    uint32_t reason;
    bool operator==(const Announcement&) const = default;
};

// The context pointer carries the recorder itself, which lets a static function serve as the plain
// callback pointer while each recorder keeps a separate record.
struct Recorder {
    std::vector<Announcement> seen;
    static void on_status(void* payload, void* context) {
        const auto* info = static_cast<const ESM_vol_notification_info_type*>(payload);
        static_cast<Recorder*>(context)->seen.push_back({info->name, info->reason});
    }
};

// Returns the names in slot order, so comparing the result checks placement as well as presence.
// The strings are copied before the list is freed.
std::vector<std::string> listed_names() {
    ESM_vol_list_type list{};
    ESM_list_vols(&list);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.count; ++i) names.emplace_back(list.vols[i].name);
    ESM_vol_list_free(&list);
    return names;
}

// The list is process-wide: each test starts and ends with it empty and with
// its own recorder registered.
class EsmTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tasks are powered up first because ESM_pwrp initialises a task semaphore.
        TSK_pwrp();
        ESM_pwrp();
        // Stops the test at once if an earlier one left a volume behind, since slot order and
        // announcements would then differ from what is expected.
        ASSERT_TRUE(listed_names().empty());
        ASSERT_TRUE(ESM_vol_status_register(Recorder::on_status, &recorder_));
    }
    void TearDown() override {
        // Unregistering first keeps the clean-up removals out of the recorder and ensures the list
        // holds no pointer to it once the fixture is gone. The loop walks a snapshot of names, so
        // removing volumes does not disturb it.
        ESM_vol_status_unregister(Recorder::on_status, &recorder_);
        for (const std::string& name : listed_names()) esm_mngr_vol_remove(name.c_str(), 0);
    }
    Recorder recorder_;
};

TEST_F(EsmTest, AddPathVolume_StoresALocalVolumeWithTheInvalidMedium) {
    // Type, medium, slot and tag get different values, so two fields swapped on the way into the
    // record would show below.
    ASSERT_EQ(ESM_add_ufs_path_volume("/maps", 1, 2, 7, 99, 0), ESM_RSLT_SUCCESS);
    ESM_vol_info_type info{};
    ASSERT_EQ(ESM_vol_info_get("/maps", &info), ESM_RSLT_SUCCESS);
    EXPECT_STREQ(info.name, "/maps");
    EXPECT_EQ(info.status, 0u);
    EXPECT_EQ(info.reason, ESM_REASON_UFS_PATH);
    EXPECT_EQ(info.type, 1u);
    EXPECT_EQ(info.medium, 2u);
    EXPECT_EQ(
        std::memcmp(&info.medium_info, esm_get_invalid_medium_info(), sizeof info.medium_info), 0);
    EXPECT_EQ(info.unit, ESM_UNIT_LOCAL);
    EXPECT_EQ(info.slot, 7u);
    EXPECT_EQ(info.tag, 99u);
    EXPECT_TRUE(ESM_vol_is_local(&info));
    // Freeing gives back the cleared record, whose type, medium and status are the "any" values
    // rather than zeros.
    ESM_vol_info_free(&info);
    EXPECT_EQ(info.name, nullptr);
    EXPECT_EQ(info.status, ESM_VOL_STATUS_ANY);
    EXPECT_EQ(info.type, ESM_VOL_TYPE_ANY);
    EXPECT_EQ(info.medium, ESM_VOL_MEDIUM_ANY);
    EXPECT_EQ(ESM_vol_info_get("/maps", nullptr), ESM_RSLT_SUCCESS);
    // One entry in total: the queries above announced nothing.
    EXPECT_EQ(recorder_.seen, (std::vector<Announcement>{{"/maps", ESM_REASON_UFS_PATH}}));
}

TEST_F(EsmTest, AddPathVolume_KnownNameReturns2AndChangesNothing) {
    const ESM_medium_info_type medium{42, 1, {0, 0, 0}};
    // Unit 5, status 9, reason 11 and medium 42 all differ from what a path volume would store, so
    // a partial overwrite by the refused add would be noticed.
    ASSERT_EQ(esm_mngr_vol_add("/maps", 0, 0, &medium, 5, 1, 2, 9, 11, nullptr), ESM_RSLT_SUCCESS);
    // Drops the announcement of the first add, so that an empty recorder at the end proves the
    // refused one stayed silent.
    recorder_.seen.clear();
    EXPECT_EQ(ESM_add_ufs_path_volume("/maps", 1, 2, 3, 4, 0), ESM_RSLT_EXISTS);
    ESM_vol_info_type info{};
    ASSERT_EQ(ESM_vol_info_get("/maps", &info), ESM_RSLT_SUCCESS);
    EXPECT_EQ(info.status, 9u);
    EXPECT_EQ(info.reason, 11u);
    EXPECT_EQ(info.unit, 5);
    EXPECT_EQ(info.medium_info.id, 42u);
    EXPECT_FALSE(ESM_vol_is_local(&info));
    ESM_vol_info_free(&info);
    EXPECT_TRUE(recorder_.seen.empty());
    EXPECT_FALSE(ESM_vol_is_local(nullptr));
}

// "/a" is stored again with status 5 and must stay ahead of "/b"; taking a new slot would move it
// behind or list it twice.
TEST_F(EsmTest, MngrAdd_SameNameReplacesTheRecordInItsSlot) {
    ASSERT_EQ(ESM_add_ufs_path_volume("/a", 0, 0, 0, 0, 0), ESM_RSLT_SUCCESS);
    ASSERT_EQ(ESM_add_ufs_path_volume("/b", 0, 0, 0, 0, 0), ESM_RSLT_SUCCESS);
    ASSERT_EQ(esm_mngr_vol_add("/a", 1, 1, nullptr, ESM_UNIT_LOCAL, 0, 0, 5, 6, nullptr),
              ESM_RSLT_SUCCESS);
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"/a", "/b"}));
    uint32_t status = 0;
    EXPECT_EQ(ESM_vol_status_get("/a", &status), ESM_RSLT_SUCCESS);
    EXPECT_EQ(status, 5u);
    EXPECT_EQ(esm_mngr_vol_add(nullptr, 1, 1, nullptr, ESM_UNIT_LOCAL, 0, 0, 5, 6, nullptr),
              ESM_RSLT_FAILURE);
}

TEST_F(EsmTest, RemovePathVolume_MissingVolumeReturns0AndAnnouncesNothing) {
    EXPECT_EQ(ESM_remove_ufs_path_volume("/nowhere"), ESM_RSLT_SUCCESS);
    // The path variant above hides the missing volume by returning 0, while the manager's own
    // removal reports 1.
    EXPECT_EQ(esm_mngr_vol_remove("/nowhere", 3), ESM_RSLT_NOT_FOUND);
    EXPECT_TRUE(recorder_.seen.empty());

    ASSERT_EQ(ESM_add_ufs_path_volume("/maps", 0, 0, 0, 0, 0), ESM_RSLT_SUCCESS);
    EXPECT_EQ(ESM_remove_ufs_path_volume("/maps"), ESM_RSLT_SUCCESS);
    // Adding and removing a path volume use the same reason, so the two announcements are
    // identical and a listener has to query the volume to tell them apart.
    EXPECT_EQ(recorder_.seen, (std::vector<Announcement>{{"/maps", ESM_REASON_UFS_PATH},
                                                         {"/maps", ESM_REASON_UFS_PATH}}));
    ESM_vol_info_type info{};
    // Status 0 would mean available; the check for 2 below shows that a failed lookup overwrites
    // what the record held.
    info.status = 0;
    EXPECT_EQ(ESM_vol_info_get("/maps", &info), ESM_RSLT_NOT_FOUND);
    EXPECT_EQ(info.name, nullptr);
    EXPECT_EQ(info.status, ESM_VOL_STATUS_ANY);
    EXPECT_EQ(ESM_vol_status_get("/maps", nullptr), ESM_RSLT_NOT_FOUND);
}

// Removing "/b" frees the middle slot and "/d" takes it, which puts "/d" before the older "/c".
TEST_F(EsmTest, List_ReusesFreedSlotsSoOrderIsSlotOrder) {
    for (const char* name : {"/a", "/b", "/c"})
        ASSERT_EQ(ESM_add_ufs_path_volume(name, 0, 0, 0, 0, 0), 0u);
    ASSERT_EQ(ESM_remove_ufs_path_volume("/b"), 0u);
    ASSERT_EQ(ESM_add_ufs_path_volume("/d", 0, 0, 0, 0, 0), 0u);
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"/a", "/d", "/c"}));
}

// 25 volumes are more than two growth steps of 10, so records stored early have to survive the
// array growing, and their order with them.
TEST_F(EsmTest, List_GrowsPastItsFirstTenSlots) {
    std::vector<std::string> expected;
    for (int i = 0; i < 25; ++i) {
        expected.push_back("/vol" + std::to_string(i));
        ASSERT_EQ(ESM_add_ufs_path_volume(expected.back().c_str(), 0, 0, 0, 0, 0), 0u);
    }
    EXPECT_EQ(listed_names(), expected);
    ESM_vol_list_type list{};
    ESM_list_vols(&list);
    ASSERT_EQ(list.count, 25u);
    EXPECT_EQ(list.vols[24].reason, ESM_REASON_UFS_PATH);
    ESM_vol_list_free(&list);
    // The freed list is reset to empty, so no stale pointer remains in it.
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.vols, nullptr);
}

TEST_F(EsmTest, ChangeStatus_AnnouncesOnlyRealChanges) {
    const ESM_medium_info_type medium{7, 1, {0, 0, 0}};
    ASSERT_EQ(esm_mngr_vol_add("/v", 0, 0, &medium, ESM_UNIT_LOCAL, 0, 10, 1, 0, nullptr), 0u);
    recorder_.seen.clear();

    struct Case {
        const char* what;
        ESM_medium_info_type medium;
        uint32_t tag;
        uint32_t status;
        uint32_t reason;
        bool announced;
    };
    // The rows build on one another. The volume starts with medium 7/1, tag 10 and status 1; row
    // three moves the tag to 11, and later rows repeat 11 so that only their own field differs.
    // Reordering them would change which ones announce.
    const Case kCases[] = {
        {"repeat of everything", {7, 1, {0, 0, 0}}, 10, 1, 20, false},
        {"only reserved medium bytes differ", {7, 1, {9, 9, 9}}, 10, 1, 21, false},
        {"tag alone", {7, 1, {0, 0, 0}}, 11, 1, 22, true},
        {"medium flag", {7, 0, {0, 0, 0}}, 11, 1, 23, true},
        {"medium identifier", {8, 0, {0, 0, 0}}, 11, 1, 24, true},
        {"status", {8, 0, {0, 0, 0}}, 11, 0, 25, true},
    };
    for (const Case& c : kCases) {
        // Each row is judged on its own announcement, so the previous one is dropped first.
        recorder_.seen.clear();
        EXPECT_EQ(esm_mngr_vol_change_status("/v", &c.medium, c.tag, c.status, c.reason), 0u)
            << c.what;
        const std::vector<Announcement> expected =
            c.announced ? std::vector<Announcement>{{"/v", c.reason}} : std::vector<Announcement>{};
        EXPECT_EQ(recorder_.seen, expected) << c.what;
    }
    ESM_vol_info_type info{};
    ASSERT_EQ(ESM_vol_info_get("/v", &info), 0u);
    EXPECT_EQ(info.status, 0u);
    EXPECT_EQ(info.reason, 25u);  // the reason is stored with a status change only
    EXPECT_EQ(info.medium_info.id, 8u);
    EXPECT_EQ(info.tag, 11u);
    ESM_vol_info_free(&info);
    EXPECT_EQ(esm_mngr_vol_change_status("/nowhere", &medium, 0, 0, 0), ESM_RSLT_NOT_FOUND);
}

TEST_F(EsmTest, FindAndAvailable_MatchTypeMediumSlotAndStatus) {
    // "/data" is in slot 1 with status 5, "/map" in slot 0 with status 0, so only "/map" counts as
    // available.
    ASSERT_EQ(ESM_add_ufs_path_volume("/data", 0, 0, 1, 0, 5), 0u);
    ASSERT_EQ(ESM_add_ufs_path_volume("/map", 2, 2, 0, 0, 0), 0u);

    struct FindCase {
        uint32_t type, medium;
        uint16_t slot;
        uint32_t status;
        const char* expected;  // null: none
    };
    // "/data" is found by its exact status 5 and by the "any" status 2, but not by 0. "/map" is
    // missed when slot 1 is asked for, although type, medium and status agree.
    const FindCase kFind[] = {
        {0, 0, 1, 5, "/data"}, {0, 0, 1, ESM_VOL_STATUS_ANY, "/data"},
        {0, 0, 1, 0, nullptr}, {2, 2, 0, 0, "/map"},
        {2, 2, 1, 0, nullptr}, {ESM_VOL_TYPE_ANY, ESM_VOL_MEDIUM_ANY, 0, 2, nullptr},
    };
    for (const FindCase& c : kFind) {
        char* found = ESM_vol_find(nullptr, c.type, c.medium, c.slot, c.status);
        if (c.expected == nullptr) {
            EXPECT_EQ(found, nullptr)
                << c.type << "/" << c.medium << "/" << c.slot << "/" << c.status;
        } else {
            EXPECT_STREQ(found, c.expected);
        }
        // Runs for the rows without a match too, where freeing null does nothing.
        std::free(found);
    }

    struct AvailableCase {
        uint32_t type, medium;
        bool expected;
    };
    // Type 0 fails because its only volume, "/data", has status 5. The pair 2 and 0 fails because
    // "/map", the only volume of type 2, has medium 2.
    const AvailableCase kAvailable[] = {
        {ESM_VOL_TYPE_ANY, ESM_VOL_MEDIUM_ANY, true},
        {2, ESM_VOL_MEDIUM_ANY, true},
        {ESM_VOL_TYPE_ANY, 2, true},
        {0, ESM_VOL_MEDIUM_ANY, false},
        {2, 0, false},
    };
    for (const AvailableCase& c : kAvailable) {
        EXPECT_EQ(ESM_vol_available(c.type, c.medium), c.expected) << c.type << "/" << c.medium;
    }
    // The null medium and tag 0 equal what "/map" already holds, so only its status changes, from
    // 0 to 1. With "/data" at 5, no volume is available any more.
    ASSERT_EQ(esm_mngr_vol_change_status("/map", nullptr, 0, 1, 0), 0u);
    EXPECT_FALSE(ESM_vol_available(ESM_VOL_TYPE_ANY, ESM_VOL_MEDIUM_ANY));
}

TEST_F(EsmTest, NullName_MatchesNoVolumeAndNeverAFreeSlot) {
    ASSERT_EQ(ESM_add_ufs_path_volume("/gone", 0, 0, 0, 0, 0), 0u);
    ASSERT_EQ(ESM_remove_ufs_path_volume("/gone"), 0u);  // leaves a free slot
    recorder_.seen.clear();
    EXPECT_EQ(esm_mngr_vol_change_status(nullptr, nullptr, 0, 0, 0), ESM_RSLT_NOT_FOUND);
    EXPECT_FALSE(ESM_vol_available(ESM_VOL_TYPE_ANY, ESM_VOL_MEDIUM_ANY));
    EXPECT_EQ(ESM_vol_status_get(nullptr, nullptr), ESM_RSLT_NOT_FOUND);
    EXPECT_EQ(ESM_vol_info_get(nullptr, nullptr), ESM_RSLT_NOT_FOUND);
    EXPECT_EQ(esm_mngr_vol_remove(nullptr, 0), ESM_RSLT_NOT_FOUND);
    EXPECT_EQ(ESM_add_ufs_path_volume(nullptr, 0, 0, 0, 0, 0), ESM_RSLT_FAILURE);
    // A cleared slot holds type 4, medium 3, slot 0 and status 2, exactly the values asked for
    // here. Only the check for a name keeps the search from returning it.
    EXPECT_EQ(ESM_vol_find(nullptr, ESM_VOL_TYPE_ANY, ESM_VOL_MEDIUM_ANY, 0, ESM_VOL_STATUS_ANY),
              nullptr);
    EXPECT_TRUE(recorder_.seen.empty());
}

TEST_F(EsmTest, LongName_IsStoredAndListedButNeverAnnounced) {
    const std::string exact(ESM_VOL_NAME_MAX, 'x');
    // One byte over the limit: the slash plus 200 characters make 201, while `exact` has just the
    // 200 that a payload can carry.
    const std::string longer = "/" + std::string(ESM_VOL_NAME_MAX, 'y');
    ASSERT_EQ(ESM_add_ufs_path_volume(exact.c_str(), 0, 0, 0, 0, 0), 0u);
    ASSERT_EQ(ESM_add_ufs_path_volume(longer.c_str(), 0, 0, 0, 0, 0), 0u);
    ASSERT_EQ(esm_mngr_vol_change_status(longer.c_str(), nullptr, 1, 0, 0), 0u);
    ASSERT_EQ(ESM_remove_ufs_path_volume(longer.c_str()), 0u);
    ASSERT_EQ(ESM_add_ufs_path_volume(longer.c_str(), 0, 0, 0, 0, 0), 0u);
    EXPECT_EQ(listed_names(), (std::vector<std::string>{exact, longer}));
    // Four changes of the longer name, two additions, a tag change and a removal, leave no trace;
    // the single entry belongs to the name of 200 bytes.
    EXPECT_EQ(recorder_.seen, (std::vector<Announcement>{{exact, ESM_REASON_UFS_PATH}}));
}

// "/maps/a" is added first and so wins for paths below it. "/maps/b" does not start with it and
// falls through to "/maps".
TEST_F(EsmTest, PathGet_FindsTheFirstVolumeThatPrefixesThePath) {
    ASSERT_EQ(ESM_add_ufs_path_volume("/maps/a", 0, 0, 0, 0, 0), 0u);
    ASSERT_EQ(ESM_add_ufs_path_volume("/maps", 0, 0, 0, 0, 0), 0u);
    char* name = nullptr;
    ASSERT_EQ(ESM_vol_path_get("/maps/a/chart.img", &name), ESM_RSLT_SUCCESS);
    EXPECT_STREQ(name, "/maps/a");
    std::free(name);
    ASSERT_EQ(ESM_vol_path_get("/maps/b", &name), ESM_RSLT_SUCCESS);
    EXPECT_STREQ(name, "/maps");
    std::free(name);
    // "/other/maps" contains a volume name, but not at its start. `name` still holds the freed
    // pointer here, so the null check after it shows that the call resets the output.
    EXPECT_EQ(ESM_vol_path_get("/other/maps", &name), ESM_RSLT_NOT_FOUND);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(ESM_vol_path_get(nullptr, &name), ESM_RSLT_NOT_FOUND);
}

// Handlers answer from a table kept by the test.
struct HandlerLog {
    static inline std::vector<std::pair<esm_op_type, std::string>> requests;
    // Handlers receive only the request, with no context pointer, so the settings and the log are
    // static. They carry over between tests, and tests that use them set them first.
    static inline uint32_t result = 0;
    static inline uint32_t answer_size = 8;

    static uint32_t handle(esm_op_req_type* request) {
        requests.emplace_back(request->op, request->name);
        // A refusal returns before allocating, so the request's data stays null and the requester
        // has nothing to free.
        if (result != 0) return result;
        if (request->op == ESM_OP_FREE_BYTES) {
            auto* buffer = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t)));
            *buffer = 123456789;
            request->data = buffer;
            // The size reported can differ from the 8 bytes really allocated, which lets a test
            // present an answer of the wrong length.
            request->size = answer_size;
        }
        return 0;
    }
};

TEST_F(EsmTest, Operations_GoToTheVolumesHandler) {
    HandlerLog::requests.clear();
    ASSERT_EQ(ESM_add_ufs_path_volume("/path", 0, 0, 0, 0, 0), 0u);
    ASSERT_EQ(
        esm_mngr_vol_add("/card", 1, 1, nullptr, ESM_UNIT_LOCAL, 0, 0, 0, 0, HandlerLog::handle),
        0u);
    uint64_t free_bytes = 0;

    // Path volumes have no handler.
    EXPECT_EQ(ESM_vol_free_bytes_get("/path", &free_bytes), ESM_RSLT_FAILURE);
    EXPECT_EQ(ESM_vol_format("/path"), ESM_RSLT_FAILURE);
    EXPECT_EQ(ESM_vol_free_bytes_get("/nowhere", &free_bytes), ESM_RSLT_FAILURE);
    EXPECT_EQ(ESM_vol_free_bytes_get(nullptr, &free_bytes), ESM_RSLT_FAILURE);

    struct Case {
        uint32_t handler_result;
        uint32_t answer_size;
        uint32_t expected;
        uint64_t expected_bytes;
    };
    // In the two failing rows the expected byte count is 0, the value set before the call: a
    // failed request must not write to the output.
    const Case kCases[] = {
        {0, 8, 0, 123456789},
        {0, 4, ESM_RSLT_FAILURE, 0},  // an answer of the wrong size
        {7, 8, 7, 0},                 // the handler's refusal is handed back
    };
    for (const Case& c : kCases) {
        HandlerLog::result = c.handler_result;
        HandlerLog::answer_size = c.answer_size;
        free_bytes = 0;
        EXPECT_EQ(ESM_vol_free_bytes_get("/card", &free_bytes), c.expected);
        EXPECT_EQ(free_bytes, c.expected_bytes);
    }
    HandlerLog::result = 0;
    EXPECT_EQ(ESM_vol_format("/card"), 0u);
    HandlerLog::result = 9;
    EXPECT_EQ(ESM_vol_format("/card"), 9u);
    HandlerLog::result = 0;
    // Three free-space and two format requests for "/card". The four earlier ones, for a volume
    // without handler, an unknown name and null, were answered with 3 before any handler was
    // called.
    ASSERT_EQ(HandlerLog::requests.size(), 5u);
    EXPECT_EQ(HandlerLog::requests.back(), std::make_pair(ESM_OP_FORMAT, std::string("/card")));
    EXPECT_EQ(HandlerLog::requests.front(),
              std::make_pair(ESM_OP_FREE_BYTES, std::string("/card")));
}

TEST_F(EsmTest, Operations_FindTheVolumeByItsWholeNameAndCutTheRequestName) {
    HandlerLog::requests.clear();
    HandlerLog::result = 0;
    // Two volumes that agree in their first 200 bytes: a request for the
    // longer one must not reach the shorter one's handler.
    const std::string shorter(ESM_VOL_NAME_MAX, 'n');
    // 207 bytes long; cut to 200 it equals `shorter`, so a lookup by the cut name would find the
    // wrong volume.
    const std::string longer = shorter + "/deeper";
    ASSERT_EQ(ESM_add_ufs_path_volume(shorter.c_str(), 0, 0, 0, 0, 0), 0u);
    ASSERT_EQ(esm_mngr_vol_add(longer.c_str(), 1, 1, nullptr, ESM_UNIT_LOCAL, 0, 0, 0, 0,
                               HandlerLog::handle),
              0u);
    EXPECT_EQ(ESM_vol_format(longer.c_str()), 0u);
    // The shorter volume has no handler, hence 3. The log still holding one request shows that the
    // longer volume's handler was not called in its place.
    EXPECT_EQ(ESM_vol_format(shorter.c_str()), ESM_RSLT_FAILURE);
    ASSERT_EQ(HandlerLog::requests.size(), 1u);
    EXPECT_EQ(HandlerLog::requests[0].second, shorter);

    // A cut never splits a UTF-8 character: "é" is two bytes at 199 and 200.
    const std::string accented = "/" + std::string(ESM_VOL_NAME_MAX - 2, 'a') + "\xC3\xA9" + "z";
    ASSERT_EQ(esm_mngr_vol_add(accented.c_str(), 1, 1, nullptr, ESM_UNIT_LOCAL, 0, 0, 0, 0,
                               HandlerLog::handle),
              0u);
    EXPECT_EQ(ESM_vol_format(accented.c_str()), 0u);
    ASSERT_EQ(HandlerLog::requests.size(), 2u);
    // The name has 202 bytes. Byte 200 continues the character begun at 199, so the cut drops back
    // from 200 to 199 and leaves the slash and 198 letters.
    EXPECT_EQ(HandlerLog::requests[1].second, accented.substr(0, ESM_VOL_NAME_MAX - 1));
}

// Callback and context together identify a registration: the same function is refused with the
// fixture's recorder but accepted with another one.
TEST_F(EsmTest, StatusRegistration_RefusesDuplicatesAndReportsRemoval) {
    Recorder other;
    EXPECT_FALSE(ESM_vol_status_register(Recorder::on_status, &recorder_));
    EXPECT_TRUE(ESM_vol_status_register(Recorder::on_status, &other));
    ASSERT_EQ(ESM_add_ufs_path_volume("/x", 0, 0, 0, 0, 0), 0u);
    EXPECT_EQ(other.seen.size(), 1u);
    EXPECT_TRUE(ESM_vol_status_unregister(Recorder::on_status, &other));
    EXPECT_FALSE(ESM_vol_status_unregister(Recorder::on_status, &other));
    ASSERT_EQ(ESM_remove_ufs_path_volume("/x"), 0u);
    // Still 1, because `other` was unregistered before the removal; the fixture's recorder saw
    // both the addition and the removal.
    EXPECT_EQ(other.seen.size(), 1u);
    EXPECT_EQ(recorder_.seen.size(), 2u);
}

// A callback reads the announced volume back, as the tile manager's scanner
// does; the list's semaphore is free by then.
TEST_F(EsmTest, StatusCallback_MayCallBackIntoTheManager) {
    struct Reader {
        std::vector<uint32_t> results;
        // Set before the nested add and never reset. The removal of "/first" arrives with the same
        // name and reason as its addition, so without this flag it would trigger another add.
        bool added = false;
        static void on_status(void* payload, void* context) {
            const auto* info = static_cast<const ESM_vol_notification_info_type*>(payload);
            ESM_vol_info_type copy{};
            auto* self = static_cast<Reader*>(context);
            self->results.push_back(ESM_vol_info_get(info->name, &copy));
            ESM_vol_info_free(&copy);
            if (std::strcmp(info->name, "/first") == 0 && info->reason == ESM_REASON_UFS_PATH &&
                !self->added) {
                self->added = true;
                // The add announces "/second" before it returns, so this function is entered again
                // and pushes its lookup result ahead of the add's own.
                self->results.push_back(ESM_add_ufs_path_volume("/second", 0, 0, 0, 0, 0));
            }
        }
    } reader;
    ASSERT_TRUE(ESM_vol_status_register(Reader::on_status, &reader));
    ASSERT_EQ(ESM_add_ufs_path_volume("/first", 0, 0, 0, 0, 0), 0u);
    ASSERT_EQ(ESM_remove_ufs_path_volume("/first"), 0u);
    EXPECT_TRUE(ESM_vol_status_unregister(Reader::on_status, &reader));
    // added /first: found, then adds /second, whose own announcement comes
    // first (found); removed /first: not found.
    EXPECT_EQ(reader.results, (std::vector<uint32_t>{0, 0, 0, ESM_RSLT_NOT_FOUND}));
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"/second"}));
}

// The final registration has to be refused as a duplicate, which shows that the recorder
// registered in SetUp survived the second power-up.
TEST_F(EsmTest, PowerUpAgain_KeepsVolumesAndRegistrations) {
    ASSERT_EQ(ESM_add_ufs_path_volume("/kept", 0, 0, 0, 0, 0), 0u);
    ESM_pwrdn();
    ESM_pwrp();
    ESM_init();
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"/kept"}));
    EXPECT_FALSE(ESM_vol_status_register(Recorder::on_status, &recorder_));
}

// The base fixture provides the file system. The two volumes are removed by name before it is torn
// down, because the list is shared with the other tests in the process and those expect to find it
// empty.
class EsmUfsVolumeTest : public ufs_vfs_test::UfsFixture {
protected:
    void SetUp() override {
        UfsFixture::SetUp();
        ESM_pwrp();
    }
    void TearDown() override {
        esm_mngr_vol_remove("/", 0);
        esm_mngr_vol_remove("/missing", 0);
        UfsFixture::TearDown();
    }
};

TEST_F(EsmUfsVolumeTest, UfsHandler_AnswersFreeBytesOfThePartition) {
    ASSERT_EQ(
        esm_mngr_vol_add("/", 0, 0, nullptr, ESM_UNIT_LOCAL, 0, 0, 0, 0, esm_ufs_vol_op_handler),
        0u);
    // Has the same handler as "/" but names no partition, so the request reaches the handler and
    // fails there, when the file system is asked.
    ASSERT_EQ(esm_mngr_vol_add("/missing", 0, 0, nullptr, ESM_UNIT_LOCAL, 0, 0, 0, 0,
                               esm_ufs_vol_op_handler),
              0u);
    ufs_vstat_info vstat{};
    ASSERT_EQ(UFS_vstat("/", &vstat), 0);
    uint64_t free_bytes = 0;
    ASSERT_EQ(ESM_vol_free_bytes_get("/", &free_bytes), 0u);
    EXPECT_GT(free_bytes, 0u);
    // The partition's free space may move a little between the two reads.
    const uint64_t expected = static_cast<uint64_t>(vstat.blk_avail) * vstat.blk_size;
    // Allows a difference of 64 MiB either way.
    EXPECT_NEAR(static_cast<double>(free_bytes), static_cast<double>(expected), 64.0 * 1024 * 1024);
    // Refused by the handler itself, which answers 3 for operations other than free bytes.
    EXPECT_EQ(ESM_vol_format("/"), ESM_RSLT_FAILURE);
    EXPECT_EQ(ESM_vol_free_bytes_get("/missing", &free_bytes), ESM_RSLT_FAILURE);
    EXPECT_EQ(esm_ufs_vol_op_handler(nullptr), ESM_RSLT_FAILURE);
}

}  // namespace
