#include "engine/net/mwc_ntp_client.h"

namespace mwc {

NTPClient::NTPClient(orv_bus::Detail::OrvEventBus* bus) : mBus(bus) { SetName("NTPClient"); }

NTPClient::~NTPClient() = default;

void NTPClient::SetTimeServer(const std::string& host) {
    std::lock_guard lock(mMutex);
    mTimeServer = host;
}

std::string NTPClient::GetTimeServer() const {
    std::lock_guard lock(mMutex);
    return mTimeServer;
}

int NTPClient::QueriesAttempted() const {
    std::lock_guard lock(mMutex);
    return mQueriesAttempted;
}

int NTPClient::Run() {
    std::lock_guard lock(mMutex);
    // Without a time server there is nothing to ask; the thread ends.
    if (mTimeServer.empty() || mBus == nullptr) return 0;
    // The time protocol itself belongs to the networking subsystem; until it
    // lands a set server is only counted, never contacted.
    ++mQueriesAttempted;
    return 0;
}

}  // namespace mwc
