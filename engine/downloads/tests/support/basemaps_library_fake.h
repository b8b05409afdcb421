/*
 * Replaces the engine behind the basemaps downloader through a process-wide factory, so tests run
 * without the real library. The fake, the factory and each engine made share one State: a test
 * sets the answers there, the downloader's calls are recorded there, and notices() gives the way
 * back into the downloader. Build the fake before the downloader, since the factory is consulted
 * when an engine is made.
 */
#pragma once
// A stand-in for the download library's basemaps engine: it records what
// the downloader asks, answers with the receipts and sizes the test sets,
// and hands the test the downloader whose notices it would send. Installed
// for the downloaders made while the fake lives.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/downloads/orv_basemaps_downloader.h"

namespace downloads_fakes {

class BasemapsLibraryFake {
public:
    struct State {
        // Taken by every engine method and by notices(). It is not recursive, so a test must
        // release it before calling either on the same thread.
        std::mutex mutex;
        Orvane::OrvBasemapsDownloader* notices = nullptr;
        Orvane::OrvBasemapsDownloader::Configuration configuration;
        int configureCalls = 0;
        Orvane::DWNLMGR_STATUS_CODE configureAnswer = Orvane::eCONFIG_OK;
        std::vector<std::vector<std::string>> downloads;
        // Download does not advance this receipt; repeated requests get the same one until the
        // test sets another.
        Orvane::OrvRequestReceipt nextReceipt{1, Orvane::eREQUEST_OK};
        std::vector<std::int32_t> aborted;
        std::uint64_t totalBytes = 0;
        bool compares = true;
        std::vector<Orvane::OrvPlotterLinkTransferItem> toUpdate;
        std::vector<std::string> cardFolders;
    };

    BasemapsLibraryFake() : mState(std::make_shared<State>()) {
        Orvane::OrvBasemapsDownloader::SetEngineFactory(
            [state = mState](Orvane::OrvBasemapsDownloader& notices) {
                std::lock_guard lock(state->mutex);
                state->notices = &notices;
                return std::make_unique<Engine>(state);
            });
    }
    ~BasemapsLibraryFake() { Orvane::OrvBasemapsDownloader::SetEngineFactory({}); }
    // A copy would clear the factory a second time when destroyed, perhaps while another fake
    // still relies on it.
    BasemapsLibraryFake(const BasemapsLibraryFake&) = delete;
    BasemapsLibraryFake& operator=(const BasemapsLibraryFake&) = delete;

    // Returned without locking; the caller takes the mutex itself if the downloader may be at work
    // on another thread.
    State& state() { return *mState; }
    // The last downloader made.
    Orvane::OrvBasemapsDownloader& notices() {
        std::lock_guard lock(mState->mutex);
        return *mState->notices;
    }

private:
    class Engine final : public Orvane::OrvBasemapsDownloader::Engine {
    public:
        explicit Engine(std::shared_ptr<State> state) : mState(std::move(state)) {}
        Orvane::DWNLMGR_STATUS_CODE Configure(
            const Orvane::OrvBasemapsDownloader::Configuration& c) override {
            std::lock_guard lock(mState->mutex);
            mState->configuration = c;
            ++mState->configureCalls;
            return mState->configureAnswer;
        }
        Orvane::OrvRequestReceipt Download(const Orvane::OrvList<UNI::String>& codes) override {
            std::lock_guard lock(mState->mutex);
            // Each call adds one list, even for no codes, so the size of downloads is the number
            // of requests.
            std::vector<std::string> list;
            for (const UNI::String& code : codes) list.push_back(code.toUtf8());
            mState->downloads.push_back(list);
            return mState->nextReceipt;
        }
        bool GetToUpdateTilesList(
            const UNI::String& card,
            Orvane::OrvList<Orvane::OrvPlotterLinkTransferItem>& items) override {
            std::lock_guard lock(mState->mutex);
            mState->cardFolders.push_back(card.toUtf8());
            // Items are appended without clearing the caller's list, and also when the answer is
            // false.
            for (const auto& item : mState->toUpdate) items.push_back(item);
            return mState->compares;
        }
        void AbortRequest(std::int32_t id) override {
            std::lock_guard lock(mState->mutex);
            mState->aborted.push_back(id);
        }
        std::uint64_t GetRequestRecordTotalBytes(std::int32_t) const override {
            std::lock_guard lock(mState->mutex);
            return mState->totalBytes;
        }
        void Shutdown() override {
            std::lock_guard lock(mState->mutex);
            // Drops the pointer so that the test is not handed a downloader that has shut down its
            // engine.
            mState->notices = nullptr;
        }

    private:
        std::shared_ptr<State> mState;
    };

    std::shared_ptr<State> mState;
};

}  // namespace downloads_fakes
