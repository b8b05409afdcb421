/*
 * Keeps the touches a recogniser follows, runs its state machine and calls its actions. The handle
 * methods update touches_ and lastLocation_, then pass the touches to the subclass, which answers
 * by calling setState. Leaving Possible for Began or Ended needs the consent of the delegate and
 * then of the arbiter. Once a final state is reached the subclass hears no more touches until
 * reset(), though the touch list is still maintained.
 */
#include "host/gesture/host_gesture_recognizer.h"

#include <algorithm>

namespace host {

const char* GestureStateName(GestureState state) {
    switch (state) {
        case GestureState::Possible:
            return "possible";
        case GestureState::Began:
            return "began";
        case GestureState::Changed:
            return "changed";
        case GestureState::Ended:
            return "ended";
        case GestureState::Cancelled:
            return "cancelled";
        case GestureState::Failed:
            return "failed";
    }
    return "?";
}

GestureRecognizer::GestureRecognizer(Action action) {
    // An empty std::function throws when called, so it is not stored. The null owner means that
    // only removeTarget(nullptr) takes this action away.
    if (action) {
        targets_.push_back({nullptr, std::move(action)});
    }
}

void GestureRecognizer::addTarget(const void* owner, Action action) {
    if (action) {
        targets_.push_back({owner, std::move(action)});
    }
}

void GestureRecognizer::removeTarget(const void* owner) {
    if (owner == nullptr) {
        targets_.clear();
        return;
    }
    std::erase_if(targets_, [owner](const Target& t) { return t.owner == owner; });
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        // A gesture under way is cancelled and its actions run, while one still in Possible with
        // touches fails silently. With no touches it stays in Possible. The touches are cleared
        // last, so the actions can still ask for locations.
        if (state_ == GestureState::Began || state_ == GestureState::Changed) {
            setState(GestureState::Cancelled);
        } else if (state_ == GestureState::Possible && !touches_.empty()) {
            setState(GestureState::Failed);
        }
        touches_.clear();
    }
}

bool GestureRecognizer::isFinished() const {
    return state_ == GestureState::Ended || state_ == GestureState::Cancelled ||
           state_ == GestureState::Failed;
}

// Each touch is converted to the view before averaging: touches at (0, 0) and (10, 20) give (5,
// 10). The stored last location is in window coordinates and needs its own conversion.
Point GestureRecognizer::locationInView(const View* view) const {
    if (touches_.empty()) {
        return windowPointToView(lastLocation_, view);
    }
    Point sum;
    for (const auto& t : touches_) {
        Point p = t->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    const double n = static_cast<double>(touches_.size());
    return {sum.x / n, sum.y / n};
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    // An index past the end gives the centroid instead of failing, which also covers the time
    // after the fingers are up.
    if (index >= touches_.size()) {
        return locationInView(view);
    }
    return touches_[index]->locationInView(view);
}

bool GestureRecognizer::shouldReceiveTouch(const Touch& touch) {
    if (!enabled_) {
        return false;
    }
    auto d = delegate_.lock();
    return !d || d->gestureRecognizerShouldReceiveTouch(*this, touch);
}

// One yes from either delegate is enough. Each delegate gets its own recogniser as the first
// argument.
bool GestureRecognizer::canRecognizeSimultaneouslyWith(GestureRecognizer& other) {
    auto mine = delegate_.lock();
    if (mine && mine->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) {
        return true;
    }
    auto theirs = other.delegate_.lock();
    return theirs && theirs->gestureRecognizerShouldRecognizeSimultaneously(other, *this);
}

bool GestureRecognizer::canPreventGestureRecognizer(const GestureRecognizer&) const { return true; }

bool GestureRecognizer::canBePreventedByGestureRecognizer(const GestureRecognizer&) const {
    return true;
}

// A single no from either recogniser, or leave from a delegate to recognise together, is enough to
// spare the loser.
bool GestureRecognizer::Prevents(GestureRecognizer& winner, GestureRecognizer& loser) {
    return winner.canPreventGestureRecognizer(loser) &&
           loser.canBePreventedByGestureRecognizer(winner) &&
           !loser.canRecognizeSimultaneouslyWith(winner);
}

namespace {
// With no touches the previous location is handed back, so the last known point survives the lift
// and there is no division by zero.
Point centroidInWindow(const TouchList& touches, Point fallback) {
    if (touches.empty()) {
        return fallback;
    }
    Point sum;
    for (const auto& t : touches) {
        sum.x += t->locationInWindow().x;
        sum.y += t->locationInWindow().y;
    }
    const double n = static_cast<double>(touches.size());
    return {sum.x / n, sum.y / n};
}
}  // namespace

void GestureRecognizer::handleTouchesBegan(const TouchList& touches, const Event& event) {
    for (const auto& t : touches) {
        // A touch already followed is not added twice, which would weight the centroid towards it.
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) {
            touches_.push_back(t);
        }
    }
    lastLocation_ = centroidInWindow(touches_, lastLocation_);
    // Touches are tracked above even when the recogniser is finished or disabled; only the
    // subclass is left out.
    if (!isFinished() && enabled_) {
        touchesBegan(touches, event);
    }
}

void GestureRecognizer::handleTouchesMoved(const TouchList& touches, const Event& event) {
    TouchList mine;
    // Only touches taken in handleTouchesBegan are passed on; a batch with none of them does not
    // reach the subclass.
    for (const auto& t : touches) {
        if (std::find(touches_.begin(), touches_.end(), t) != touches_.end()) {
            mine.push_back(t);
        }
    }
    lastLocation_ = centroidInWindow(touches_, lastLocation_);
    if (!mine.empty() && !isFinished() && enabled_) {
        touchesMoved(mine, event);
    }
}

void GestureRecognizer::handleTouchesEnded(const TouchList& touches, const Event& event) {
    TouchList mine;
    for (const auto& t : touches) {
        if (std::find(touches_.begin(), touches_.end(), t) != touches_.end()) {
            mine.push_back(t);
        }
    }
    lastLocation_ = centroidInWindow(touches_, lastLocation_);
    if (!mine.empty() && !isFinished() && enabled_) {
        touchesEnded(mine, event);
    }
    // Removed only after the subclass has run, so touchesEnded still sees the lifting fingers in
    // its locations and touch count.
    for (const auto& t : mine) {
        std::erase(touches_, t);
    }
}

void GestureRecognizer::handleTouchesCancelled(const TouchList& touches, const Event& event) {
    TouchList mine;
    for (const auto& t : touches) {
        if (std::find(touches_.begin(), touches_.end(), t) != touches_.end()) {
            mine.push_back(t);
        }
    }
    if (!mine.empty() && !isFinished() && enabled_) {
        touchesCancelled(mine, event);
    }
    for (const auto& t : mine) {
        std::erase(touches_, t);
    }
}

// The default for subclasses: a cancelled touch ends a running gesture with its actions, but fails
// one that had not begun without calling them.
void GestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void GestureRecognizer::preventRecognition() {
    if (state_ == GestureState::Possible) {
        // Set directly because setState does not clear the subclass's data. A recogniser that has
        // already begun is left alone.
        state_ = GestureState::Failed;
        didReset();
    }
}

void GestureRecognizer::reset() {
    // Bypasses setState, which refuses every move out of a final state; this is the way back to
    // Possible.
    state_ = GestureState::Possible;
    touches_.clear();
    didReset();
}

bool GestureRecognizer::setState(GestureState next) {
    bool legal = false;
    switch (state_) {
        // Possible cannot go straight to Changed or Cancelled, so a subclass has to pass through
        // Began first. Ended is allowed for gestures that recognise in one step.
        case GestureState::Possible:
            legal = next == GestureState::Began || next == GestureState::Ended ||
                    next == GestureState::Failed;
            break;
        case GestureState::Began:
        case GestureState::Changed:
            legal = next == GestureState::Changed || next == GestureState::Ended ||
                    next == GestureState::Cancelled;
            break;
        default:
            break;
    }
    if (!legal) {
        return false;
    }
    if (state_ == GestureState::Possible && next != GestureState::Failed) {
        auto d = delegate_.lock();
        const bool mayBegin = !d || d->gestureRecognizerShouldBegin(*this);
        // The arbiter is asked only after the delegate agreed, so other recognisers are not
        // settled in favour of one that then fails. A refusal leaves this one in Failed with no
        // actions run.
        if (!mayBegin || (arbiter_ != nullptr && !arbiter_->recognizerWillLeavePossible(*this))) {
            state_ = GestureState::Failed;
            return false;
        }
    }
    // Stored before the actions run, because they receive the recogniser and read its state.
    state_ = next;
    if (next != GestureState::Failed) {
        fireActions();
    }
    return true;
}

void GestureRecognizer::fireActions() {
    // An action may remove targets or drop the recogniser's last owner.
    auto keepAlive = weak_from_this().lock();
    // The loop runs over a copy, so an action can add or remove targets without upsetting it. A
    // target removed by an earlier action still runs this time, and one added waits for the next.
    auto targets = targets_;
    for (const auto& t : targets) {
        t.action(*this);
    }
}

}  // namespace host
