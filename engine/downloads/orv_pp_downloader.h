#pragma once
// Fetches panoramic-photo packages ("<name>.G1") one per request from the
// service's "/pp/<name>" and hands each new one to the photo installer. The
// date of every installed package is kept in "pp.cache" in the photo
// folder, so that a request asks only for a package newer than the
// installed copy ("If-Modified-Since"; 1 January 1990 for one never
// installed). The owner hears once per request whether the package is
// available: downloaded and installed now, unchanged on the service, or an
// earlier copy installed.
//
// A package is cached only once it is installed: a package that did not
// install is not available (unless an earlier copy is) and is asked for
// again next time. Package names are plain file names.
//
// Lock order: mRequestsMutex, then the cache's mutex or the download base's
// records mutex. NotifyPPDownloaded runs with no lock held, on the network
// manager's thread.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/downloads/orv_multiple_files_downloader.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

extern const char* const PP_NODE;
extern const char* const PP_NAME_ATTR;
extern const char* const PP_LAST_UPDATE_ATTR;

class OrvPPDownloader : public OrvMultipleFilesDownloader {
public:
    static constexpr const char* kPackageExt = ".G1";
    static constexpr const char* kCacheFileName = "pp.cache";
    static constexpr std::int32_t kConnectionTimeoutS = 5;
    static constexpr std::int32_t kOperationTimeoutS = 60;

    enum DownloadStatus : std::int32_t {
        kAvailable = 0,
        kNotAvailable = 1,
    };

    // The dates of the installed packages and their file. Every operation
    // takes the cache's own mutex except the two marked below.
    class OrvPPCache {
    public:
        using Dates = std::map<UNI::String, Velmarsh::UTL::DateTime>;

        // Stores the folder and loads its cache file.
        bool Initialize(const UNI::String& folder);
        // The caller holds mMutex. False for no folder, or a file that does
        // not load, which is then deleted; the dates are emptied first.
        bool LoadFromDisk();
        bool IsPPPresent(const UNI::String& name, Velmarsh::UTL::DateTime& date);
        // Sets the date and rewrites the file.
        bool Update(const UNI::String& name, const Velmarsh::UTL::DateTime& date);
        // The caller holds mMutex. Writes "pp.cache_tmp", then renames it
        // over "pp.cache": a reader finds the old file or the new one.
        bool SaveOnDisk();

        // The cache file's text: false when it is not XML. Elements "pp"
        // without both attributes or with a date not in the ISO form are
        // skipped; the first of a name wins.
        static bool Parse(const char* text, Dates& dates);
        static UNI::String Print(const Dates& dates);

        OrvMutex mMutex;
        UNI::String mFolder;
        Dates mDates;
    };

    OrvPPDownloader() = default;
    ~OrvPPDownloader() override;

    // 0 when configured; BasicConfigure's code or 9 for a blank token.
    DWNLMGR_STATUS_CODE Configure(const UNI::String& bundleName, const UNI::String& bundleVersion,
                                  const UNI::String& applicationToken,
                                  const UNI::String& serverAddress,
                                  const UNI::String& destinationFolder);
    // (-1, 12, 0) unconfigured; (-1, 17, 0) no name; (-1, 15, 0) a name
    // that is not a plain file name; (-1, 13, 0) while the package is being
    // downloaded already (that request reports); else (id, 13, 0).
    OrvRequestReceipt DownloadPP(const UNI::String& packageName);

    virtual void NotifyPPDownloaded(DownloadStatus status, const UNI::String& packageName) = 0;

    void FileUpdate(OrvDownloadedFileInfo* info) override;
    void ErrorUpdate(std::int32_t requestId,
                     const std::vector<DWNLMGR_STATUS_CODE>& errors) override;
    void StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) override;
    void ProgressUpdate(std::int32_t, std::uint64_t, std::uint64_t) override {}

    // A name that can only name a file in its folder: well-formed UTF-8,
    // no control character, no "/" or "\\", not "." or "..".
    static bool IsPlainPackageName(const UNI::String& name);

private:
    // Removes the request and reports its package as the cache knows it.
    void EndWithoutPackage(std::int32_t requestId);
    bool TakeRequest(std::int32_t requestId, UNI::String& name);

    OrvMutex mRequestsMutex;  // guards mRequests
    OrvPPCache mCache;
    std::map<std::int32_t, UNI::String> mRequests;
};

}  // namespace Orvane
