#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "host/controller/host_view_controller.h"

// The prediction screens of a tide station and of a tidal-current station
// as the chart screen opens them in the bottom panel, and what they tell the
// chart screen back. The least screens hold their station and date and show
// nothing more; the weather and tides screens replace them. Main thread.
class OrviItem;

namespace brisel {

using TideDate = std::chrono::system_clock::time_point;

class TideCurrentScreenDelegate {
public:
    virtual ~TideCurrentScreenDelegate() = default;
    // The user's water level, metres.
    virtual void didWaterLevelChanged(float level) = 0;
    // none: back to now.
    virtual void predictionDateChangedTo(std::optional<TideDate> date) = 0;
    virtual void dateChangedTo(std::optional<TideDate> /*date*/) {}
    virtual void restoreState() {}
    virtual void itemSelectedAsfavorite(const std::shared_ptr<OrviItem>& item) = 0;
    virtual void itemUnSelectedAsfavorite(const std::shared_ptr<OrviItem>& item) = 0;
    virtual bool isItemFavorite(const std::shared_ptr<OrviItem>& item) = 0;
};

// Told when the screen's state changes (the caller's own listener).
class TideCurrentStateDelegate {
public:
    virtual ~TideCurrentStateDelegate() = default;
};

class TideCurrentScreen : public host::ViewController {
public:
    enum class Kind { Tide, Current };

    TideCurrentScreen(Kind kind, std::shared_ptr<OrviItem> station, bool favorite)
        : kind_(kind), station_(std::move(station)), favorite_(favorite) {}

    Kind kind() const { return kind_; }
    const std::shared_ptr<OrviItem>& station() const { return station_; }
    bool favorite() const { return favorite_; }
    void setDelegate(std::weak_ptr<TideCurrentScreenDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<TideCurrentScreenDelegate> delegate() const { return delegate_.lock(); }
    void setStateDelegate(std::weak_ptr<TideCurrentStateDelegate> delegate) {
        stateDelegate_ = std::move(delegate);
    }
    std::shared_ptr<TideCurrentStateDelegate> stateDelegate() const {
        return stateDelegate_.lock();
    }
    // Reads the predictions of the date.
    virtual void loadDataWithDate(TideDate date) { date_ = date; }
    const std::optional<TideDate>& loadedDate() const { return date_; }

private:
    Kind kind_;
    std::shared_ptr<OrviItem> station_;
    bool favorite_;
    std::weak_ptr<TideCurrentScreenDelegate> delegate_;
    std::weak_ptr<TideCurrentStateDelegate> stateDelegate_;
    std::optional<TideDate> date_;
};

// `initWithOrviItemTC:favorite:` of the tide or the current screen.
std::shared_ptr<TideCurrentScreen> MakeTideCurrentScreen(TideCurrentScreen::Kind kind,
                                                         const std::shared_ptr<OrviItem>& station,
                                                         bool favorite);
using TideCurrentScreenMaker = std::function<std::shared_ptr<TideCurrentScreen>(
    TideCurrentScreen::Kind, const std::shared_ptr<OrviItem>&, bool)>;
// Replaces the maker (empty: the least screens again).
void SetTideCurrentScreenMakerForTests(TideCurrentScreenMaker maker);

}  // namespace brisel
