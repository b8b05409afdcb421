/*
 * Exercises the IPv4 address type, the UDP and TCP socket wrappers and the multicast endpoint
 * against real kernel sockets on the loopback interface. Endpoints bind to port 0, the test asks
 * the kernel which port was given, and traffic is then sent to it, so parallel runs do not
 * collide. Much of the checking concerns who owns a descriptor: copies share it, and a failed bind
 * or a closed peer gives it up, after which it reads as -1.
 */
#include "engine/net/orv_network_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/net/orv_network_address.h"

namespace orv_network_socket_test {

using Orvane::Net::OrvIP;
using Orvane::Net::OrvNetworkAddress;
using Orvane::Net::OrvNetworkMulticastUDP;
using Orvane::Net::OrvNetworkSocketImpl;
using Orvane::Net::OrvNetworkSocketUDP;

// Addresses are held in host byte order, so the leading 127 is the highest byte.
constexpr std::uint32_t kLoopback = 0x7F000001u;  // 127.0.0.1
constexpr std::uint32_t kOtherLoopback = 0x7F000002u;

// F_GETFD only looks the descriptor up and fails once it is closed. The number may be reused by
// the next open, so the answer is meaningful only if nothing was opened since.
bool IsOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1; }

// The port the system gave a bound socket.
std::uint16_t BoundPort(int descriptor, std::uint32_t* ip = nullptr) {
    // Zeroed so that a failed lookup reads as port 0 and address 0 instead of stack contents.
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    // The kernel answers in network byte order; converting here makes the result comparable with
    // kLoopback.
    if (ip != nullptr) *ip = ntohl(address.sin_addr.s_addr);
    return ntohs(address.sin_port);
}

// A UDP endpoint bound on 127.0.0.1 at a port the system picks.
OrvNetworkSocketUDP BoundLoopback() {
    // Fatal gtest assertions need a function returning void, so failures are recorded with EXPECT
    // and the socket is returned regardless. Returning by value keeps it open, because copies
    // share the descriptor.
    OrvNetworkSocketUDP socket;
    EXPECT_TRUE(socket.Socket());
    EXPECT_TRUE(socket.Bind({kLoopback, 0}));
    return socket;
}

TEST(OrvIPTest, ConvertsDottedTextBothWays) {
    struct Case {
        const char* text;
        std::uint32_t value;
        const char* back;
    };
    const Case cases[] = {
        {"192.168.1.10", 3232235786u, "192.168.1.10"},
        {"0.0.0.0", 0u, "0.0.0.0"},
        {"255.255.255.255", 0xFFFFFFFFu, "255.255.255.255"},
        {"not an address", 0xFFFFFFFFu, "255.255.255.255"},
        {"192.168.1", 0xFFFFFFFFu, "255.255.255.255"},
        {"", 0xFFFFFFFFu, "255.255.255.255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OrvIP(c.text).Get(), c.value);
        EXPECT_EQ(OrvIP(UNI::String(c.text)).Get(), c.value);
        EXPECT_EQ(OrvIP(c.value).GetStr().toUtf8(), c.back);
    }
    EXPECT_EQ(OrvIP(static_cast<const char*>(nullptr)).Get(), 0xFFFFFFFFu);
    // The invalid endpoint is address 0 with port 0, not the all-ones value that failed parsing
    // gives.
    EXPECT_EQ(OrvNetworkAddress::INVALID_ADDRESS, (OrvNetworkAddress{0, 0}));
}

TEST(OrvNetworkSocketTest, BindKeepsTheLoopbackAddressItIsGiven) {
    OrvNetworkSocketUDP receiver = BoundLoopback();
    std::uint32_t bound = 0;
    const std::uint16_t port = BoundPort(receiver.getSocketDescriptor(), &bound);
    EXPECT_EQ(bound, kLoopback);

    // A datagram to another address of this host does not reach it; the one
    // sent after it to 127.0.0.1 does, and comes first.
    OrvNetworkSocketUDP sender = BoundLoopback();
    // Sent first on purpose. Had the receiver been bound to all addresses, this nine-byte datagram
    // would be the first one read and the length check of 4 below would fail.
    ASSERT_EQ(sender.SendTo({kOtherLoopback, port}, "elsewhere", 9), 9);
    ASSERT_EQ(sender.SendTo({kLoopback, port}, "here", 4), 4);
    char buffer[16] = {};
    OrvNetworkAddress from;
    ASSERT_EQ(receiver.ReceiveFrom(from, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "here");
    EXPECT_EQ(from.ip, kLoopback);
    // The sender was bound before sending, so the source port reported with the datagram can be
    // checked against it.
    EXPECT_EQ(from.port, BoundPort(sender.getSocketDescriptor()));
}

TEST(OrvNetworkSocketTest, AFailedBindLeavesNoDescriptor) {
    OrvNetworkSocketUDP first = BoundLoopback();
    const std::uint16_t port = BoundPort(first.getSocketDescriptor());
    OrvNetworkSocketUDP second;
    ASSERT_TRUE(second.Socket());
    // Remembered here because the object forgets the number when the bind fails, and IsOpen needs
    // it to prove that the descriptor was really closed.
    const int descriptor = second.getSocketDescriptor();
    // 192.0.2.1 is no address of this host.
    EXPECT_FALSE(second.Bind({0xC0000201u, port}));
    EXPECT_EQ(second.getSocketDescriptor(), -1);
    EXPECT_FALSE(IsOpen(descriptor));
    // The object cannot be bound again until Socket is called anew. Sending without a descriptor
    // returns 0, and closing once more still counts as success.
    EXPECT_FALSE(second.Bind({kLoopback, 0}));
    EXPECT_EQ(second.SendTo({kLoopback, port}, "x", 1), 0);
    EXPECT_TRUE(second.Close());
}

TEST(OrvNetworkSocketTest, CopiesShareOneDescriptorClosedByTheLast) {
    // Declared outside the block so that it can be checked after the last copy is gone.
    int descriptor = -1;
    {
        // On the heap so that the original can be destroyed before its copies.
        auto* first = new OrvNetworkSocketUDP();
        ASSERT_TRUE(first->Socket());
        descriptor = first->getSocketDescriptor();
        const OrvNetworkSocketUDP second(*first);
        EXPECT_EQ(second.getSocketDescriptor(), descriptor);
        delete first;
        EXPECT_TRUE(IsOpen(descriptor));
        // Covers assignment over an existing object as well as the copy constructor above. At the
        // end of the block third and then second are destroyed, and only the last of them may
        // close the descriptor.
        OrvNetworkSocketUDP third;
        third = second;
        EXPECT_EQ(third.getSocketDescriptor(), descriptor);
    }
    EXPECT_FALSE(IsOpen(descriptor));
}

TEST(OrvNetworkSocketTest, PollKeepsOnlyTheReadableDescriptors) {
    OrvNetworkSocketUDP a = BoundLoopback();
    OrvNetworkSocketUDP b = BoundLoopback();
    OrvNetworkSocketUDP c = BoundLoopback();
    const std::vector<int> all = {a.getSocketDescriptor(), b.getSocketDescriptor(),
                                  c.getSocketDescriptor()};

    // Poll rewrites the list in place, so each call gets a fresh copy.
    std::vector<int> polled = all;
    // -2 stands for a timeout and leaves the list as it was. Callers must look at the result
    // before treating the list as readable descriptors.
    EXPECT_EQ(OrvNetworkSocketImpl::Poll(&polled, 0), -2);
    EXPECT_EQ(polled, all);

    ASSERT_EQ(a.SendTo({kLoopback, BoundPort(b.getSocketDescriptor())}, "x", 1), 1);
    polled = all;
    // Generous: loopback delivers at once, the wait ends with the datagram.
    EXPECT_EQ(OrvNetworkSocketImpl::Poll(&polled, 10000), 1);
    EXPECT_EQ(polled, std::vector<int>{b.getSocketDescriptor()});

    std::vector<int> empty;
    // Nothing to wait for gives -1, distinct from the timeout.
    EXPECT_EQ(OrvNetworkSocketImpl::Poll(&empty, 10000), -1);
    EXPECT_EQ(OrvNetworkSocketImpl::Poll(nullptr, 10000), -1);
}

TEST(OrvNetworkSocketTest, SetBlockingChangesOnlyTheNonBlockingFlag) {
    OrvNetworkSocketImpl socket;
    // Fails without a descriptor.
    EXPECT_FALSE(socket.SetBlocking(false));
    ASSERT_TRUE(socket.Socket(Orvane::Net::SOCKET_DATAGRAM));
    const int descriptor = socket.GetDescriptor();
    // O_APPEND serves only as a bystander. F_SETFL replaces the whole set of status flags, so
    // SetBlocking has to read them first and change one bit; writing O_NONBLOCK alone would lose
    // this flag.
    ASSERT_EQ(::fcntl(descriptor, F_SETFL, O_APPEND), 0);
    ASSERT_TRUE(socket.SetBlocking(false));
    EXPECT_EQ(::fcntl(descriptor, F_GETFL) & (O_NONBLOCK | O_APPEND), O_NONBLOCK | O_APPEND);
    ASSERT_TRUE(socket.SetBlocking(true));
    EXPECT_EQ(::fcntl(descriptor, F_GETFL) & (O_NONBLOCK | O_APPEND), O_APPEND);
}

TEST(OrvNetworkSocketTest, ANonBlockingConnectIsCompletedByALaterCall) {
    OrvNetworkSocketImpl listener;
    ASSERT_TRUE(listener.Socket(Orvane::Net::SOCKET_STREAM));
    ASSERT_TRUE(listener.Bind({kLoopback, 0}));
    ASSERT_TRUE(listener.Listen(1));
    const std::uint16_t port = BoundPort(listener.GetDescriptor());

    OrvNetworkSocketImpl client;
    ASSERT_TRUE(client.Socket(Orvane::Net::SOCKET_STREAM));
    ASSERT_TRUE(client.SetBlocking(false));
    // On loopback the first call may already complete; either way a later
    // call reports the connection made.
    (void)client.Connect({kLoopback, port});
    // A pending connect shows its end by the socket becoming writable, hence POLLOUT.
    pollfd record{client.GetDescriptor(), POLLOUT, 0};
    ASSERT_EQ(::poll(&record, 1, 10000), 1);
    // Calling Connect again with the same address is how the caller learns that the connection is
    // made.
    EXPECT_TRUE(client.Connect({kLoopback, port}));
    EXPECT_TRUE(client.IsSocketValid());

    // Accept hands out a bare descriptor that no wrapper owns, so the test closes it itself.
    int accepted = -1;
    OrvNetworkAddress peer;
    ASSERT_TRUE(listener.Accept(accepted, peer));
    EXPECT_EQ(peer.ip, kLoopback);
    // Back to blocking so that the Receive at the end waits for the peer's close instead of
    // returning at once for lack of data.
    ASSERT_TRUE(client.SetBlocking(true));
    ASSERT_EQ(client.Send("ping", 4), 4);
    char buffer[8] = {};
    ASSERT_EQ(::recv(accepted, buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    ::close(accepted);
    // The peer went: the receive reports 0 and closes the socket.
    EXPECT_EQ(client.Receive(buffer, sizeof buffer), 0);
    EXPECT_EQ(client.GetDescriptor(), -1);
    EXPECT_FALSE(client.IsSocketValid());
}

TEST(OrvNetworkSocketTest, AConnectionRefusedIsNoConnection) {
    OrvNetworkSocketImpl probe;
    ASSERT_TRUE(probe.Socket(Orvane::Net::SOCKET_STREAM));
    ASSERT_TRUE(probe.Bind({kLoopback, 0}));
    const std::uint16_t port = BoundPort(probe.GetDescriptor());
    // Binding first and closing after yields a port that was free a moment ago, so the connect is
    // refused.
    probe.Close();  // nobody listens there now
    OrvNetworkSocketImpl client;
    ASSERT_TRUE(client.Socket(Orvane::Net::SOCKET_STREAM));
    EXPECT_FALSE(client.Connect({kLoopback, port}));
}

TEST(OrvNetworkMulticastTest, PollKeepsTheReadableEndpointsInOrder) {
    OrvNetworkMulticastUDP a;
    OrvNetworkMulticastUDP b;
    ASSERT_TRUE(a.Socket());
    ASSERT_TRUE(b.Socket());
    ASSERT_TRUE(a.Bind({kLoopback, 0}));
    ASSERT_TRUE(b.Bind({kLoopback, 0}));
    OrvNetworkSocketUDP sender = BoundLoopback();
    // Only b gets a datagram, so a has to be dropped from the list.
    ASSERT_EQ(sender.SendTo({kLoopback, BoundPort(b.GetSocketDescriptor())}, "hi", 2), 2);
    std::vector<OrvNetworkMulticastUDP*> endpoints = {&a, &b};
    EXPECT_EQ(OrvNetworkMulticastUDP::Poll(&endpoints, 10000), 1);
    // Guards the index below, which would be out of range on an empty list.
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(endpoints[0], &b);
    char buffer[4] = {};
    OrvNetworkAddress from;
    // Poll only reports readiness; the two bytes are still there to be read.
    EXPECT_EQ(b.ReceiveFrom(from, buffer, sizeof buffer), 2);
    endpoints.clear();
    EXPECT_EQ(OrvNetworkMulticastUDP::Poll(&endpoints, 0), -1);
}

TEST(OrvNetworkMulticastTest, JoinsAGroupOnlyWithASocket) {
    OrvNetworkMulticastUDP endpoint;
    EXPECT_FALSE(endpoint.JoinGroup(OrvIP("239.255.0.1")));
    ASSERT_TRUE(endpoint.Socket());
    ASSERT_TRUE(endpoint.Bind({0, 0}));
    // A container without a multicast route may refuse the membership; a
    // unicast address is refused everywhere.
    EXPECT_FALSE(endpoint.JoinGroup(OrvIP("192.168.1.10")));
}

}  // namespace orv_network_socket_test
