// The task service's locks against the C and C++ libraries' in one run, each
// taken and released by one thread with nobody else wanting it (the common
// case in the engine):
//   Engine_Semaphore  TSK_reserve_smphr / TSK_release_smphr, a recursive lock
//                     with an owner
//   Peer_Semaphore    a recursive pthread mutex, the same kind of lock
//   Engine_RwlShared  TSK_rwl_lock(TSK_RWL_SHARED) / TSK_rwl_unlock
//   Peer_RwlShared    std::shared_mutex::lock_shared / unlock_shared
//   Engine_RwlExclusive, Peer_RwlExclusive: the same with the write lock
// After the run a table gives each engine time divided by its peer's (above
// 1: the engine is slower), in wall-clock and in CPU time: every case runs on
// one thread, so on a busy machine the CPU time is the steadier of the two.

#include <pthread.h>

#include <cstdio>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/platform/os/tsk.h"

namespace {

void Engine_Semaphore(benchmark::State& state)
{
    TSK_pwrp();
    TSK_smphr_type semaphore;
    TSK_init_smphr(&semaphore);
    for (auto _ : state) {
        TSK_reserve_smphr(&semaphore);
        TSK_release_smphr(&semaphore);
    }
    TSK_dstry_smphr(&semaphore);
}

void Peer_Semaphore(benchmark::State& state)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_t mutex;
    pthread_mutex_init(&mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    for (auto _ : state) {
        pthread_mutex_lock(&mutex);
        pthread_mutex_unlock(&mutex);
    }
    pthread_mutex_destroy(&mutex);
}

void Engine_RwlShared(benchmark::State& state)
{
    TSK_pwrp();
    TSK_rwl_type lock;
    TSK_rwl_init_ex(&lock, "bench");
    for (auto _ : state) {
        TSK_rwl_lock(&lock, TSK_RWL_SHARED, -1);
        TSK_rwl_unlock(&lock);
    }
    TSK_rwl_delete(&lock);
}

void Peer_RwlShared(benchmark::State& state)
{
    std::shared_mutex lock;
    for (auto _ : state) {
        lock.lock_shared();
        lock.unlock_shared();
    }
}

void Engine_RwlExclusive(benchmark::State& state)
{
    TSK_pwrp();
    TSK_rwl_type lock;
    TSK_rwl_init_ex(&lock, "bench");
    for (auto _ : state) {
        TSK_rwl_lock(&lock, TSK_RWL_EXCLUSIVE, -1);
        TSK_rwl_unlock(&lock);
    }
    TSK_rwl_delete(&lock);
}

void Peer_RwlExclusive(benchmark::State& state)
{
    std::shared_mutex lock;
    for (auto _ : state) {
        lock.lock();
        lock.unlock();
    }
}

BENCHMARK(Engine_Semaphore);
BENCHMARK(Peer_Semaphore);
BENCHMARK(Engine_RwlShared);
BENCHMARK(Peer_RwlShared);
BENCHMARK(Engine_RwlExclusive);
BENCHMARK(Peer_RwlExclusive);

// Prints the usual console output and remembers each time (the median when
// the run is repeated), so that the ratios can be given at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) {
                continue;
            }
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (single || median) {
                times_[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nengine time / peer time (above 1: the engine is slower)\n");
        std::printf("  %-16s %8s %8s\n", "", "real", "cpu");
        const std::string ours = "Engine_";
        for (const auto& [name, t] : times_) {
            if (name.rfind(ours, 0) != 0) {
                continue;
            }
            const auto peer = times_.find("Peer_" + name.substr(ours.size()));
            if (peer == times_.end() || peer->second.real <= 0 || peer->second.cpu <= 0) {
                continue;
            }
            std::printf("  %-16s %8.2f %8.2f\n", name.substr(ours.size()).c_str(),
                        t.real / peer->second.real, t.cpu / peer->second.cpu);
        }
    }

private:
    struct Times {
        double real;
        double cpu;
    };
    std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
