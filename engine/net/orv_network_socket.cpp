#include "engine/net/orv_network_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace Orvane::Net {

namespace {

sockaddr_in ToSocketAddress(const OrvNetworkAddress& address) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(address.port);
    out.sin_addr.s_addr = htonl(address.ip);
    return out;
}

OrvNetworkAddress FromSocketAddress(const sockaddr_in& in) {
    return {ntohl(in.sin_addr.s_addr), ntohs(in.sin_port)};
}

constexpr int kMulticastReceiveTimeoutS = 2;

}  // namespace

OrvNetworkSocketImpl::~OrvNetworkSocketImpl() { Close(); }

bool OrvNetworkSocketImpl::Socket(ESocketType type) {
    Close();
    mDescriptor =
        ::socket(AF_INET, (type == SOCKET_STREAM ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    return mDescriptor >= 0;
}

bool OrvNetworkSocketImpl::SetBlocking(bool blocking) {
    if (mDescriptor < 0) return false;
    const int flags = ::fcntl(mDescriptor, F_GETFL, 0);
    if (flags < 0) return false;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(mDescriptor, F_SETFL, wanted) == 0;
}

bool OrvNetworkSocketImpl::Bind(const OrvNetworkAddress& address) {
    if (mDescriptor < 0) return false;
    const int on = 1;
    if (::setsockopt(mDescriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return false;
    // The address is bound as given: a loopback address keeps the socket off
    // every other interface.
    const sockaddr_in socketAddress = ToSocketAddress(address);
    if (::bind(mDescriptor, reinterpret_cast<const sockaddr*>(&socketAddress),
               sizeof socketAddress) != 0) {
        Close();
        return false;
    }
    return true;
}

bool OrvNetworkSocketImpl::Connect(const OrvNetworkAddress& address) {
    if (mDescriptor < 0) return false;
    errno = 0;
    const sockaddr_in socketAddress = ToSocketAddress(address);
    if (::connect(mDescriptor, reinterpret_cast<const sockaddr*>(&socketAddress),
                  sizeof socketAddress) == 0) {
        return true;
    }
    return errno == EISCONN;
}

bool OrvNetworkSocketImpl::IsSocketValid() const {
    if (mDescriptor < 0) return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(mDescriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
}

int OrvNetworkSocketImpl::ReceiveFrom(OrvNetworkAddress& from, void* buffer, std::size_t size) {
    if (mDescriptor < 0) return 0;
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t n =
        ::recvfrom(mDescriptor, buffer, size, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (n < 0) return -1;
    from = FromSocketAddress(sender);
    return static_cast<int>(n);
}

int OrvNetworkSocketImpl::SendTo(const OrvNetworkAddress& to, const void* data,
                                 std::size_t length) {
    if (mDescriptor < 0) return 0;
    const sockaddr_in socketAddress = ToSocketAddress(to);
    const ssize_t n =
        ::sendto(mDescriptor, data, length, MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress);
    return n < 0 ? -1 : static_cast<int>(n);
}

bool OrvNetworkSocketImpl::Close() {
    if (mDescriptor < 0) return true;
    const int result = ::close(mDescriptor);
    mDescriptor = -1;
    return result == 0;
}

bool OrvNetworkSocketImpl::Listen(int backlog) {
    return mDescriptor >= 0 && ::listen(mDescriptor, backlog) == 0;
}

bool OrvNetworkSocketImpl::Accept(int& descriptor, OrvNetworkAddress& peer) {
    if (mDescriptor < 0) return false;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int accepted =
        ::accept4(mDescriptor, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (accepted < 0) return false;
    descriptor = accepted;
    peer = FromSocketAddress(address);
    return true;
}

int OrvNetworkSocketImpl::Send(const void* data, std::size_t length) {
    if (mDescriptor < 0) return 0;
    const auto* bytes = static_cast<const char*>(data);
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(mDescriptor, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            Close();
            return -1;
        }
        sent += static_cast<std::size_t>(n);
    }
    return static_cast<int>(sent);
}

int OrvNetworkSocketImpl::Receive(void* buffer, std::size_t size) {
    if (mDescriptor < 0) return 0;
    const ssize_t n = ::recv(mDescriptor, buffer, size, 0);
    if (n <= 0) {
        Close();
        return n == 0 ? 0 : -1;
    }
    return static_cast<int>(n);
}

int OrvNetworkSocketImpl::Broadcast(std::uint16_t port, const void* data, std::size_t length) {
    return SendTo({0xFFFFFFFFu, port}, data, length);
}

bool OrvNetworkSocketImpl::EnableBroadcast(bool enable) {
    if (mDescriptor < 0) return false;
    const int on = enable ? 1 : 0;
    return ::setsockopt(mDescriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

int OrvNetworkSocketImpl::Poll(std::vector<int>* descriptors, int timeoutMs) {
    if (descriptors == nullptr || descriptors->empty()) return -1;
    std::vector<pollfd> records;
    records.reserve(descriptors->size());
    for (const int descriptor : *descriptors) records.push_back({descriptor, POLLIN, 0});
    const int result = ::poll(records.data(), records.size(), timeoutMs);
    if (result == 0) return -2;
    if (result < 0) return result;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if ((records[i].revents & POLLIN) != 0) (*descriptors)[kept++] = (*descriptors)[i];
    }
    descriptors->resize(kept);
    return result;
}

bool OrvNetworkMulticastImpl::Socket() {
    Close();
    mDescriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return mDescriptor >= 0;
}

bool OrvNetworkMulticastImpl::JoinGroup(const OrvIP& group) {
    if (mDescriptor < 0) return false;
    ip_mreq request{};
    request.imr_multiaddr.s_addr = htonl(group.Get());
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return ::setsockopt(mDescriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

int OrvNetworkMulticastImpl::ReceiveFrom(OrvNetworkAddress& from, void* buffer, std::size_t size) {
    if (mDescriptor < 0) return 0;
    timeval timeout{};
    timeout.tv_sec = kMulticastReceiveTimeoutS;
    ::setsockopt(mDescriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return OrvNetworkSocketImpl::ReceiveFrom(from, buffer, size);
}

int OrvNetworkMulticastUDP::Poll(std::vector<OrvNetworkMulticastUDP*>* endpoints, int timeoutMs) {
    if (endpoints == nullptr || endpoints->empty()) return -1;
    std::vector<int> descriptors;
    descriptors.reserve(endpoints->size());
    for (const OrvNetworkMulticastUDP* endpoint : *endpoints) {
        descriptors.push_back(endpoint->GetSocketDescriptor());
    }
    const int result = OrvNetworkSocketImpl::Poll(&descriptors, timeoutMs);
    if (result <= 0) return result;
    // The readable descriptors come back in the endpoints' order.
    std::size_t next = 0;
    std::size_t kept = 0;
    for (OrvNetworkMulticastUDP* endpoint : *endpoints) {
        if (next < descriptors.size() && endpoint->GetSocketDescriptor() == descriptors[next]) {
            (*endpoints)[kept++] = endpoint;
            ++next;
        }
    }
    endpoints->resize(kept);
    return result;
}

}  // namespace Orvane::Net
