// The user-data sync client's ordered delivery of object details: a details
// call for 10,000 objects answered in reverse order, from the start of the
// call's bookkeeping to the last object handed over (target: under 100 ms).
// The peer does the same work with the standard library alone: the waiting
// objects in a vector, a std::unordered_map from UUID to their places, the
// oldest waiting one followed by an index. The old walk of the waiting list
// per answer runs beside them for the figure it replaced.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/net/orv_uds_network_api.h"
#include "engine/net/orv_uds_network_manager.h"
#include "engine/platform/uni/uni_string.h"

namespace {

std::vector<std::string> Uuids(int n) {
    std::vector<std::string> uuids;
    uuids.reserve(n);
    for (int i = 0; i < n; ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "6B1D2C3E-2222-4C5D-8E9F-%012d", i);
        uuids.emplace_back(text);
    }
    return uuids;
}

const std::string kAnswer =
    "<route name=\"Harbour approach\"><rtept lat=\"54.3\" lon=\"10.1\"/></route>";

// Counts what it is handed, as the engine's sync module would post it on.
class CountingApi : public Orvane::OrvUDSNetworkAPI {
public:
    CountingApi() : OrvUDSNetworkAPI(nullptr) {}
    long delivered = 0;
    long inOrder = 0;
    std::string last;

protected:
    void UDSListOfChangesRequestDataCb(int, UNI::String&, Orvane::NETWORK_ERROR_CODE) override {}
    void UDSStatsRequestDataCb(int, UNI::String&, Orvane::NETWORK_ERROR_CODE) override {}
    void UDSObjectDetailsRequestDataCb(int, const UNI::String& uuid, const UNI::String& data,
                                       Orvane::NETWORK_ERROR_CODE, bool order) override {
        ++delivered;
        inOrder += order ? 1 : 0;
        last = uuid.cString();
        benchmark::DoNotOptimize(data.size());
    }
    void UDSSyncObjectsRequestDataCb(int, const UNI::String&, Orvane::NETWORK_ERROR_CODE) override {
    }
    void UDSNetworkRequestStatusCb(int, Orvane::NETWORK_REQUEST_STATUS,
                                   Orvane::NETWORK_ERROR_CODE) override {}
};

void Engine_ReverseDelivery(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const std::vector<std::string> texts = Uuids(n);
    std::vector<UNI::String> uuids(texts.begin(), texts.end());
    const UNI::String answer(kAnswer);
    CountingApi api;
    Orvane::OrvUDSNetworkManager manager(&api, nullptr);
    for (auto _ : state) {
        api.delivered = 0;
        api.inOrder = 0;
        manager.BeginObjectDetails(uuids);
        for (int i = n - 1; i >= 0; --i) {
            manager.DeliverObjectDetails(1, uuids[i], answer, Orvane::NETWORK_ERROR_NONE);
        }
    }
    if (api.delivered != n || api.last != texts.back() || api.inOrder != 2) {
        state.SkipWithError("delivered out of order");
    }
}

// The same bookkeeping with the standard library's containers.
class PeerReorder {
public:
    void Begin(const std::vector<std::string>& uuids) {
        pending_.assign(uuids.begin(), uuids.end() - 1);
        answered_.assign(pending_.size(), 0);
        index_.clear();
        index_.reserve(pending_.size());
        for (std::size_t i = 0; i < pending_.size(); ++i) index_[pending_[i]].push_back(i);
        oldest_ = 0;
        left_ = pending_.size();
        lastUuid_ = uuids.back();
        lastData_ = "-1";
    }
    void Deliver(const std::string& uuid, const std::string& data) {
        const auto found = index_.find(uuid);
        if (found != index_.end() && !found->second.empty()) {
            const std::size_t at = found->second.front();
            found->second.erase(found->second.begin());
            Hand(uuid, data, at == oldest_);
            answered_[at] = 1;
            --left_;
            while (oldest_ < answered_.size() && answered_[oldest_] != 0) ++oldest_;
        }
        if (uuid == lastUuid_) lastData_ = data;
        if (left_ == 0 && !lastUuid_.empty() && lastData_ != "-1") {
            Hand(lastUuid_, lastData_, true);
            lastUuid_.clear();
        }
    }
    long delivered = 0;
    long inOrder = 0;
    std::string last;

private:
    void Hand(const std::string& uuid, const std::string& data, bool order) {
        ++delivered;
        inOrder += order ? 1 : 0;
        last = uuid;
        benchmark::DoNotOptimize(data.size());
    }
    std::vector<std::string> pending_;
    std::vector<char> answered_;
    std::unordered_map<std::string, std::vector<std::size_t>> index_;
    std::size_t oldest_ = 0;
    std::size_t left_ = 0;
    std::string lastUuid_;
    std::string lastData_;
};

void Peer_ReverseDelivery(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const std::vector<std::string> uuids = Uuids(n);
    PeerReorder peer;
    for (auto _ : state) {
        peer.delivered = 0;
        peer.inOrder = 0;
        peer.Begin(uuids);
        for (int i = n - 1; i >= 0; --i) peer.Deliver(uuids[i], kAnswer);
    }
    if (peer.delivered != n || peer.last != uuids.back() || peer.inOrder != 2) {
        state.SkipWithError("delivered out of order");
    }
}

// The walk from the oldest waiting entry per answer that the index replaced.
void ListWalk_ReverseDelivery(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const std::vector<std::string> texts = Uuids(n);
    std::vector<UNI::String> uuids(texts.begin(), texts.end());
    long delivered = 0;
    for (auto _ : state) {
        std::list<UNI::String> pending(uuids.begin(), uuids.end() - 1);
        delivered = 0;
        for (int i = n - 2; i >= 0; --i) {
            for (auto it = pending.begin(); it != pending.end(); ++it) {
                if (*it == uuids[i]) {
                    pending.erase(it);
                    ++delivered;
                    break;
                }
            }
        }
    }
    if (delivered != n - 1) state.SkipWithError("walk lost an entry");
}

BENCHMARK(Engine_ReverseDelivery)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_ReverseDelivery)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ListWalk_ReverseDelivery)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Engine_", "Peer_", "engine delivery / peer delivery");
    return bench::RunWithReporter(argc, argv, reporter);
}
