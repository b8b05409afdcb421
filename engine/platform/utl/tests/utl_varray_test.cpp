#include "engine/platform/utl/utl_varray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<uint32_t> Values(const UTL_varray_type& array) {
    std::vector<uint32_t> values;
    for (uint64_t i = 0; i < array.count; ++i) {
        values.push_back(static_cast<const uint32_t*>(array.data)[i]);
    }
    return values;
}

uint32_t* At(UTL_varray_type& array, uint64_t index) {
    return static_cast<uint32_t*>(array.data) + index;
}

class UtlVarray : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(UTL_varray_init(&array_, 10, 0, sizeof(uint32_t), nullptr, nullptr), 1);
    }
    void TearDown() override { UTL_varray_free(&array_); }

    void Fill(std::initializer_list<uint32_t> values) {
        for (uint32_t v : values) {
            ASSERT_EQ(UTL_varray_append(&array_, &v), 1);
        }
    }

    UTL_varray_type array_{};
};

// Element bookkeeping for initialiser and finaliser calls.
int g_initialised = 0;
int g_finalised = 0;

void mark_initialised(void* element) {
    ++g_initialised;
    *static_cast<uint32_t*>(element) = 0xC0FFEE;
}

void mark_finalised(void*) { ++g_finalised; }

TEST(UtlVarrayInit, InitialisesOrZeroesEveryElement) {
    g_initialised = 0;
    UTL_varray_type array{};
    ASSERT_EQ(UTL_varray_init(&array, 0, 3, sizeof(uint32_t), mark_initialised, mark_finalised), 1);
    EXPECT_EQ(g_initialised, 3);
    EXPECT_EQ(Values(array), (std::vector<uint32_t>{0xC0FFEE, 0xC0FFEE, 0xC0FFEE}));
    g_finalised = 0;
    EXPECT_EQ(UTL_varray_free(&array), 1);
    EXPECT_EQ(g_finalised, 3);
    EXPECT_EQ(array.element_size, 0u);
    EXPECT_EQ(array.data, nullptr);

    ASSERT_EQ(UTL_varray_init(&array, 0, 2, 8, nullptr, nullptr), 1);
    EXPECT_EQ(static_cast<uint64_t*>(array.data)[1], 0u);
    UTL_varray_free(&array);
    EXPECT_EQ(UTL_varray_free(nullptr), 1);
}

TEST(UtlVarrayInit, SizeZeroOrHugeBlockFailsWithRecordZeroed) {
    UTL_varray_type array{};
    array.count = 7;
    EXPECT_EQ(UTL_varray_init(&array, 0, 3, 0, nullptr, nullptr), 0);
    EXPECT_EQ(array.count, 0u);
    // count * size does not fit: refused rather than wrapped to a small block.
    EXPECT_EQ(UTL_varray_init(&array, 0, UINT64_MAX / 2, 4, nullptr, nullptr), 0);
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.data, nullptr);
}

TEST_F(UtlVarray, Append_PlacesFirstThenSecond) {
    uint32_t a = 11;
    uint32_t b = 22;
    ASSERT_EQ(UTL_varray_append(&array_, &a), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{11}));
    ASSERT_EQ(UTL_varray_append(&array_, &b), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{11, 22}));
}

TEST_F(UtlVarray, Insert_AfterPositionOrFirst) {
    Fill({1, 2, 3});
    uint32_t v = 9;
    ASSERT_EQ(UTL_varray_insert(&array_, nullptr, &v), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{9, 1, 2, 3}));
    v = 8;
    ASSERT_EQ(UTL_varray_insert(&array_, At(array_, 1), &v), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{9, 1, 8, 2, 3}));
    v = 7;
    ASSERT_EQ(UTL_varray_insert(&array_, At(array_, 4), &v), 1);  // after the last: appends
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{9, 1, 8, 2, 3, 7}));
}

TEST_F(UtlVarray, Insert_RefusesInvalidPositions) {
    Fill({1, 2, 3});
    uint32_t v = 5;
    const void* inside = reinterpret_cast<const char*>(array_.data) + 2;
    EXPECT_EQ(UTL_varray_insert(&array_, inside, &v), 0);
    EXPECT_EQ(UTL_varray_insert(&array_, At(array_, 3), &v), 0);  // one past the last
    uint32_t outside = 0;
    EXPECT_EQ(UTL_varray_insert(&array_, &outside, &v), 0);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(UtlVarray, Insert_CopyOfOwnElementSurvivesBlockMove) {
    Fill({10, 20, 30});
    // The source lies in the block that the insertion reallocates.
    ASSERT_EQ(UTL_varray_insert(&array_, nullptr, At(array_, 2)), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{30, 10, 20, 30}));
    ASSERT_EQ(UTL_varray_insert(&array_, At(array_, 2), At(array_, 0)), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{30, 10, 20, 30, 30}));
    ASSERT_EQ(UTL_varray_append(&array_, At(array_, 1)), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{30, 10, 20, 30, 30, 10}));
}

TEST_F(UtlVarray, SortedInsert_GoesBeforeFirstNotGreater) {
    Fill({1, 5, 9});
    // Mark the old 5 so the new one can be told apart: compare by the low byte.
    *At(array_, 1) = 0x105;
    auto low_byte = [](const void* a, const void* b) {
        const int x = static_cast<int>(*static_cast<const uint32_t*>(a) & 0xFF);
        const int y = static_cast<int>(*static_cast<const uint32_t*>(b) & 0xFF);
        return x - y;
    };
    uint32_t v = 5;
    ASSERT_EQ(UTL_varray_sorted_insert(&array_, &v, low_byte), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{1, 5, 0x105, 9}));
}

TEST_F(UtlVarray, SortedInsert_BuildsSortedArrayThatBinarySearchFinds) {
    const uint32_t kValues[] = {50, 3, 99, 3, 0, 77, 12, 50, 1};
    for (uint32_t v : kValues) {
        ASSERT_EQ(UTL_varray_sorted_insert(&array_, &v, UTL_varray_util_u32_compare), 1);
    }
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{0, 1, 3, 3, 12, 50, 50, 77, 99}));
    for (uint32_t key : {0u, 12u, 99u, 77u}) {
        void* found = nullptr;
        ASSERT_EQ(UTL_varray_binary_search(&array_, UTL_varray_util_u32_compare, &key, &found), 1);
        EXPECT_EQ(*static_cast<uint32_t*>(found), key);
    }
    const uint32_t missing = 13;
    void* found = &array_;
    EXPECT_EQ(UTL_varray_binary_search(&array_, UTL_varray_util_u32_compare, &missing, &found), 0);
    EXPECT_EQ(found, nullptr);
    uint32_t at_end = 100;
    ASSERT_EQ(UTL_varray_sorted_insert(&array_, &at_end, UTL_varray_util_u32_compare), 1);
    EXPECT_EQ(Values(array_).back(), 100u);
}

TEST_F(UtlVarray, BinarySearchAndQsort_OnEmptyArray) {
    const uint32_t key = 1;
    void* found = &array_;
    EXPECT_EQ(UTL_varray_binary_search(&array_, UTL_varray_util_u32_compare, &key, &found), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(UTL_varray_qsort(&array_, UTL_varray_util_u32_compare), 1);
}

TEST_F(UtlVarray, Qsort_SortsThenLinearSearchFindsFirstMatch) {
    Fill({4, 2, 8, 6});
    ASSERT_EQ(UTL_varray_qsort(&array_, UTL_varray_util_u32_compare), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{2, 4, 6, 8}));
    auto above = [](const void* key, const void* element) {
        return *static_cast<const uint32_t*>(element) > *static_cast<const uint32_t*>(key) ? 1 : 0;
    };
    const uint32_t five = 5;
    void* found = nullptr;
    ASSERT_EQ(UTL_varray_search(&array_, above, &five, &found), 1);
    EXPECT_EQ(found, At(array_, 2));
    const uint32_t nine = 9;
    EXPECT_EQ(UTL_varray_search(&array_, above, &nine, &found), 0);
    EXPECT_EQ(UTL_varray_search(&array_, nullptr, &five, &found), 0);
}

TEST(UtlVarrayCompare, WrappingDifferenceDecides) {
    struct Case {
        uint64_t a;
        uint64_t b;
        int u32;
        int u64;
    };
    const Case kCases[] = {
        {0x80000000u, 0, -1, 1},
        {1, 2, -1, -1},
        {7, 7, 0, 0},
        {0, 0xFFFFFFFFu, 1, -1},
        {0x8000000000000000ull, 0, 0, -1},
        {5, 0x7FFFFFFFu, -1, -1},
    };
    for (const Case& c : kCases) {
        const uint32_t a32 = static_cast<uint32_t>(c.a);
        const uint32_t b32 = static_cast<uint32_t>(c.b);
        EXPECT_EQ(UTL_varray_util_u32_compare(&a32, &b32), c.u32) << c.a << " " << c.b;
        EXPECT_EQ(UTL_varray_util_u64_compare(&c.a, &c.b), c.u64) << c.a << " " << c.b;
    }
}

TEST_F(UtlVarray, Remove_MovesLaterElementsDownAndFreesBlockAtZero) {
    Fill({1, 2, 3});
    ASSERT_EQ(UTL_varray_remove(&array_, At(array_, 0)), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{2, 3}));
    ASSERT_EQ(UTL_varray_remove(&array_, At(array_, 1)), 1);
    ASSERT_EQ(UTL_varray_remove(&array_, At(array_, 0)), 1);
    EXPECT_EQ(array_.count, 0u);
    EXPECT_EQ(array_.data, nullptr);
    void* raw = &array_;
    EXPECT_EQ(UTL_varray_get_raw_pointer(&array_, &raw), 0);
    uint32_t dummy = 0;
    EXPECT_EQ(UTL_varray_remove(&array_, &dummy), 0);
}

TEST_F(UtlVarray, Remove_RefusesInvalidPosition) {
    Fill({1, 2});
    EXPECT_EQ(UTL_varray_remove(&array_, reinterpret_cast<char*>(array_.data) + 1), 0);
    EXPECT_EQ(UTL_varray_remove(&array_, At(array_, 2)), 0);
    EXPECT_EQ(array_.count, 2u);
}

TEST(UtlVarrayFinaliser, FilterKeepingNothingFinalisesEachAndFreesBlock) {
    UTL_varray_type array{};
    ASSERT_EQ(UTL_varray_init(&array, 0, 4, sizeof(uint32_t), nullptr, mark_finalised), 1);
    g_finalised = 0;
    EXPECT_EQ(UTL_varray_filter(
                  &array, [](void*, void*) { return 0; }, nullptr),
              1);
    EXPECT_EQ(g_finalised, 4);
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.data, nullptr);
    UTL_varray_free(&array);
}

TEST_F(UtlVarray, Filter_KeepsInOrder) {
    Fill({1, 2, 3, 4, 5, 6});
    auto odd = [](void*, void* element) {
        return static_cast<int>(*static_cast<uint32_t*>(element) % 2);
    };
    EXPECT_EQ(UTL_varray_filter(&array_, odd, nullptr), 1);
    EXPECT_EQ(Values(array_), (std::vector<uint32_t>{1, 3, 5}));
}

TEST_F(UtlVarray, MapAndFold_StopAtFirstNonOne) {
    EXPECT_EQ(UTL_varray_fold(
                  &array_, [](void*, void*) { return 5; }, nullptr),
              1);
    Fill({1, 2, 3, 4});
    struct Seen {
        std::vector<uint32_t> values;
    } seen;
    auto until_three = [](void* user, void* element) {
        const uint32_t v = *static_cast<uint32_t*>(element);
        static_cast<Seen*>(user)->values.push_back(v);
        return v == 3 ? 7 : 1;
    };
    EXPECT_EQ(UTL_varray_map(&array_, until_three, &seen), 7);
    EXPECT_EQ(seen.values, (std::vector<uint32_t>{1, 2, 3}));
    seen.values.clear();
    EXPECT_EQ(UTL_varray_fold(
                  &array_, [](void*, void*) { return 1; }, &seen),
              1);
}

TEST(UtlVarrayResize, GrowsInitialisedAndShrinksFinalised) {
    UTL_varray_type array{};
    ASSERT_EQ(UTL_varray_init(&array, 0, 1, sizeof(uint32_t), mark_initialised, mark_finalised), 1);
    g_initialised = 0;
    g_finalised = 0;
    ASSERT_EQ(UTL_varray_grow(&array, 0), 1);
    ASSERT_EQ(UTL_varray_resize(&array, 4), 1);
    EXPECT_EQ(g_initialised, 3);
    EXPECT_EQ(array.count, 4u);
    ASSERT_EQ(UTL_varray_resize(&array, 1), 1);
    EXPECT_EQ(g_finalised, 3);
    EXPECT_EQ(array.count, 1u);
    void* element = nullptr;
    ASSERT_EQ(UTL_varray_get_new_element(&array, &element), 1);
    EXPECT_EQ(element, At(array, 1));
    EXPECT_EQ(*static_cast<uint32_t*>(element), 0xC0FFEEu);
    ASSERT_EQ(UTL_varray_resize(&array, 0), 1);
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.element_size, sizeof(uint32_t));
    EXPECT_EQ(UTL_varray_grow(&array, UINT64_MAX), 0);  // would wrap the block size
    EXPECT_EQ(array.count, 0u);
    UTL_varray_free(&array);
    UTL_varray_type unset{};
    EXPECT_EQ(UTL_varray_grow(&unset, 1), 0);
}

TEST(UtlVarrayClear, FinalisesAndKeepsSizeAndFunctions) {
    UTL_varray_type array{};
    ASSERT_EQ(UTL_varray_init(&array, 0, 2, sizeof(uint32_t), nullptr, mark_finalised), 1);
    g_finalised = 0;
    EXPECT_EQ(UTL_varray_clear(&array), 1);
    EXPECT_EQ(g_finalised, 2);
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.element_size, sizeof(uint32_t));
    EXPECT_EQ(array.finaliser, mark_finalised);
    UTL_varray_free(&array);
}

TEST_F(UtlVarray, IndexCountAndRawPointer) {
    Fill({5, 6, 7});
    uint64_t index = 0;
    ASSERT_EQ(UTL_varray_get_index(&array_, At(array_, 2), &index), 1);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(UTL_varray_get_index(&array_, reinterpret_cast<char*>(array_.data) + 3, &index), 0);
    int32_t count = 0;
    ASSERT_EQ(UTL_varray_get_count(&array_, &count), 1);
    EXPECT_EQ(count, 3);
    void* raw = nullptr;
    ASSERT_EQ(UTL_varray_get_raw_pointer(&array_, &raw), 1);
    EXPECT_EQ(raw, array_.data);
}

// Deep copies: each element owns a heap int.
int deep_copy(void* destination, const void* source) {
    const int* from = *static_cast<int* const*>(source);
    if (*from < 0) {
        return *from == -1 ? 0 : 3;  // -1 fails the copy, -2 stops it with 3
    }
    int* copy = static_cast<int*>(std::malloc(sizeof(int)));
    *copy = *from;
    *static_cast<int**>(destination) = copy;
    return 1;
}

void free_owned(void* element) { std::free(*static_cast<int**>(element)); }

class UtlVarrayCopy : public ::testing::Test {
protected:
    void Build(std::initializer_list<int> values) {
        ASSERT_EQ(UTL_varray_init(&source_, 0, 0, sizeof(int*), nullptr, free_owned), 1);
        for (int v : values) {
            void* element = nullptr;
            ASSERT_EQ(UTL_varray_get_new_element(&source_, &element), 1);
            int* owned = static_cast<int*>(std::malloc(sizeof(int)));
            *owned = v;
            *static_cast<int**>(element) = owned;
        }
    }
    void TearDown() override {
        UTL_varray_free(&source_);
        UTL_varray_free(&copy_);
    }
    int Value(const UTL_varray_type& array, uint64_t i) {
        return *static_cast<int**>(array.data)[i];
    }

    UTL_varray_type source_{};
    UTL_varray_type copy_{};
};

TEST_F(UtlVarrayCopy, CopyFunctionMakesDeepCopies) {
    Build({1, 2, 3});
    ASSERT_EQ(UTL_varray_copy(&copy_, &source_, deep_copy), 1);
    ASSERT_EQ(copy_.count, 3u);
    EXPECT_EQ(Value(copy_, 2), 3);
    EXPECT_NE(static_cast<int**>(copy_.data)[2], static_cast<int**>(source_.data)[2]);
    EXPECT_EQ(copy_.finaliser, free_owned);
}

TEST_F(UtlVarrayCopy, CopyFunctionAnsweringZeroFreesDestination) {
    Build({1, -1, 3});
    EXPECT_EQ(UTL_varray_copy(&copy_, &source_, deep_copy), 0);
    EXPECT_EQ(copy_.count, 0u);
    EXPECT_EQ(copy_.element_size, 0u);
    EXPECT_EQ(copy_.data, nullptr);
}

TEST_F(UtlVarrayCopy, CopyFunctionAnsweringOtherStopsAndKeepsCopiedPart) {
    Build({1, -2, 3});
    EXPECT_EQ(UTL_varray_copy(&copy_, &source_, deep_copy), 3);
    ASSERT_EQ(copy_.count, 3u);
    EXPECT_EQ(Value(copy_, 0), 1);
    EXPECT_EQ(static_cast<int**>(copy_.data)[1], nullptr);  // zero-filled, not yet copied
}

TEST_F(UtlVarrayCopy, WithoutCopyFunctionCopiesBytesAndRefusesUnsetSource) {
    UTL_varray_type plain{};
    ASSERT_EQ(UTL_varray_init(&plain, 0, 0, sizeof(uint32_t), nullptr, nullptr), 1);
    for (uint32_t v : {4u, 5u}) {
        UTL_varray_append(&plain, &v);
    }
    ASSERT_EQ(UTL_varray_copy(&copy_, &plain, nullptr), 1);
    EXPECT_EQ(Values(copy_), (std::vector<uint32_t>{4, 5}));
    UTL_varray_free(&plain);
    UTL_varray_free(&copy_);
    copy_.count = 9;
    EXPECT_EQ(UTL_varray_copy(&copy_, &plain, nullptr), 0);  // size 0: never initialised
    EXPECT_EQ(copy_.count, 0u);
}

}  // namespace
