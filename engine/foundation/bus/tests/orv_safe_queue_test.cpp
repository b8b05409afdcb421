#include "engine/foundation/bus/orv_safe_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/foundation/bus/tests/orv_bus_test_support.h"

using namespace orv_bus::Detail;

namespace {

class RecordingMessage final : public OrvEventBus::BusMessage {
public:
    explicit RecordingMessage(int id, std::vector<int>* log = nullptr) : m_id(id), m_log(log) {}
    void Exec() override {
        if (m_log != nullptr) {
            m_log->push_back(m_id);
        }
    }
    void Discard() override { discarded = true; }
    int id() const { return m_id; }
    bool discarded = false;

private:
    int m_id;
    std::vector<int>* m_log;
};

TEST(SafeQueueTest, Dequeue_GivesMessagesInQueueOrder) {
    OrvEventBus::SafeQueue queue(-1);
    RecordingMessage a(1), b(2), c(3);
    EXPECT_TRUE(queue.enqueue(&a));
    EXPECT_TRUE(queue.enqueue(&b));
    EXPECT_TRUE(queue.enqueue(&c));
    EXPECT_EQ(queue.count(), 3u);
    EXPECT_EQ(queue.dequeue(), &a);
    EXPECT_EQ(queue.dequeue(), &b);
    EXPECT_EQ(queue.dequeue(), &c);
    EXPECT_EQ(queue.count(), 0u);
}

TEST(SafeQueueTest, FullQueue_MakesSenderWaitUntilOneIsTaken) {
    OrvEventBus::SafeQueue queue(2);
    RecordingMessage a(1), b(2), c(3);
    queue.enqueue(&a);
    queue.enqueue(&b);
    std::atomic<bool> queued{false};
    std::thread sender([&] {
        queue.enqueue(&c);
        queued = true;
    });
    // The sender must still be waiting for room.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(queued);
    EXPECT_EQ(queue.dequeue(), &a);
    sender.join();
    EXPECT_TRUE(queued);
    EXPECT_EQ(queue.count(), 2u);
    queue.dequeue();
    queue.dequeue();
}

TEST(SafeQueueTest, ClosedQueue_DiscardsWhatIsLeftAndRefusesMore) {
    OrvEventBus::SafeQueue queue(-1);
    RecordingMessage a(1), b(2), c(3);
    queue.enqueue(&a);
    queue.enqueue(&b);
    queue.closeAndDiscard();
    EXPECT_TRUE(a.discarded);
    EXPECT_TRUE(b.discarded);
    EXPECT_EQ(queue.count(), 0u);
    EXPECT_FALSE(queue.enqueue(&c));
    EXPECT_FALSE(c.discarded);
}

TEST(SafeQueueTest, ClosingFullQueue_ReleasesWaitingSender) {
    OrvEventBus::SafeQueue queue(1);
    RecordingMessage a(1), b(2);
    queue.enqueue(&a);
    std::atomic<int> result{-1};
    std::thread sender([&] { result = queue.enqueue(&b) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.closeAndDiscard();
    sender.join();
    EXPECT_EQ(result, 0);
}

}  // namespace
