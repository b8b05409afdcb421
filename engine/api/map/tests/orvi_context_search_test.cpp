/*
 * Runs an OrviContext's searches against a scripted source and a recording delegate, so that both
 * the queries sent and the items returned can be compared. A test fills the script, creates the
 * module and starts a search; the context's worker takes the next script entry from the source and
 * passes items made from its records to the delegate, while the test thread polls the delegate's
 * count. Source and delegate are used from both threads, so each has its own mutex. The source is
 * installed globally and outlives no test: it goes in before the module is created and comes out
 * after the context is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_search_module.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_search.h"
#include "engine/features/orvi_category.h"
#include "engine/features/orvi_features_services.h"
#include "engine/features/orvi_item_geo.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "tests/support/eventually.h"

namespace {

using Orvane::OrvFeatureInfo;
using Orvane::OrvSearchDelivery;
using Orvane::OrvSearchQuery;

// Sets only the name and category, the two values these tests look at. The pointer is shared, so
// one record can stand in several deliveries.
std::shared_ptr<OrvFeatureInfo> Record(const std::string& name, std::int32_t category) {
    auto record = std::make_shared<OrvFeatureInfo>();
    record->SetName(name);
    record->SetCategoryID(category);
    return record;
}

// Answers each search with the next scripted deliveries and records what it
// was asked.
class ScriptedSource : public Orvane::OrvSearchSource {
public:
    // One call uses up one script entry, and an entry may hold several deliveries. A used-up
    // script gives an empty vector rather than an error, so a test may search without scripting
    // anything.
    std::vector<OrvSearchDelivery> Search(const OrvSearchQuery& query) override {
        std::lock_guard lock(mutex);
        queries.push_back(query);
        if (script.empty()) return {};
        // Copied, not referenced: the erase below destroys the front element.
        auto next = script.front();
        script.erase(script.begin());
        return next;
    }
    // The answer is the same for every filter and language. The arguments are only recorded, so a
    // test has to check them in categoryCalls and cannot read them off the result.
    std::vector<std::string> Categories(std::int32_t groupFilter,
                                        const std::string& language) override {
        std::lock_guard lock(mutex);
        categoryCalls.emplace_back(groupFilter, language);
        return categories;
    }

    // Guards the fields below. It is not recursive, so a test must not hold it while calling
    // anything that reaches Search or Categories.
    std::mutex mutex;
    std::vector<std::vector<OrvSearchDelivery>> script;
    std::vector<OrvSearchQuery> queries;
    std::vector<std::pair<std::int32_t, std::string>> categoryCalls;
    std::vector<std::string> categories;
};

struct Delivered {
    std::vector<std::shared_ptr<OrviItemGeo>> items;
    std::int32_t status;
};

// Storing the shared pointers keeps delivered items alive for the whole test. Two items can
// therefore be told apart by address, as a new one cannot land where an earlier one was freed.
class RecordingDelegate : public OrviSearchModuleResultsProtocol {
public:
    void didReceiveSearchResults(const std::vector<std::shared_ptr<OrviItemGeo>>& results,
                                 std::int32_t status) override {
        std::lock_guard lock(mutex);
        delivered.push_back({results, status});
    }
    void didReceiveSearchProgress(float progress) override {
        std::lock_guard lock(mutex);
        progresses.push_back(progress);
    }
    // Takes the mutex itself, so it must not be called with the mutex already held.
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return delivered.size();
    }
    std::mutex mutex;
    std::vector<Delivered> delivered;
    std::vector<float> progresses;
};

class ContextSearchTest : public quenmar_test::FacadeTest {
protected:
    // The source has to be in place before a test creates its module, because creation already
    // asks it for categories.
    void SetUp() override {
        quenmar_test::FacadeTest::SetUp();
        Orvane::SetSearchSource(source);
    }
    // The context goes first: its destruction waits for the worker, which might still be calling
    // the source. The application mode is static and would otherwise carry over into the next
    // test.
    void TearDown() override {
        context.reset();
        Orvane::SetSearchSource(nullptr);
        OrviContext::setMapManagerApplicationMode(0);
        quenmar_test::FacadeTest::TearDown();
    }
    void MakeModule() {
        context->orvSearchModule_CreateWithDelegate(delegate);
        ASSERT_TRUE(context->hasSearchModule());
    }
    // The count is the total since the test began, as the delegate is never cleared: a search with
    // two deliveries followed by one with a single delivery waits for 2 and then for 3. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    void SearchAndWait(std::size_t deliveries, const std::string* category = nullptr) {
        const std::string text = "port";
        context->orvSearchModule_Search(&text, category, Orvane::OrvGeoPoint(10.9, -3.7), 500);
        ASSERT_TRUE(testsupport::Eventually([&] { return delegate->Count() >= deliveries; }));
    }

    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    // The empty weak_ptr means that no owner is told of what the context does.
    std::unique_ptr<OrviContext> context =
        std::make_unique<OrviContext>(256, 256, std::weak_ptr<OrviContextOwner>(), false);
};

TEST_F(ContextSearchTest, SameRecordsOfOneSearchAreTheSameItems) {
    const auto a = Record("a", 1);
    const auto b = Record("b", 2);
    const auto c = Record("c", 3);
    // A delivery is a status, a progress and its records. This entry answers the first search
    // twice, with record a in both answers.
    source->script.push_back({{1, 0.5f, {a, b}}, {3, 1.0f, {a, c}}});
    source->script.push_back({{3, 1.0f, {a}}});
    MakeModule();
    SearchAndWait(2);
    SearchAndWait(3);
    std::lock_guard lock(delegate->mutex);
    const auto& d = delegate->delivered;
    EXPECT_EQ(d[0].status, 1);
    EXPECT_EQ(d[1].status, 3);
    ASSERT_EQ(d[0].items.size(), 2u);
    ASSERT_EQ(d[1].items.size(), 2u);
    EXPECT_EQ(d[0].items[0], d[1].items[0]);  // a again: the same item
    EXPECT_EQ(d[1].items[1]->getItemName(), "c");
    ASSERT_EQ(d[2].items.size(), 1u);
    EXPECT_NE(d[2].items[0], d[0].items[0]);  // a later search starts afresh
    // The waits count result deliveries only, so this comparison relies on each progress being
    // reported before the results it belongs to.
    EXPECT_EQ(delegate->progresses, (std::vector<float>{0.5f, 1.0f, 1.0f}));
}

TEST_F(ContextSearchTest, NegativeSearchTypeKeepsNoItems) {
    const auto a = Record("a", 1);
    source->script.push_back({{1, 0.5f, {a}}, {3, 1.0f, {a}}});
    MakeModule();
    context->orvSearchModule_SetSearchType(-1);
    EXPECT_EQ(context->orvSearchModule_getSearchType(), -1);
    SearchAndWait(2);
    std::lock_guard lock(delegate->mutex);
    // Record a comes twice within one search, which with the default type gives one item. The
    // negative type is what makes two of it here.
    EXPECT_NE(delegate->delivered[0].items[0], delegate->delivered[1].items[0]);
}

TEST_F(ContextSearchTest, StationCategoriesMakeTideCurrentItems) {
    source->script.push_back(
        {{2, 1.0f, {Record("tide", 259), Record("current", 260), Record("other", 261)}}});
    MakeModule();
    SearchAndWait(1);
    std::lock_guard lock(delegate->mutex);
    const auto& items = delegate->delivered[0].items;
    ASSERT_EQ(items.size(), 3u);
    // Categories 259 and 260 give tide and current items, while their neighbour 261 already gives
    // a standard one.
    EXPECT_TRUE(std::dynamic_pointer_cast<OrviItemGeoTideCurrent>(items[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<OrviItemGeoTideCurrent>(items[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<OrviItemGeoStandard>(items[2]));
    // The feature id is the record's category number.
    EXPECT_EQ(items[2]->getFeatureId(), 261);
}

TEST_F(ContextSearchTest, QueryCarriesTruncatedPointAndDictionaryCategory) {
    // The language decides into which dictionary the category name is looked up, so it is set
    // before the first search.
    Quenmar::setDefaultParameters({{"language", Quenmar::Value::String("IT")}});
    MakeModule();
    const std::string marinas = "Marinas & Moorings";
    const std::string unknown = "Moon Bases";
    const std::string empty;
    SearchAndWait(1);
    SearchAndWait(2, &empty);
    SearchAndWait(3, &marinas);
    SearchAndWait(4, &unknown);
    std::lock_guard lock(source->mutex);
    ASSERT_EQ(source->queries.size(), 4u);
    EXPECT_EQ(source->queries[0].category, "");
    EXPECT_EQ(source->queries[0].x, 10);
    // Coordinates are cut towards zero: 10.9 becomes 10 and -3.7 becomes -3, where rounding down
    // would give -4.
    EXPECT_EQ(source->queries[0].y, -3);
    EXPECT_EQ(source->queries[0].radius, 500);
    EXPECT_EQ(source->queries[0].text, "port");
    EXPECT_EQ(source->queries[1].category, "");
    EXPECT_EQ(source->queries[2].category, "Marina e ormeggi");
    // A name the dictionary does not have is passed on unchanged.
    EXPECT_EQ(source->queries[3].category, "Moon Bases");
    // Nothing found: one final delivery with status 2.
    std::lock_guard dlock(delegate->mutex);
    EXPECT_EQ(delegate->delivered[0].status, 2);
    EXPECT_TRUE(delegate->delivered[0].items.empty());
}

TEST_F(ContextSearchTest, AfterResetDelegateResultsAreDroppedSilently) {
    source->script.push_back({{2, 1.0f, {Record("a", 1)}}});
    source->script.push_back({{2, 1.0f, {Record("b", 1)}}});
    MakeModule();
    context->orvSearchModule_ResetDelegate();
    const std::string text = "x";
    // The wait below makes sure the search really reached the source. Without it, a delegate count
    // of zero could simply mean that the worker had not begun.
    context->orvSearchModule_Search(&text, nullptr, Orvane::OrvGeoPoint(0, 0), 1);
    // A synchronous search afterwards shows the background one was taken.
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::lock_guard lock(source->mutex);
        return source->queries.size() == 1;
    }));
    context.reset();  // waits for the worker
    EXPECT_EQ(delegate->Count(), 0u);
    // Read without the mutex, which is fine once the worker has ended.
    EXPECT_TRUE(delegate->progresses.empty());
}

struct CategoryCase {
    std::int32_t applicationMode;
    std::int32_t mapManagerMode;
    std::int32_t groupFilter;
    const char* shopsIcon;
};

TEST_F(ContextSearchTest, CategoryListIsEnglishWithIconsWithoutSwitchingTheLanguage) {
    // The filter follows the application mode and the shop icon follows the map manager mode.
    // Modes 0 and 3 both give 5 although their manager modes differ, and 4 and 1 both give 13.
    const CategoryCase kCases[] = {
        {0, 0, 5, "shop.png"},
        {4, 0, 13, "shop.png"},
        {1, 1, 13, "shop_ski.png"},
        {3, 1, 5, "shop_ski.png"},
    };
    source->categories = {"Marinas & Moorings", "Shops", "Tides", "Unheard Of"};
    auto& settings = Orvane::OrvGlobalSettings::GetInstance();
    const UNI::String before = settings.GetLanguage();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.applicationMode);
        Quenmar::setDefaultParameters(
            {{"applicationMode", Quenmar::Value::Integer(c.applicationMode)}});
        OrviContext::setMapManagerApplicationMode(c.mapManagerMode);
        MakeModule();
        // The parameters set the engine's language; another one is current now.
        settings.SetLanguage(UNI::String("IT"));
        ASSERT_EQ(settings.GetLanguage().toUtf8(), "IT");
        {
            // Creating the module has already asked for the categories once. Clearing the record
            // makes the count of one below stand for the list call alone, and the inner block
            // frees the mutex before that call needs it.
            std::lock_guard lock(source->mutex);
            source->categoryCalls.clear();
        }
        const std::vector<OrviCategory> list = context->orvSearchModule_GetCategoryListArray();
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(list[0].name, "Marinas & Moorings");
        EXPECT_EQ(list[0].title, "Marinas & Moorings");
        EXPECT_EQ(list[0].iconName, "marina");
        EXPECT_EQ(list[1].iconName, c.shopsIcon);
        EXPECT_EQ(list[2].iconName, "tide");
        // A category without an icon of its own still gets an entry, with a placeholder name for
        // the icon.
        EXPECT_EQ(list[3].iconName, "nil_icon");
        EXPECT_EQ(list[3].SequenceId, 3);
        // Locked only after the list was fetched, since fetching it enters Categories, which takes
        // the same mutex.
        std::lock_guard lock(source->mutex);
        ASSERT_EQ(source->categoryCalls.size(), 1u);
        EXPECT_EQ(source->categoryCalls[0],
                  (std::pair<std::int32_t, std::string>{c.groupFilter, "EN"}));
        EXPECT_EQ(settings.GetLanguage().toUtf8(), "IT");
    }
    settings.SetLanguage(before);
}

TEST_F(ContextSearchTest, CreatingTheModulePrimesTheCategoryListOfItsMode) {
    Quenmar::setDefaultParameters({{"applicationMode", Quenmar::Value::Integer(4)}});
    // The mode must be set before this, as the request is made during creation. The check follows
    // without polling, so the request has to be finished when creation returns.
    MakeModule();
    std::lock_guard lock(source->mutex);
    ASSERT_EQ(source->categoryCalls.size(), 1u);
    EXPECT_EQ(source->categoryCalls[0].first, 13);
}

// The synchronous search is the chart search over the context's charts,
// not the worker's source; its type of search reaches it.
TEST_F(ContextSearchTest, SynchronousSearchIsTheChartSearch) {
    // This delivery is bait: a synchronous search that went to the source would show up in its
    // queries.
    source->script.push_back({{1, 0.5f, {Record("a", 1)}}});
    context->orvSearch_CreateWithMaxResults(2);
    Orvane::OrvFeatureInfoList list;
    // A local object, so the list must let go of its pointer without deleting it.
    OrvFeatureInfo held;
    list.push_back(&held);
    context->orvSearch_Search(nullptr, nullptr, Orvane::OrvGeoPoint(-5.5, 7.9), 30, list);
    EXPECT_EQ(list.size(), 1u);
    // Only the top bit is set. With the default type the search left the caller's entry in the
    // list; with this type it empties the list first, which shows that the value arrived.
    context->orvSearch_SetTypeOfSearch(static_cast<std::int32_t>(0x80000000u));
    context->orvSearch_Search(nullptr, nullptr, Orvane::OrvGeoPoint(-5.5, 7.9), 30, list);
    EXPECT_TRUE(list.empty());
    Orvane::OrvStringList texts;
    context->orvSearch_GetCategoryListinList(texts);
    EXPECT_TRUE(texts.empty());
    std::lock_guard lock(source->mutex);
    EXPECT_TRUE(source->queries.empty());
    EXPECT_TRUE(source->categoryCalls.empty());
}

// Neither search object is created here, so each call has to cope with that as well as with null
// text and category. The type reads as 0 and the lists stay empty.
TEST_F(ContextSearchTest, WithoutSearchObjectsNothingHappens) {
    Orvane::OrvFeatureInfoList list;
    Orvane::OrvStringList texts;
    context->orvSearch_Search(nullptr, nullptr, Orvane::OrvGeoPoint(0, 0), 1, list);
    context->orvSearch_GetCategoryListinList(texts);
    context->orvSearchModule_Search(nullptr, nullptr, Orvane::OrvGeoPoint(0, 0), 1);
    context->orvSearchModule_GetCategoryListinList(texts);
    context->orvSearchModule_SuspendSearch();
    context->orvSearchModule_AbortSearch();
    EXPECT_EQ(context->orvSearchModule_getSearchType(), 0);
    EXPECT_TRUE(context->orvSearchModule_GetCategoryListArray().empty());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(source->queries.empty());
}

TEST_F(ContextSearchTest, ResetContextShutsTheSearchesDown) {
    MakeModule();
    context->orvSearch_Create();
    context->resetContext();
    // Giving the context back drops both objects, so the next user has to create them again.
    EXPECT_FALSE(context->hasSearchModule());
    EXPECT_FALSE(context->hasSearch());
}

TEST_F(ContextSearchTest, SuspendedModuleWaitsForResume) {
    source->script.push_back({{2, 1.0f, {Record("a", 1)}}});
    MakeModule();
    context->orvSearchModule_SuspendSearch();
    const std::string text = "x";
    // The request is kept while suspended, not dropped: resuming delivers it without a second call
    // to Search.
    context->orvSearchModule_Search(&text, nullptr, Orvane::OrvGeoPoint(0, 0), 1);
    EXPECT_EQ(delegate->Count(), 0u);
    context->orvSearchModule_ResumeSearch();
    ASSERT_TRUE(testsupport::Eventually([&] { return delegate->Count() == 1; }));
}

}  // namespace
