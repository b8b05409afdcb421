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

#include "bench/bench_ratio.h"

namespace {

void Engine_Semaphore(benchmark::State& state) {
    TSK_pwrp();
    TSK_smphr_type semaphore;
    TSK_init_smphr(&semaphore);
    for (auto _ : state) {
        TSK_reserve_smphr(&semaphore);
        TSK_release_smphr(&semaphore);
    }
    TSK_dstry_smphr(&semaphore);
}

void Peer_Semaphore(benchmark::State& state) {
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

void Engine_RwlShared(benchmark::State& state) {
    TSK_pwrp();
    TSK_rwl_type lock;
    TSK_rwl_init_ex(&lock, "bench");
    for (auto _ : state) {
        TSK_rwl_lock(&lock, TSK_RWL_SHARED, -1);
        TSK_rwl_unlock(&lock);
    }
    TSK_rwl_delete(&lock);
}

void Peer_RwlShared(benchmark::State& state) {
    std::shared_mutex lock;
    for (auto _ : state) {
        lock.lock_shared();
        lock.unlock_shared();
    }
}

void Engine_RwlExclusive(benchmark::State& state) {
    TSK_pwrp();
    TSK_rwl_type lock;
    TSK_rwl_init_ex(&lock, "bench");
    for (auto _ : state) {
        TSK_rwl_lock(&lock, TSK_RWL_EXCLUSIVE, -1);
        TSK_rwl_unlock(&lock);
    }
    TSK_rwl_delete(&lock);
}

void Peer_RwlExclusive(benchmark::State& state) {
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

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Engine_", "Peer_", "engine time / peer time");
    return bench::RunWithReporter(argc, argv, reporter);
}
