#pragma once
// Sends the user's own markers, routes and tracks to the user-data
// collection endpoint "/data/store_object" of the main server, one file per
// authorised request, on a thread of its own. Files wait in the upload
// folder ("data_collection/" under the root) until the server accepted them
// with 200; items whose files are still to be produced wait in the pending
// list "cache.bin" there, so nothing is lost when the app stops first. Both
// outlive the process: the next run's first pass finds them again.
//
// The pending list is an XML document: a declaration with version "1.0" and
// the root element "root" (attribute version "1.0") holding one "node" per
// item with "uuid", "type" (the item's file-name prefix, "002_") and, for
// an anonymously shared item, "share" = "anonymous". A list that does not
// load when the uploader is made (damaged, missing) is replaced by an empty
// one; every change is written whole and atomically.
//
// Upload files are named prefix + sharing part ("0_" anonymous, "1_" not) +
// UUID + ".qdc". The request carries the type and format only (and the
// user's token as bearer token): neither the UUID nor the sharing part.
//
// The subclass produces the file of a pending item and is told the outcome
// of every attempt, both on the uploader thread. It calls Shutdown before it
// is destroyed, never on the uploader thread.
//
// Locks (never two at once): the queue's, the thread start's, the pending
// list's, the parameters'.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/foundation/worker/c_base_msg_interface.h"
#include "engine/foundation/worker/c_tsafe_queue.h"
#include "engine/platform/thread/orv_thread.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

struct OrvRequestCaller;

class OrvUserDataUploader : public OrvThread {
public:
    // 0 none; 1 marker; 2 route; 3 track (only while tracks are enabled);
    // 4 to 6 further kinds, uploaded as 0; 7 a further kind.
    using UserDataType = std::int32_t;
    static constexpr UserDataType kNone = 0;
    static constexpr UserDataType kMarker = 1;
    static constexpr UserDataType kRoute = 2;
    static constexpr UserDataType kTrack = 3;

    struct FileInfo {
        UNI::String uuid;
        UserDataType type = kNone;
        UNI::String path;
    };
    struct FileBaseInfo {
        UNI::String uuid;
        UserDataType type = kNone;
    };
    struct FileBaseShareInfo {
        UNI::String uuid;
        UserDataType type = kNone;
        bool anonymous = false;
    };

    // Creates the upload folder under `root` and makes sure the pending list
    // exists; the thread starts with the first message (once the subclass is
    // complete). Not configured until EnableTracksUpload.
    explicit OrvUserDataUploader(const UNI::String& root);
    // Joins the thread; Shutdown must have run.
    ~OrvUserDataUploader() override;
    OrvUserDataUploader(const OrvUserDataUploader&) = delete;
    OrvUserDataUploader& operator=(const OrvUserDataUploader&) = delete;

    // A ready file: refused for type 0, a track while tracks are off, or a
    // UUID that is not one. Moved into the upload folder (false when it is
    // missing, empty or cannot be moved). True only when the uploader is
    // configured and a pass was queued; before that the moved file waits.
    bool Upload(const FileInfo& file);
    // An item whose file is produced later: the same refusals, then added to
    // the pending list (false when the list cannot be read or written); true
    // when configured and a pass was queued.
    bool Upload(const FileBaseInfo& item);
    // Queues a pass; always true.
    bool RetryPending();
    // Queues: tracks on or off, configured, then a pass.
    void EnableTracksUpload(bool enable);
    // Drops every queued message unrun and stops the running pass after its
    // current file, breaking off the transfer in progress.
    virtual void Abort();
    // Abort, then waits until the thread has ended. Never on its own thread.
    void Shutdown();

    bool IsTracksUploadEnabled() const;
    bool IsConfigured() const;
    bool IsAbortRequested() const { return mAbortRequested.load(); }
    bool IsConnectionToBeAborted() const { return mAbortRequested.load(); }
    // Tracks flag and configured at once, on the calling thread.
    void ConfigureUploadParameters(bool tracksEnabled);

    const UNI::String& UploadFolder() const { return mUploadFolder; }

    static UNI::String GetFileNamePrefixForUserDataType(UserDataType type);
    static UNI::String GetFormatStringForUserDataType(UserDataType type);
    static UNI::String SharingPrefixFromSharingMode(bool anonymous);
    // From the first four characters of the path's file name.
    static UserDataType GetUserDataTypeFromFileName(const UNI::String& path);
    // The file name without its first six characters (the extension stays).
    static UNI::String GetUUIDFromFileName(const UNI::String& path);
    static bool IsAnonymousSharingFromFileName(const UNI::String& path);
    // 36 characters in the 8-4-4-4-12 hexadecimal form, not all zero.
    static bool IsUUIDValid(const UNI::String& text);
    // The upload-file name of an entry.
    static UNI::String UploadFileName(const FileBaseShareInfo& entry);

    // The entries of a pending-list file, in document order (nodes with type
    // 0 or no UUID left out); false when it does not load or keeps none.
    static bool ReadPendingList(const UNI::String& listPath,
                                std::vector<FileBaseShareInfo>& entries);

protected:
    // Writes the item's file and sets its path; an empty path: none made.
    virtual void CreateFileForUpload(const FileBaseInfo& item, UNI::String& path) = 0;
    // The HTTP status of an attempt, or -1 when it could not be carried out.
    virtual void NotifyUploadCompleted(int status) = 0;

    int Run() override;

private:
    struct PassMsg;
    struct SetUploadParamsMsg;
    struct UploadMsg;
    struct ExitMsg;
    struct UploadMsgPool;

    void Post(CBaseMsgInterface* message);
    void PostPass();
    void UploadPendingFiles();
    UNI::String PendingListPath() const;
    void EnsurePendingList();
    bool AddFilePendingCreation(const FileBaseShareInfo& entry);
    bool GetFilesPendingCreation(std::vector<FileBaseShareInfo>& entries);
    void RemoveFilePendingCreation(const FileBaseShareInfo& entry);
    bool EnqueueFileForUpload(const FileBaseShareInfo& entry, const UNI::String& source);
    bool Accepts(const UNI::String& uuid, UserDataType type) const;
    void SendFile(const UNI::String& name);
    static int OnProgress(OrvRequestCaller& caller, double, double, double, double);

    std::unique_ptr<UploadMsgPool> mPool;
    CTSafeQueue<CBaseMsgInterface*> mQueue;
    std::atomic<bool> mRunning{true};
    std::atomic<bool> mAbortRequested{false};
    UNI::String mUploadFolder;
    std::mutex mListLock;  // each read-modify-write of the pending list
    mutable std::mutex mParametersLock;
    bool mConfigured = false;
    bool mTracksEnabled = true;
    std::mutex mShutdownLock;  // serialises Shutdown; guards mExited
    bool mExited = false;
    std::mutex mStartLock;  // guards mThreadStarted
    bool mThreadStarted = false;
};

}  // namespace Orvane
