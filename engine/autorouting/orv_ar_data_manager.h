#pragma once
// The auto-routing data sets and their proutes (one ZIP archive per route
// network) as the download library sees them: data sets registered by
// name, proutes installed, cached with their date, uninstalled.
//
// The calls go to the process-wide store. Until the router's own store is
// put in, the store has no data set: registering answers false, installs
// and uninstalls fail (1), nothing is cached and nothing is saved. Tests put
// their own store in with SetStoreForTests.
//
// A proute's route-network name is its file name before the last ".",
// upper-cased ("north_sea.zip" -> "NORTH_SEA").

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvARDataManager {
public:
    // Results of InstallPRoute and UninstallPRoute.
    enum ProuteResult : int { kDone = 0, kFailed = 1, kNetworkInUse = 2 };

    // Where a data set's files came from, 1 to 4.
    static constexpr int kMinDataOrigin = 1;
    static constexpr int kMaxDataOrigin = 4;

    // What a store does; the statics below forward to the current one.
    class Store {
    public:
        virtual ~Store() = default;
        virtual bool AddDataSet(const UNI::String& folder, int origin, const UNI::String& name,
                                const std::vector<std::uint8_t>& extra) = 0;
        virtual int InstallPRoute(const UNI::String& path, const Velmarsh::UTL::DateTime& date,
                                  const UNI::String& dataSet) = 0;
        virtual bool IsProuteInCache(const UNI::String& fileName, Velmarsh::UTL::DateTime& date,
                                     const UNI::String& dataSet) = 0;
        virtual bool SaveCacheOnDisk(const UNI::String& dataSet) = 0;
        virtual int UninstallPRoute(const UNI::String& fileName, const UNI::String& dataSet) = 0;
        virtual void UninstallPRoutesNotInList(const std::vector<UNI::String>& fileNames,
                                               const UNI::String& dataSet) = 0;
    };

    // The store of every later call; null puts the store without data sets
    // back.
    static void SetStoreForTests(std::shared_ptr<Store> store);

    // False for an empty folder or an origin outside 1 to 4.
    static bool AddDataSet(const UNI::String& folder, int origin, const UNI::String& name,
                           const std::vector<std::uint8_t>& extra);
    // Only "zip" files (any case) are taken.
    static int InstallPRoute(const UNI::String& path, const Velmarsh::UTL::DateTime& date,
                             const UNI::String& dataSet);
    // Fills `date` with the cached date when the data set caches the
    // proute's network.
    static bool IsProuteInCache(const UNI::String& fileName, Velmarsh::UTL::DateTime& date,
                                const UNI::String& dataSet);
    static bool SaveCacheOnDisk(const UNI::String& dataSet);
    static int UninstallPRoute(const UNI::String& fileName, const UNI::String& dataSet);
    // Uninstalls every cached proute whose network no name of the list has.
    static void UninstallPRoutesNotInList(const std::vector<UNI::String>& fileNames,
                                          const UNI::String& dataSet);

    // The route-network name of a proute file name; empty when there is none.
    static UNI::String NetworkNameOf(const UNI::String& fileName);
};

}  // namespace Orvane
