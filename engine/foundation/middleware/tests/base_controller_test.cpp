/*
 * Checks how notifications take JSON text apart into members read by key and write it out again,
 * how BaseController's static helpers read a key from JSON text, and how a controller passes
 * messages to its listeners. TestController sends on request and RecordingListener logs a line per
 * call, so a test compares the log with the expected order; the listener's action runs inside the
 * call and changes the controller mid-round. The last test follows a published reading over the
 * bus to DepthController, which turns it into JSON, a notification and a listener call on the
 * dispatcher thread.
 */
#include "engine/foundation/middleware/base_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "engine/foundation/bus/orv_event_bus.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/middleware/base_json_text.h"
#include "engine/foundation/middleware/base_notification.h"
#include "tests/support/gate.h"

namespace {

BaseNotification Loaded(const std::string& json) {
    BaseNotification notification;
    notification.FromJson(UNI::String(json));
    return notification;
}

// A gtest ASSERT returns without a value, so a function with a result has to use EXPECT: the
// failure is noted with the text, and the caller goes on with whatever value holds.
Json::Value ParsedOrNull(const UNI::String& text) {
    Json::Value value;
    EXPECT_TRUE(middleware_json::ParseJsonText(text.toUtf8(), value)) << text.toUtf8();
    return value;
}

// ---- BaseNotification ----------------------------------------------------------

TEST(BaseNotificationTest, FromJson_ReadsTopLevelMembersByKey) {
    const BaseNotification n =
        Loaded(R"({"type":"pp","pp_status":"success","pp_name":"Harbour view"})");
    EXPECT_TRUE(n.ContainsKey("pp_status"));
    EXPECT_FALSE(n.ContainsKey("pp"));
    UNI::String status;
    EXPECT_TRUE(n.GetValueForKey("pp_status", status));
    EXPECT_EQ(status, "success");
    UNI::String name;
    EXPECT_TRUE(n.GetValueForKeyPrivate("pp_name", name));
    EXPECT_EQ(name, "Harbour view");
}

// One JSON value and, for each of five result types, whether the read succeeds and what the
// variable holds afterwards. For 5.5 the int read succeeds with 5; for -1 the unsigned read is
// refused and the 7 put in beforehand stays. null counts as readable and gives 0, false or empty
// text, so success does not mean that the member held a value.
struct TypedCase {
    const char* member;  // JSON text of the member "v"
    bool intOk;
    int intValue;
    bool uintOk;
    unsigned uintValue;
    bool doubleOk;
    double doubleValue;
    bool boolOk;
    bool boolValue;
    bool textOk;
    const char* textValue;
};

// Conversions follow JsonCpp's rules; a refusal leaves the result as it was
// (-7 / 7 / -7.5 / true / "kept" below).
const TypedCase kTypedCases[] = {
    {"5", true, 5, true, 5, true, 5.0, true, true, true, "5"},
    {"5.5", true, 5, true, 5, true, 5.5, true, true, true, "5.5"},
    {"-1", true, -1, false, 7, true, -1.0, true, true, true, "-1"},
    {"0", true, 0, true, 0, true, 0.0, true, false, true, "0"},
    {"true", true, 1, true, 1, true, 1.0, true, true, true, "true"},
    {"\"abc\"", false, -7, false, 7, false, -7.5, false, true, true, "abc"},
    {"\"12\"", false, -7, false, 7, false, -7.5, false, true, true, "12"},
    {"null", true, 0, true, 0, true, 0.0, true, false, true, ""},
    {"[1,2]", false, -7, false, 7, false, -7.5, false, true, false, "kept"},
    {"{\"x\":1}", false, -7, false, 7, false, -7.5, false, true, false, "kept"},
    {"1e12", false, -7, false, 7, true, 1e12, true, true, true, "1000000000000.0"},
};

TEST(BaseNotificationTest, GetValueForKey_ConvertsOrRefusesByType) {
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.member);
        const BaseNotification n = Loaded(std::string("{\"v\":") + c.member + "}");
        // Set anew for each row, because a refused read leaves the variable alone. No row reads
        // -7, 7, -7.5 or kept out of its JSON, so those values show a refusal; for bool, where
        // true is also a normal result, only the returned flag tells.
        int i = -7;
        unsigned u = 7;
        double d = -7.5;
        bool b = true;
        UNI::String s("kept");
        EXPECT_EQ(n.GetValueForKey("v", i), c.intOk);
        EXPECT_EQ(i, c.intValue);
        EXPECT_EQ(n.GetValueForKey("v", u), c.uintOk);
        EXPECT_EQ(u, c.uintValue);
        EXPECT_EQ(n.GetValueForKey("v", d), c.doubleOk);
        EXPECT_EQ(d, c.doubleValue);
        EXPECT_EQ(n.GetValueForKey("v", b), c.boolOk);
        EXPECT_EQ(b, c.boolValue);
        EXPECT_EQ(n.GetValueForKey("v", s), c.textOk);
        EXPECT_EQ(s.toUtf8(), c.textValue);
    }
}

TEST(BaseNotificationTest, GetValueForKey_MissingKeyLeavesResult) {
    const BaseNotification n = Loaded(R"({"a":{"inner":3}})");
    int i = 9;
    double d = 9.5;
    UNI::String s("kept");
    EXPECT_FALSE(n.GetValueForKey("inner", i));
    EXPECT_FALSE(n.GetValueForKey("b", d));
    EXPECT_FALSE(n.GetValueForKeyPrivate("b", s));
    EXPECT_EQ(i, 9);
    EXPECT_EQ(d, 9.5);
    EXPECT_EQ(s, "kept");
}

TEST(BaseNotificationTest, ToJson_WritesStyledTextInNameOrder) {
    const BaseNotification n = Loaded(R"({"b":"x","a":1,"c":[1,2]})");
    EXPECT_EQ(n.ToJson(), "{\n   \"a\" : 1,\n   \"b\" : \"x\",\n   \"c\" : [ 1, 2 ]\n}\n");
    // A notification that was never loaded writes null, not an empty object.
    EXPECT_EQ(BaseNotification().ToJson(), "null\n");
}

TEST(BaseNotificationTest, NestedObject_KeepsNestingAndHidesInnerNames) {
    const std::string json = R"({"outer":{"inner":{"deep":true},"n":2},"top":"t"})";
    const BaseNotification n = Loaded(json);
    EXPECT_TRUE(n.ContainsKey("outer"));
    EXPECT_FALSE(n.ContainsKey("inner"));
    EXPECT_FALSE(n.ContainsKey("deep"));
    Json::Value expected;
    ASSERT_TRUE(middleware_json::ParseJsonText(json, expected));
    EXPECT_EQ(ParsedOrNull(n.ToJson()), expected);
    // Reading a nested member whole as text is refused, not thrown.
    UNI::String s("kept");
    EXPECT_FALSE(n.GetValueForKey("outer", s));
}

TEST(BaseNotificationTest, ArrayText_MakesTheRootALeaf) {
    const BaseNotification n = Loaded("[1, 2]");
    EXPECT_EQ(n.ToJsonPrivate(), "[1,2]\n");
    EXPECT_FALSE(n.ContainsKey("1"));
    EXPECT_FALSE(n.ContainsKeyPrivate(""));
}

TEST(BaseNotificationTest, GetValuesForKey_IsAlwaysFalseAndLeavesTheVector) {
    const BaseNotification n = Loaded(R"({"a":["x","y"]})");
    std::vector<UNI::String> values{UNI::String("kept")};
    EXPECT_FALSE(n.GetValuesForKey("a", values));
    EXPECT_FALSE(n.GetValuesForKeyPrivate("a", values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], "kept");
}

TEST(BaseNotificationTest, NamesWithQuotesBackslashesAndControlsComeOutEscaped) {
    // The length 5 takes in the four letters and the control byte. In the last name the hex
    // escapes end at n and m, which are no hex digits; a letter from a to f there would need a
    // split literal.
    const std::string names[] = {"say \"hi\"",  "back\\slash", std::string("bell\x07", 5),
                                 "line\nbreak", "tab\there",   "\xC3\xA5ngstr\xC3\xB6m"};
    Json::Value source;
    for (size_t i = 0; i < std::size(names); ++i) {
        // The index serves as the value, so the reads below also notice two members that were
        // swapped.
        source[names[i]] = static_cast<int>(i);
    }
    source["nested"][names[0]][names[1]] = "leaf";
    const BaseNotification n = Loaded(middleware_json::CompactJsonText(source));
    const UNI::String text = n.ToJson();
    Json::Value back;
    ASSERT_TRUE(middleware_json::ParseJsonText(text.toUtf8(), back)) << text.toUtf8();
    EXPECT_EQ(back, source);
    for (size_t i = 0; i < std::size(names); ++i) {
        int v = -1;
        EXPECT_TRUE(n.GetValueForKey(UNI::String(names[i]), v)) << names[i];
        EXPECT_EQ(v, static_cast<int>(i));
    }
}

TEST(BaseNotificationTest, FromJson_BadTextChangesNothing) {
    BaseNotification n = Loaded(R"({"a":1})");
    const UNI::String before = n.ToJson();
    // The last text balances its 100,000 pairs of brackets and is refused for its depth alone; the
    // others are empty, cut off, have a stray comma or leave a string open.
    const std::string kBad[] = {"", "{", "{\"a\":1,}", "{\"b\":\"x}",
                                std::string(100000, '[') + std::string(100000, ']')};
    for (const std::string& bad : kBad) {
        n.FromJson(UNI::String(bad));
        EXPECT_EQ(n.ToJson(), before);
    }
    // Comments are allowed, as are texts nested within the bound.
    n.FromJson(UNI::String("// note\n{\"b\":2 /* two */}"));
    EXPECT_TRUE(n.ContainsKey("b"));
    std::string deep = "{\"deep\":";
    // The outer object and the kMaxJsonDepth - 2 objects from this loop are closed by
    // kMaxJsonDepth - 1 braces. With a bound of 10 the loop adds 8 objects, nine braces close them
    // and the number 1 sits on the tenth level.
    for (unsigned i = 0; i + 2 < middleware_json::kMaxJsonDepth; ++i) deep += "{\"x\":";
    deep += "1" + std::string(middleware_json::kMaxJsonDepth - 1, '}');
    n.FromJson(UNI::String(deep));
    EXPECT_TRUE(n.ContainsKey("deep"));
    EXPECT_EQ(ParsedOrNull(n.ToJson())["deep"].isObject(), true);
}

TEST(BaseNotificationTest, FromJson_AgainKeepsEarlierMembers) {
    BaseNotification n = Loaded(R"({"a":1,"b":2})");
    n.FromJsonPrivate(UNI::String(R"({"a":10,"c":3})"));
    int v = 0;
    EXPECT_TRUE(n.GetValueForKey("a", v));
    // A member that is already there keeps its value: a stays 1 although the second text says 10,
    // while the unknown c is added.
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(n.GetValueForKey("c", v));
    EXPECT_EQ(v, 3);
}

// ---- BaseController: JSON text helpers -----------------------------------------

struct TextCase {
    const char* json;
    const char* key;
    bool ok;
    const char* result;
    bool okWithDefault;
    const char* resultWithDefault;  // default is "dflt"
};

// The default stands in only when the text parses but the key is missing or holds an array or
// object: {"b":"x"} gives false and empty text in the form without a default, true and dflt in the
// other. An empty string or null counts as found there and gives empty text. Text that does not
// parse fails in both forms and empties the result, while text behind a complete value is ignored.
const TextCase kTextCases[] = {
    {R"({"a":"x"})", "a", true, "x", true, "x"},
    {R"({"a":""})", "a", false, "", true, ""},
    {R"({"a":5})", "a", true, "5", true, "5"},
    {R"({"a":true})", "a", true, "true", true, "true"},
    {R"({"a":null})", "a", false, "", true, ""},
    {R"({"b":"x"})", "a", false, "", true, "dflt"},
    {R"({"a":[1]})", "a", false, "", true, "dflt"},
    {R"({"a":{"b":1}})", "a", false, "", true, "dflt"},
    {R"(["a"])", "a", false, "", true, "dflt"},
    {R"("a")", "a", false, "", true, "dflt"},
    {R"({"a":"x"} trailing)", "a", true, "x", true, "x"},
    {"", "a", false, "", false, ""},
    {"{", "a", false, "", false, ""},
    {"{\"a\":1,}", "a", false, "", false, ""},
};

TEST(BaseControllerJsonTest, GetValueForKey_ReadsTextForm) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.json);
        // No row expects old, so the check also shows that a failing call overwrites the result.
        std::string result = "old";
        EXPECT_EQ(BaseController::GetValueForKey(c.json, c.key, result), c.ok);
        EXPECT_EQ(result, c.result);
        result = "old";
        EXPECT_EQ(BaseController::GetValueForKey(c.json, c.key, "dflt", result), c.okWithDefault);
        EXPECT_EQ(result, c.resultWithDefault);
    }
}

TEST(BaseControllerJsonTest, GetBoolValueForKey_ReadsBooleansAndRefusesOthers) {
    struct Case {
        const char* json;
        bool ok;
        bool result;  // starts true
    };
    // A missing key and an array at the root count as success with the result false, so a caller
    // cannot tell them from a stored false. Text or an array under the key and input that does not
    // parse are refused and leave the result as it was.
    const Case kCases[] = {
        {R"({"on":false})", true, false}, {R"({"on":true})", true, true},
        {R"({"on":0})", true, false},     {R"({"other":true})", true, false},
        {R"({"on":"yes"})", false, true}, {R"({"on":[true]})", false, true},
        {R"([true])", true, false},       {"", false, true},
        {"not json", false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.json);
        bool result = true;
        EXPECT_EQ(BaseController::GetBoolValueForKey(c.json, "on", result), c.ok);
        EXPECT_EQ(result, c.result);
    }
}

TEST(BaseControllerJsonTest, GetValuesForKey_AppendsElementTextsAndReturnsFalse) {
    std::vector<std::string> values{"kept"};
    EXPECT_FALSE(BaseController::GetValuesForKey(R"({"a":["x","y"]})", "a", values));
    // The elements are appended behind what was there although the call returns false, so a caller
    // has to look at the vector and not at the result.
    EXPECT_EQ(values, (std::vector<std::string>{"kept", "x", "y"}));

    values.clear();
    EXPECT_FALSE(BaseController::GetValuesForKey(R"({"a":[1,{"o":1},[2],null]})", "a", values));
    // An element without a text form still gets an entry, here empty for the object, the inner
    // array and null, so the positions match the array.
    EXPECT_EQ(values, (std::vector<std::string>{"1", "", "", ""}));

    values.clear();
    EXPECT_FALSE(BaseController::GetValuesForKey(R"({"a":"x"})", "a", values));
    EXPECT_FALSE(BaseController::GetValuesForKey(R"(["x"])", "a", values));
    EXPECT_FALSE(BaseController::GetValuesForKey("{", "a", values));
    EXPECT_TRUE(values.empty());
}

// ---- BaseController: listeners ---------------------------------------------------

class TestController : public BaseController {
public:
    explicit TestController(orv_bus::Detail::OrvEventBus* bus = nullptr) : BaseController(bus) {
        m_name = "TEST";
    }
    // The notification lives on this call's stack, so a listener must not keep the pointer beyond
    // its call.
    void Status(const std::string& json) {
        BaseNotification n;
        n.FromJson(UNI::String(json));
        SendStatusMessage(m_name, &n);
    }
};

// Records its calls and runs an optional action inside each.
class RecordingListener : public BaseListener {
public:
    // The log is held by reference and shared by the listeners of a test, which puts their calls
    // in one common order; it has to outlive them.
    RecordingListener(std::string tag, std::vector<std::string>& log)
        : m_tag(std::move(tag)), m_log(log) {}
    void OnStatusChanged(const UNI::String& name, const BaseNotification* n) override {
        Record("status", name, n);
    }
    void OnDataChanged(const UNI::String& name, const BaseNotification* n) override {
        Record("data", name, n);
    }
    std::function<void()> action;

private:
    void Record(const char* what, const UNI::String& name, const BaseNotification* n) {
        int seq = -1;
        n->GetValueForKey("seq", seq);
        m_log.push_back(m_tag + " " + what + " " + name.toUtf8() + " " + std::to_string(seq));
        if (action) {
            action();
        }
    }
    std::string m_tag;
    std::vector<std::string>& m_log;
};

TEST(BaseControllerListenerTest, Send_ReachesListenersInOrderWithNameAndNotification) {
    std::vector<std::string> log;
    TestController controller;
    RecordingListener a("a", log), b("b", log);
    controller.addListener(&a);
    controller.addListener(&b);
    controller.Status(R"({"seq":1})");
    BaseNotification data = Loaded(R"({"seq":2})");
    controller.SendDataMessage("DATA", &data);
    EXPECT_EQ(log, (std::vector<std::string>{"a status TEST 1", "b status TEST 1", "a data DATA 2",
                                             "b data DATA 2"}));
    controller.removeListener(&a);
    controller.removeListener(&b);
}

TEST(BaseControllerListenerTest, ListenerRemovingItself_IsSkippedNextTimeOthersStillCalled) {
    std::vector<std::string> log;
    TestController controller;
    RecordingListener a("a", log), b("b", log), c("c", log);
    b.action = [&] { controller.removeListener(&b); };
    controller.addListener(&a);
    controller.addListener(&b);
    controller.addListener(&c);
    controller.Status(R"({"seq":1})");
    controller.Status(R"({"seq":2})");
    EXPECT_EQ(log,
              (std::vector<std::string>{"a status TEST 1", "b status TEST 1", "c status TEST 1",
                                        "a status TEST 2", "c status TEST 2"}));
}

TEST(BaseControllerListenerTest, ChangesDuringNotification_TakeEffectInTheSameRound) {
    std::vector<std::string> log;
    TestController controller;
    RecordingListener a("a", log), b("b", log), c("c", log), late("late", log);
    // a removes b before b's turn and adds a listener that is called at once.
    bool once = true;
    a.action = [&] {
        if (once) {
            controller.removeListener(&b);
            controller.addListener(&late);
            once = false;
        }
    };
    controller.addListener(&a);
    controller.addListener(&b);
    controller.addListener(&c);
    controller.Status(R"({"seq":1})");
    // b was removed before its turn and is missing; late went to the end of the list and is
    // reached in the round that added it.
    EXPECT_EQ(log, (std::vector<std::string>{"a status TEST 1", "c status TEST 1",
                                             "late status TEST 1"}));
}

TEST(BaseControllerListenerTest, RemoveAllDuringNotification_StopsTheRoundAndEmpties) {
    std::vector<std::string> log;
    TestController controller;
    RecordingListener a("a", log), b("b", log);
    // Mixes a single removal, a full one and a single one again while a is being called. b never
    // gets its turn, and the second Status finds the list empty.
    a.action = [&] {
        controller.removeListener(&a);  // pending removal of a does not undo remove-all
        controller.removeAllListeners();
        controller.removeListener(&a);
    };
    controller.addListener(&a);
    controller.addListener(&b);
    controller.Status(R"({"seq":1})");
    controller.Status(R"({"seq":2})");
    EXPECT_EQ(log, (std::vector<std::string>{"a status TEST 1"}));
}

TEST(BaseControllerListenerTest, NestedSendFromListener_ReachesNobody) {
    std::vector<std::string> log;
    TestController controller;
    RecordingListener a("a", log), b("b", log);
    // Sends again from each call of a, so a controller that passed nested messages on would
    // recurse without end; a delivered one would show as 99.
    a.action = [&] { controller.Status(R"({"seq":99})"); };
    controller.addListener(&a);
    controller.addListener(&b);
    controller.Status(R"({"seq":1})");
    EXPECT_EQ(log, (std::vector<std::string>{"a status TEST 1", "b status TEST 1"}));
    controller.removeAllListeners();
}

TEST(BaseControllerListenerTest, SendsFromTwoThreads_NeverRunListenersAtOnce) {
    TestController controller;
    // Both threads append here through the listener without a lock of their own; the controller
    // running one call at a time is what keeps the vector whole.
    std::vector<std::string> log;
    RecordingListener a("a", log);
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> calls{0};
    a.action = [&] {
        // fetch_add returns the value before the addition, so anything but 0 means that the other
        // thread is inside the listener too.
        if (inside.fetch_add(1) != 0) {
            overlapped = true;
        }
        std::this_thread::yield();
        inside.fetch_sub(1);
        ++calls;
    };
    controller.addListener(&a);
    auto sender = [&] {
        for (int i = 0; i < 200; ++i) {
            controller.Status(R"({"seq":0})");
        }
    };
    std::thread first(sender), second(sender);
    first.join();
    second.join();
    EXPECT_FALSE(overlapped);
    // 2 threads times 200 sends: a send from another thread waits for its turn, unlike a nested
    // send from a listener, which is dropped.
    EXPECT_EQ(calls, 400);
    controller.removeListener(&a);
}

// A controller the way the engine's controllers are built: it subscribes on
// the bus and reports what arrives to its listeners.
struct DepthReading {
    double depthM = 0;
};

class DepthController : public BaseController {
public:
    // Needs a bus that is not null, since it is dereferenced for the subscriber.
    explicit DepthController(orv_bus::Detail::OrvEventBus* bus)
        : BaseController(bus), m_subscriber(*bus) {
        // The name is set before subscribing, because from then on a reading can arrive on the
        // dispatcher thread and OnReading uses the name.
        m_name = "DEPTH";
        m_subscriber.subscribe<DepthReading>(this, &DepthController::OnReading);
    }

private:
    void OnReading(const DepthReading& reading) {
        Json::Value json;
        json["type"] = "depth";
        json["depth_m"] = reading.depthM;
        BaseNotification n;
        n.FromJson(UNI::String(middleware_json::CompactJsonText(json)));
        SendStatusMessage(m_name, &n);
    }
    orv_bus::Detail::OrvSubscriber m_subscriber;
};

// Keeps the values of the latest call under its own lock, because the calls come on the dispatcher
// thread and the test reads them on its own. The gate opens at the second call, which matches the
// two readings published.
class GateListener : public BaseListener {
public:
    void OnStatusChanged(const UNI::String& name, const BaseNotification* n) override {
        std::lock_guard<std::mutex> guard(lock);
        this->name = name;
        n->GetValueForKey("depth_m", depthM);
        thread = std::this_thread::get_id();
        if (++count == 2) {
            done.Open();
        }
    }
    void OnDataChanged(const UNI::String&, const BaseNotification*) override {}

    std::mutex lock;
    UNI::String name;
    double depthM = 0;
    int count = 0;
    std::thread::id thread;
    testsupport::Gate done;
};

TEST(BaseControllerListenerTest, BusEvent_ReachesListenersOnTheDispatcherThread) {
    const auto bus = orv_bus::Detail::MakeOrvEventBus();
    GateListener listener;
    {
        DepthController controller(bus.get());
        controller.addListener(&listener);
        orv_bus::Detail::OrvPublisher publisher(*bus, orv_bus::Detail::kSharedQueue);
        publisher.send(DepthReading{4.0});
        publisher.send(DepthReading{12.25});
        // Without the wait the listener could be removed before the readings have come through the
        // queue.
        ASSERT_TRUE(listener.done.Wait());
        controller.removeListener(&listener);
    }
    std::lock_guard<std::mutex> guard(listener.lock);
    EXPECT_EQ(listener.name, "DEPTH");
    EXPECT_EQ(listener.depthM, 12.25);
    EXPECT_NE(listener.thread, std::this_thread::get_id());
}

}  // namespace
