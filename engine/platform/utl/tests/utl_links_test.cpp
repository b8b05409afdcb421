/*
 * Checks a doubly linked list whose links carry blocks of data and whose optional release function
 * is told about data being dropped. The fixture owns one list of ints and logs what its release
 * function receives, so a test can tell data handed to the caller from data disposed of by the
 * list. Most checks compare the values read forwards and backwards, which exposes a next or prev
 * pointer that was not updated. The search, fold and filter tests pass callbacks whose int answers
 * steer the walk.
 */
#include "engine/platform/utl/utl_links.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The release function receives the data pointer and no context, so it reaches the running test's
// vector through this global.
std::vector<int>* g_released = nullptr;

// Reads the data as an int, so it may be given only to lists and links that hold ints.
void record_release(void* data) {
    if (g_released != nullptr) {
        g_released->push_back(*static_cast<int*>(data));
    }
}

class UtlLinks : public ::testing::Test {
protected:
    void SetUp() override {
        g_released = &released_;
        UTL_links_init_list(&list_, record_release);
    }
    void TearDown() override {
        // The list is freed while g_released is still set, then the pointer is cleared because
        // released_ ends with the fixture.
        UTL_links_free_list(&list_);
        g_released = nullptr;
    }

    void Push(int value, uint32_t flags = UTL_LINKS_AT_TAIL) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(UTL_links_push(&list_, flags, sizeof value, &value), 1);
    }

    std::vector<int> Values() {
        std::vector<int> values;
        UTL_links_link_type* link = nullptr;
        // The same variable is start and result: null asks for the first link, and a null result
        // marks the end.
        while (UTL_links_get_next_link(&list_, link, &link) == 1 && link != nullptr) {
            void* data = nullptr;
            UTL_links_get_link_data(link, &data);
            values.push_back(*static_cast<int*>(data));
        }
        return values;
    }

    std::vector<int> ValuesBackwards() {
        std::vector<int> values;
        UTL_links_link_type* link = nullptr;
        while (UTL_links_get_prev_link(&list_, link, &link) == 1 && link != nullptr) {
            void* data = nullptr;
            UTL_links_get_link_data(link, &data);
            values.push_back(*static_cast<int*>(data));
        }
        return values;
    }

    // The caller owns the new link until it is inserted into a list. EXPECT is used because ASSERT
    // cannot be used in a function that returns a value.
    UTL_links_link_type* Make(int value) {
        UTL_links_link_type* link = nullptr;
        EXPECT_EQ(UTL_links_create_link(sizeof value, &value, &link), 1);
        return link;
    }

    UTL_links_list_type list_{};
    std::vector<int> released_;
};

TEST_F(UtlLinks, Push_AtTailAndHead) {
    Push(2);
    Push(3);
    // Flags without UTL_LINKS_AT_TAIL push at the head.
    Push(1, 0);
    EXPECT_EQ(list_.count, 3u);
    EXPECT_EQ(Values(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ValuesBackwards(), (std::vector<int>{3, 2, 1}));
}

TEST_F(UtlLinks, Push_RefusesLengthZeroAndMissingList) {
    int value = 1;
    EXPECT_EQ(UTL_links_push(&list_, UTL_LINKS_AT_TAIL, 0, &value), 0);
    EXPECT_EQ(UTL_links_push(nullptr, UTL_LINKS_AT_TAIL, sizeof value, &value), 0);
    EXPECT_EQ(list_.count, 0u);
}

TEST_F(UtlLinks, Pop_FromTailOfOneLinkEmptiesList) {
    Push(7);
    int out = 0;
    EXPECT_EQ(UTL_links_pop(&list_, UTL_LINKS_AT_TAIL, sizeof out, &out), 1);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(list_.count, 0u);
    EXPECT_EQ(list_.head, nullptr);
    EXPECT_EQ(list_.tail, nullptr);
    // A successful pop copies the data out and does not call the release function.
    EXPECT_TRUE(released_.empty());
    EXPECT_EQ(UTL_links_pop(&list_, UTL_LINKS_AT_TAIL, sizeof out, &out), 0);
}

TEST_F(UtlLinks, Pop_FromHeadTakesFirst) {
    Push(1);
    Push(2);
    int out = 0;
    EXPECT_EQ(UTL_links_pop(&list_, 0, sizeof out, &out), 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Values(), (std::vector<int>{2}));
}

TEST_F(UtlLinks, Pop_LinkLongerThanCapacityIsRemovedAndReleased) {
    Push(9);
    char small = 'x';
    // One byte of capacity cannot hold an int: the pop fails and leaves the output alone, yet the
    // link is gone from the list and its data is released.
    EXPECT_EQ(UTL_links_pop(&list_, 0, 1, &small), 0);
    EXPECT_EQ(small, 'x');
    EXPECT_EQ(list_.count, 0u);
    EXPECT_EQ(released_, (std::vector<int>{9}));
}

TEST_F(UtlLinks, InsertBeforeAndAfterNull_AppendAndPrependOnEmptyList) {
    // With a null reference link, insert_before appends and insert_after prepends, so the list
    // grows as 2, then 2 3, then 1 2 3.
    ASSERT_EQ(UTL_links_insert_before(&list_, nullptr, Make(2)), 1);
    EXPECT_EQ(list_.head, list_.tail);
    ASSERT_EQ(UTL_links_insert_before(&list_, nullptr, Make(3)), 1);
    ASSERT_EQ(UTL_links_insert_after(&list_, nullptr, Make(1)), 1);
    EXPECT_EQ(Values(), (std::vector<int>{1, 2, 3}));

    UTL_links_list_type other{};
    UTL_links_init_list(&other, nullptr);
    ASSERT_EQ(UTL_links_insert_after(&other, nullptr, Make(5)), 1);
    EXPECT_NE(other.head, nullptr);
    EXPECT_EQ(other.head, other.tail);
    EXPECT_EQ(other.count, 1u);
    // TearDown frees only list_, so this local list is freed here.
    UTL_links_free_list(&other);
}

TEST_F(UtlLinks, InsertBeforeAndAfterLink_LinkInMiddleAndAtEnds) {
    Push(2);
    UTL_links_link_type* two = list_.head;
    // The list grows as 1 2, then 1 2 4, then 1 2 3 4, then 1 2 3 4 5, which covers both ends and
    // both middle cases.
    UTL_links_insert_before(&list_, two, Make(1));
    UTL_links_insert_after(&list_, two, Make(4));
    UTL_links_insert_before(&list_, list_.tail, Make(3));
    UTL_links_insert_after(&list_, list_.tail, Make(5));
    EXPECT_EQ(list_.count, 5u);
    EXPECT_EQ(Values(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ValuesBackwards(), (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(UtlLinks, RemoveLink_WithoutDisposeLeavesDetachedLinkForCaller) {
    Push(1);
    Push(2);
    Push(3);
    UTL_links_link_type* middle = list_.head;
    UTL_links_get_next_link(&list_, middle, &middle);
    // With a dispose argument of 0 the link is unhooked but stays allocated with its data, and the
    // caller must free it.
    ASSERT_EQ(UTL_links_remove_link(&list_, middle, 0), 1);
    EXPECT_EQ(Values(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(released_.empty());
    uint32_t length = 0;
    EXPECT_EQ(UTL_links_get_link_data_size(middle, &length), 1);
    EXPECT_EQ(length, sizeof(int));
    void* data = nullptr;
    EXPECT_EQ(UTL_links_lock_link(middle, &data), 1);
    EXPECT_EQ(*static_cast<int*>(data), 2);
    EXPECT_EQ(UTL_links_unlock_link(middle), 1);
    EXPECT_EQ(UTL_links_free_link(&middle, record_release), 1);
    EXPECT_EQ(middle, nullptr);
    EXPECT_EQ(released_, (std::vector<int>{2}));
    // The first free set the pointer to null, so a second call is refused instead of freeing
    // twice.
    EXPECT_EQ(UTL_links_free_link(&middle, record_release), 0);
}

TEST_F(UtlLinks, RemoveLink_WithDisposeReleasesAndFrees) {
    Push(1);
    Push(2);
    ASSERT_EQ(UTL_links_remove_link(&list_, list_.tail, 1), 1);
    EXPECT_EQ(released_, (std::vector<int>{2}));
    ASSERT_EQ(UTL_links_remove_link(&list_, list_.head, 1), 1);
    EXPECT_EQ(list_.head, nullptr);
    EXPECT_EQ(list_.tail, nullptr);
}

TEST_F(UtlLinks, RemoveLink_RefusesEmptyListAndForeignLink) {
    UTL_links_link_type* loose = Make(4);
    // Both refusals must leave the link alive even though dispose is 1, because it is still freed
    // below.
    EXPECT_EQ(UTL_links_remove_link(&list_, loose, 1), 0);
    Push(1);
    EXPECT_EQ(UTL_links_remove_link(&list_, loose, 1), 0);  // no prev, not the head
    EXPECT_EQ(list_.count, 1u);
    UTL_links_free_link(&loose, nullptr);
}

TEST_F(UtlLinks, FreeList_ReleasesInOrderAndKeepsReleaseFunction) {
    Push(1);
    Push(2);
    Push(3);
    EXPECT_EQ(UTL_links_free_list(&list_), 1);
    EXPECT_EQ(released_, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list_.count, 0u);
    EXPECT_EQ(list_.head, nullptr);
    // The release function survives, so the emptied list can be filled again without a new init.
    EXPECT_EQ(list_.release, record_release);
}

TEST_F(UtlLinks, CreateLink_RefusesLengthZeroAndZeroesWithoutSource) {
    UTL_links_link_type* link = nullptr;
    EXPECT_EQ(UTL_links_create_link(0, nullptr, &link), 0);
    EXPECT_EQ(UTL_links_create_link(4, nullptr, nullptr), 0);
    // Without a source the data block is allocated and zeroed, so the int reads as 0.
    ASSERT_EQ(UTL_links_create_link(sizeof(int), nullptr, &link), 1);
    void* data = nullptr;
    UTL_links_get_link_data(link, &data);
    EXPECT_EQ(*static_cast<int*>(data), 0);
    UTL_links_free_link(&link, nullptr);
}

// Compare answers: 1 on a match, 2 (stop) on the value 30.
int match_or_stop(const void* key, void* data) {
    // The stop value is tested before the key, so a key of 30 would stop the search and not match.
    const int value = *static_cast<int*>(data);
    if (value == 30) {
        return 2;
    }
    return value == *static_cast<const int*>(key) ? 1 : 0;
}

TEST_F(UtlLinks, SearchList_FindsFromHeadOrStartLink) {
    for (int v : {10, 20, 20, 40}) {
        Push(v);
    }
    const int key = 20;
    UTL_links_link_type* found = nullptr;
    ASSERT_EQ(UTL_links_search_list(&list_, nullptr, match_or_stop, &key, &found), 1);
    UTL_links_link_type* second = nullptr;
    UTL_links_get_next_link(&list_, list_.head, &second);
    // The key is stored in the second and third links; the first match wins.
    EXPECT_EQ(found, second);
    // The start link itself is compared first.
    UTL_links_link_type* again = nullptr;
    ASSERT_EQ(UTL_links_search_list(&list_, found, match_or_stop, &key, &again), 1);
    EXPECT_EQ(again, found);
    // A start link that does not match: the search goes on after it.
    const int forty = 40;
    ASSERT_EQ(UTL_links_search_list(&list_, list_.head, match_or_stop, &forty, &again), 1);
    EXPECT_EQ(again, list_.tail);
    const int missing = 99;
    EXPECT_EQ(UTL_links_search_list(&list_, nullptr, match_or_stop, &missing, &again), 0);
    EXPECT_EQ(UTL_links_search_list(&list_, nullptr, match_or_stop, &key, nullptr), 1);
}

TEST_F(UtlLinks, SearchList_StopAnswerIsReturnedAndOutUntouched) {
    for (int v : {10, 20, 30, 40}) {
        Push(v);
    }
    const int key = 40;
    // This made-up address is only compared, never followed; it shows that a stopped search does
    // not write the result.
    UTL_links_link_type* sentinel = reinterpret_cast<UTL_links_link_type*>(0x1234);
    UTL_links_link_type* found = sentinel;
    EXPECT_EQ(UTL_links_search_list(&list_, nullptr, match_or_stop, &key, &found), 2);
    EXPECT_EQ(found, sentinel);
    // Also when the start link itself stops.
    UTL_links_link_type* third = nullptr;
    // The link before the tail holds 30, the stop value.
    UTL_links_get_prev_link(&list_, list_.tail, &third);
    EXPECT_EQ(UTL_links_search_list(&list_, third, match_or_stop, &key, &found), 2);
    EXPECT_EQ(found, sentinel);
}

struct FoldContext {
    std::vector<int> seen;
    int stop_at;
};

// Records the value before deciding, so the value that stops the fold also appears in seen.
int fold_until(void* context, void* data) {
    FoldContext* fold = static_cast<FoldContext*>(context);
    const int value = *static_cast<int*>(data);
    fold->seen.push_back(value);
    return value == fold->stop_at ? 0 : 1;
}

TEST_F(UtlLinks, FoldList_CallsWhileOneAndAnswersLast) {
    FoldContext context{{}, 2};
    // An empty list answers 1 without a call, the same answer as a fold that ran to the end.
    EXPECT_EQ(UTL_links_fold_list(&list_, fold_until, &context), 1);
    EXPECT_TRUE(context.seen.empty());
    for (int v : {1, 2, 3}) {
        Push(v);
    }
    EXPECT_EQ(UTL_links_fold_list(&list_, fold_until, &context), 0);
    EXPECT_EQ(context.seen, (std::vector<int>{1, 2}));
    // 99 is not in the list, so this fold visits all three links.
    context = {{}, 99};
    EXPECT_EQ(UTL_links_fold_list(&list_, fold_until, &context), 1);
    EXPECT_EQ(context.seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(UTL_links_fold_list(nullptr, fold_until, &context), 0);
    EXPECT_EQ(UTL_links_fold_list(&list_, nullptr, &context), 0);
}

int keep_even(void*, void* data) { return *static_cast<int*>(data) % 2 == 0 ? 1 : 0; }

TEST_F(UtlLinks, FilterList_KeepsEverySecondInOrderAndReleasesOthers) {
    for (int v = 1; v <= 6; ++v) {
        Push(v);
    }
    // Dropping 1, 3 and 5 removes the head and middle links; the backward read checks that the
    // prev pointers were joined too.
    EXPECT_EQ(UTL_links_filter_list(&list_, keep_even, nullptr), 1);
    EXPECT_EQ(Values(), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(ValuesBackwards(), (std::vector<int>{6, 4, 2}));
    EXPECT_EQ(list_.count, 3u);
    EXPECT_EQ(released_, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(list_.release, record_release);
}

TEST_F(UtlLinks, FilterList_EmptyListAnswersOneWithoutCalls) {
    int calls = 0;
    // A lambda without captures converts to a plain function pointer, so the counter has to travel
    // through the context argument.
    auto count = [](void* context, void*) {
        ++*static_cast<int*>(context);
        return 1;
    };
    EXPECT_EQ(UTL_links_filter_list(&list_, count, &calls), 1);
    EXPECT_EQ(calls, 0);
}

}  // namespace
