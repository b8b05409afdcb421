#include "engine/foundation/bus/orv_safe_queue.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/eventually.h"

using namespace orv_bus::Detail;

namespace {

using testsupport::Eventually;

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

// Whether the thread sleeps in the kernel: a sender on a full queue does so
// in its wait for room, and nowhere else on its way in.
bool IsSleeping(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the parenthesised name, which may hold spaces.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

TEST(SafeQueueTest, ClosingFullQueue_ReleasesWaitingSender) {
    auto queue = std::make_unique<OrvEventBus::SafeQueue>(1);
    RecordingMessage a(1), b(2);
    ASSERT_TRUE(queue->enqueue(&a));
    std::atomic<pid_t> senderTid{0};
    std::atomic<int> result{-1};
    std::thread sender([&] {
        senderTid = static_cast<pid_t>(::syscall(SYS_gettid));
        result = queue->enqueue(&b) ? 1 : 0;
    });
    // Close only once the sender waits for room, so that the close has to
    // release it rather than find it not yet arrived.
    ASSERT_TRUE(Eventually([&] { return senderTid != 0 && IsSleeping(senderTid); }));
    EXPECT_EQ(result, -1);
    queue->closeAndDiscard();
    if (!Eventually([&] { return result != -1; })) {
        // Still waiting: leave it to the end of the program.
        sender.detach();
        static_cast<void>(queue.release());
        FAIL() << "the sender was not released";
    }
    sender.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(a.discarded);
    EXPECT_FALSE(b.discarded);
}

}  // namespace
