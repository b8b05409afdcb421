// Brisel's start on Linux. The app's screens and the engine facade are not
// here yet, so start-up runs as far as the engine is built: it powers up the
// engine's procedural layer against a temporary data folder, runs work on a
// task and on an engine thread, and reports what it started. Each line comes
// from a call that did the work.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/thread/orv_semaphore.h"
#include "engine/platform/thread/orv_thread.h"
#include "engine/platform/time/orv_get_current.h"
#include "engine/platform/time/orv_uuid.h"
#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/platform/vmh/vmh_initializer.h"
#include "engine/storage/esm/esm.h"
#include "engine/storage/ufs/ufs.h"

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

// A fresh folder under /tmp, removed with its contents when the object goes.
class TempFolder {
public:
    explicit TempFolder(const char* prefix) {
        std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Holds the procedural layer up for as long as the app runs.
class PlatformUser {
public:
    PlatformUser() { vmh::vmh_initializer::vmh_init(); }
    ~PlatformUser() { vmh::vmh_initializer::vmh_deinit(); }
    PlatformUser(const PlatformUser&) = delete;
    PlatformUser& operator=(const PlatformUser&) = delete;
};

void PrintMounts() {
    UFS_mount_list* mounts = UFS_mounts_get();
    if (mounts == nullptr) {
        std::printf("  %-22s could not be listed\n", "file system");
        return;
    }
    std::printf("  %-22s %u partitions mounted\n", "file system", mounts->count);
    for (uint32_t i = 0; i < mounts->count; ++i) {
        const UFS_mount_entry& mount = mounts->entries[i];
        std::printf("    %-20s %s%s%s\n", mount.mount_path,
                    mount.fs_id == UFS_FS_ID_POSIXFS ? "posixfs" : "ramfs",
                    mount.options != nullptr && mount.options[0] != '\0' ? " " : "",
                    mount.options != nullptr ? mount.options : "");
    }
    UFS_mounts_free(mounts);
}

void PrintVolumes() {
    ESM_vol_list_type volumes{};
    ESM_list_vols(&volumes);
    std::printf("  %-22s up, %u volumes listed\n", "volume manager", volumes.count);
    for (uint32_t i = 0; i < volumes.count; ++i) {
        std::printf("    %-20s status %u\n", volumes.vols[i].name, volumes.vols[i].status);
    }
    ESM_vol_list_free(&volumes);
}

void PrintDateTime(const char* label, const Velmarsh::UTL::DateTime& time) {
    unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    time.GetDate(day, month, year);
    time.GetTimeOfDay(hour, minute, second);
    std::printf("  %-22s %04u-%02u-%02u %02u:%02u:%02u\n", label, year, month, day, hour, minute,
                second);
}

}  // namespace

int main() {
    std::printf("Brisel: starting the engine's platform runtime\n");

    // The engine's data folders: the app's data ("/") and the private tree
    // whose "usr" folder is mounted at "/usr".
    TempFolder dataFolder("brisel-data-");
    TempFolder privateFolder("brisel-private-");
    std::error_code made;
    if (!dataFolder.ok() || !privateFolder.ok() ||
        !std::filesystem::create_directory(privateFolder.path() + "/usr", made)) {
        std::fprintf(stderr, "Brisel: could not create the temporary data folders\n");
        return 1;
    }
    if (SYC_env_set("INTERNAL_DATA_PATH", dataFolder.path().c_str()) == 0 ||
        SYC_env_set("PRIVATE_DATA_PATH", privateFolder.path().c_str()) == 0) {
        std::fprintf(stderr, "Brisel: could not set the engine's data folders\n");
        return 1;
    }
    PlatformUser platform;
    std::printf("  %-22s done, data folder %s\n", "platform power-up", dataFolder.path().c_str());
    PrintMounts();
    PrintVolumes();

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

    std::printf(
        "Brisel: platform and storage layers ready; chart data, the engine facade and the "
        "chart screen come next\n");
    return 0;
}
