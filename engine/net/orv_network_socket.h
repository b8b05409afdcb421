#pragma once
// A thin IPv4 socket layer over the operating system's BSD sockets: the
// implementations own one descriptor each, the endpoint classes share one
// implementation between their copies. Nothing throws or logs: failures come
// back as false, 0, -1 or -2 and the system's error number is left for the
// caller. An endpoint and all its copies belong to one thread at a time (the
// use count is not atomic).

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/net/orv_network_address.h"

namespace Orvane::Net {

// One socket descriptor (-1: none), closed when the object goes. Every
// operation but Close and Poll returns false (or 0) without a descriptor.
class OrvNetworkSocketImpl {
public:
    OrvNetworkSocketImpl() = default;
    ~OrvNetworkSocketImpl();
    OrvNetworkSocketImpl(const OrvNetworkSocketImpl&) = delete;
    OrvNetworkSocketImpl& operator=(const OrvNetworkSocketImpl&) = delete;

    // An IPv4 socket, stream for SOCKET_STREAM and datagram otherwise; an
    // open descriptor is closed first.
    bool Socket(ESocketType type);
    bool SetBlocking(bool blocking);
    // Address reuse on, then binds exactly the address given (127.0.0.1
    // stays on the loopback interface; 0.0.0.0 is every interface). A failed
    // bind closes the descriptor: the caller makes the socket again.
    bool Bind(const OrvNetworkAddress& address);
    // True once connected (also when the system says it already is); false
    // while a non-blocking connection is still in progress: call again.
    bool Connect(const OrvNetworkAddress& address);
    // A descriptor without a pending socket error.
    bool IsSocketValid() const;
    // One datagram of at most size bytes; the sender goes to `from`. The byte
    // count, or -1.
    int ReceiveFrom(OrvNetworkAddress& from, void* buffer, std::size_t size);
    int SendTo(const OrvNetworkAddress& to, const void* data, std::size_t length);
    bool Close();

    bool Listen(int backlog);
    // The new connection's descriptor (which the caller owns) and its peer.
    bool Accept(int& descriptor, OrvNetworkAddress& peer);
    // Every byte or -1 (the socket is then closed).
    int Send(const void* data, std::size_t length);
    // The byte count; 0 when the peer shut down and -1 on error, both of
    // which close the socket.
    int Receive(void* buffer, std::size_t size);
    int Broadcast(std::uint16_t port, const void* data, std::size_t length);
    bool EnableBroadcast(bool enable);
    bool DontLinger() { return true; }

    int GetDescriptor() const { return mDescriptor; }

    // Waits until one of the descriptors is readable or `timeoutMs` passes.
    // Above 0: the vector keeps, in order, only the readable descriptors.
    // -2 on time-out, the negative result on error (vector unchanged either
    // way); -1 at once for a null or empty vector.
    static int Poll(std::vector<int>* descriptors, int timeoutMs);
    // No start-up or clean-up is needed on this platform.
    static bool Start() { return true; }
    static bool End() { return true; }

protected:
    int mDescriptor = -1;
};

// The multicast variant: a UDP socket that joins groups and whose receive
// gives up after 2 s of silence.
class OrvNetworkMulticastImpl : public OrvNetworkSocketImpl {
public:
    bool Socket();
    // Membership of the group on any interface.
    bool JoinGroup(const OrvIP& group);
    int ReceiveFrom(OrvNetworkAddress& from, void* buffer, std::size_t size);
};

// A shared handle of one implementation: copies share the descriptor, and
// the last copy to go closes it.
template <class Impl>
class OrvNetworkEndpointCommon {
public:
    OrvNetworkEndpointCommon() : mImpl(new Impl()), mCount(new int(1)) {}
    OrvNetworkEndpointCommon(const OrvNetworkEndpointCommon& other)
        : mImpl(other.mImpl), mCount(other.mCount) {
        ++*mCount;
    }
    OrvNetworkEndpointCommon& operator=(const OrvNetworkEndpointCommon& other) {
        OrvNetworkEndpointCommon copy(other);
        std::swap(mImpl, copy.mImpl);
        std::swap(mCount, copy.mCount);
        return *this;
    }
    ~OrvNetworkEndpointCommon() {
        if (--*mCount == 0) {
            delete mCount;
            delete mImpl;
        }
    }

protected:
    Impl* mImpl;
    int* mCount;
};

using OrvNetworkSocketCommon = OrvNetworkEndpointCommon<OrvNetworkSocketImpl>;
using OrvNetworkMulticastCommon = OrvNetworkEndpointCommon<OrvNetworkMulticastImpl>;

class OrvNetworkSocketUDP : public OrvNetworkSocketCommon {
public:
    bool Socket() { return mImpl->Socket(SOCKET_DATAGRAM); }
    bool Bind(const OrvNetworkAddress& address) { return mImpl->Bind(address); }
    int getSocketDescriptor() const { return mImpl->GetDescriptor(); }
    bool SetBlocking(bool blocking) { return mImpl->SetBlocking(blocking); }
    int ReceiveFrom(OrvNetworkAddress& from, void* buffer, std::size_t size) {
        return mImpl->ReceiveFrom(from, buffer, size);
    }
    int SendTo(const OrvNetworkAddress& to, const void* data, std::size_t length) {
        return mImpl->SendTo(to, data, length);
    }
    bool Close() { return mImpl->Close(); }
};

class OrvNetworkMulticastUDP : public OrvNetworkMulticastCommon {
public:
    bool Socket() { return mImpl->Socket(); }
    int GetSocketDescriptor() const { return mImpl->GetDescriptor(); }
    bool Bind(const OrvNetworkAddress& address) { return mImpl->Bind(address); }
    bool JoinGroup(const OrvIP& group) { return mImpl->JoinGroup(group); }
    int ReceiveFrom(OrvNetworkAddress& from, void* buffer, std::size_t size) {
        return mImpl->ReceiveFrom(from, buffer, size);
    }
    // As the descriptor poll; the vector keeps only the endpoints whose
    // descriptor is readable.
    static int Poll(std::vector<OrvNetworkMulticastUDP*>* endpoints, int timeoutMs);
};

}  // namespace Orvane::Net
