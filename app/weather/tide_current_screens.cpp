/*
 * Makes a screen with the maker a test has installed, or the least screen when the stored maker is
 * empty; one mutex guards that maker.
 */
#include "app/weather/tide_current_screens.h"

#include <mutex>

namespace brisel {
namespace {
std::mutex& MakerMutex() {
    static std::mutex mutex;
    return mutex;
}
TideCurrentScreenMaker& Maker() {
    static TideCurrentScreenMaker maker;
    return maker;
}
}  // namespace

std::shared_ptr<TideCurrentScreen> MakeTideCurrentScreen(TideCurrentScreen::Kind kind,
                                                         const std::shared_ptr<OrviItem>& station,
                                                         bool favorite) {
    // The maker is copied under the lock and called after its release, so it may use these
    // functions itself without deadlocking.
    TideCurrentScreenMaker maker;
    {
        const std::lock_guard lock(MakerMutex());
        maker = Maker();
    }
    if (maker) return maker(kind, station, favorite);
    return std::make_shared<TideCurrentScreen>(kind, station, favorite);
}

void SetTideCurrentScreenMakerForTests(TideCurrentScreenMaker maker) {
    const std::lock_guard lock(MakerMutex());
    Maker() = std::move(maker);
}

}  // namespace brisel
