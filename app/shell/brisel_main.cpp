// Brisel's start on Linux. The app's screens and the engine facade are not
// here yet, so start-up runs as far as the engine is built: it powers up the
// engine's platform runtime, runs work on a task and on an engine thread, and
// reports what it started. Each line comes from a call that did the work.

#include <cstdio>
#include <cstring>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/thread/orv_semaphore.h"
#include "engine/platform/thread/orv_thread.h"
#include "engine/platform/time/orv_get_current.h"
#include "engine/platform/time/orv_uuid.h"
#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_string.h"

namespace {

constexpr TSK_evnt_type kGoEvent = 0x100;
constexpr int32_t kWaitMs = 5000;

struct ProbeTask {
    TSK_id owner = nullptr;
    UNI::String chartName;
    UNI::String upperName;
};

// Runs on a task of its own: waits for the go event from the starting
// thread, case-maps a chart name with the engine's Unicode tables and wakes
// the starting thread again.
int32_t ProbeTaskEntry(void* argument) {
    auto* probe = static_cast<ProbeTask*>(argument);
    if ((TSK_wait_evnt_wto(kGoEvent, TSK_EVNT_MODE_ANY, kWaitMs) & kGoEvent) == 0) {
        return 1;
    }
    probe->upperName = probe->chartName.toUpper();
    TSK_send_evnt(probe->owner, kGoEvent);
    return 0;
}

// An engine worker thread that makes the installation's identifier.
class IdentifierThread : public Orvane::OrvThread {
public:
    UNI::String identifier;
    Orvane::OrvSemaphore done;

protected:
    int Run() override {
        Orvane::GenerateUUIDString(identifier, Orvane::UuidVersionRandom);
        done.Post();
        return identifier.empty() ? 1 : 0;
    }
};

void PrintDateTime(const char* label, const Velmarsh::UTL::DateTime& time) {
    unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    time.GetDate(day, month, year);
    time.GetTimeOfDay(hour, minute, second);
    std::printf("  %-22s %04u-%02u-%02u %02u:%02u:%02u\n", label, year, month, day, hour,
                minute, second);
}

}  // namespace

int main() {
    std::printf("Brisel: starting the engine's platform runtime\n");

    TSK_pwrp();
    TSK_init();
    std::printf("  %-22s up, %u tasks active\n", "task service", TSK_get_active_id_count());

    ProbeTask probe;
    probe.owner = TSK_get_id();
    probe.chartName = "Île de Ré – Port de Saint-Martin";
    static const char kTaskName[] = "Brisel probe";
    TSK_tdb_type definition{};
    definition.priority = 100;
    definition.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
    definition.user_ptr = &probe;
    definition.entry_arg = ProbeTaskEntry;
    definition.name = kTaskName;
    TSK_id task = TSK_create(&definition);
    if (task == nullptr) {
        std::fprintf(stderr, "Brisel: the task service could not create a task\n");
        return 1;
    }
    TSK_run_first_task(task);
    TSK_send_evnt(task, kGoEvent);
    const bool answered = (TSK_wait_evnt_wto(kGoEvent, TSK_EVNT_MODE_ANY, kWaitMs) & kGoEvent) != 0;
    const int32_t taskExit = TSK_join(task);
    if (!answered || taskExit != 0) {
        std::fprintf(stderr, "Brisel: the probe task did not answer (exit %d)\n", taskExit);
        return 1;
    }
    std::printf("  %-22s \"%s\" ran and case-mapped \"%s\"\n", "task", kTaskName,
                probe.upperName.cString());

    char latin1[64];
    const int converted = UNI_cnvrt_strn(probe.chartName.cString(), -1, UNI_CP_UTF8, 1252,
                                         sizeof latin1, latin1, nullptr);
    std::printf("  %-22s %zu bytes in code page 1252 (%s)\n", "code pages", std::strlen(latin1),
                converted ? "exact" : "with substitutions");

    IdentifierThread worker;
    worker.SetName("Brisel identifier");
    if (!worker.Start() || !worker.Join() || worker.GetExitStatus() != 0) {
        std::fprintf(stderr, "Brisel: the engine thread failed\n");
        return 1;
    }
    worker.done.Wait();
    std::printf("  %-22s \"%s\" made installation id %s\n", "engine thread",
                worker.GetName().c_str(), worker.identifier.cString());

    PrintDateTime("local time", Orvane::OrvGetCurrent::LocalDateAndTime());
    PrintDateTime("UTC", Orvane::OrvGetCurrent::GMTDateAndTime());

    std::printf("Brisel: platform runtime ready; the file system, engine configuration and "
                "chart screen come next\n");
    return 0;
}
