/*
 * Tracks the fingers on one window and hands each change first to the gesture recognisers and then
 * to the views that were hit. touches_ owns the touches while they are down, and finished_ keeps
 * them after a lift until the last finger has gone. Recognisers join recognizers_ as touches land
 * in their views, and recognizerWillLeavePossible decides which of them may proceed. They must be
 * served before the views, so that a gesture recognised on an event can still keep that event from
 * a view.
 */
#include "host/gesture/host_touch_dispatcher.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "host/view/host_view.h"

namespace host {

namespace {

bool contains(const std::vector<std::shared_ptr<GestureRecognizer>>& list,
              const GestureRecognizer* r) {
    return std::any_of(list.begin(), list.end(), [r](const auto& x) { return x.get() == r; });
}

}  // namespace

TouchDispatcher::TouchDispatcher(View& window) : window_(window) {}

TouchDispatcher::~TouchDispatcher() {
    for (const auto& r : recognizers_) {
        // Shared ownership lets a recogniser outlive the dispatcher, so its pointer back is
        // cleared, unless it has another arbiter by now.
        if (r->arbiter() == this) {
            r->setArbiter(nullptr);
        }
    }
}

TouchDispatcher::Active* TouchDispatcher::find(int id) {
    for (auto& a : touches_) {
        if (a.touch->identifier() == id) {
            return &a;
        }
    }
    return nullptr;
}

TouchDispatcher::Active* TouchDispatcher::find(const Touch* touch) {
    for (auto& a : touches_) {
        if (a.touch.get() == touch) {
            return &a;
        }
    }
    return nullptr;
}

TouchList TouchDispatcher::allTouches() const {
    TouchList all;
    for (const auto& a : touches_) {
        all.push_back(a.touch.get());
    }
    return all;
}

void TouchDispatcher::touchesBegan(const std::vector<Finger>& fingers) {
    const auto timestamp = host::now();
    if (touches_.empty()) {
        finished_.clear();
        recognized_.clear();
    }
    TouchList began;
    for (const Finger& f : fingers) {
        // An id that is already down is ignored, since find would only reach the first of two
        // entries.
        if (find(f.id) != nullptr) {
            continue;
        }
        const bool soon = (timestamp - lastLiftTime_) <= seconds(kMultiTapIntervalS);
        const bool near = std::hypot(f.location.x - lastLiftLocation_.x,
                                     f.location.y - lastLiftLocation_.y) <= kMultiTapDistancePt;
        // Counts from the last lift to this landing: after a touch with count 1, a landing within
        // both limits gets 2, and missing either limit starts again at 1.
        const int tapCount = soon && near ? lastTapCount_ + 1 : 1;
        auto touch = std::make_unique<Touch>(f.id, f.location, tapCount, timestamp);
        View* hit = window_.hitTest(f.location, nullptr);
        // The touch shares ownership of the view it hit, so the view stays alive for the touch
        // even if it leaves the tree.
        touch->setViews(hit != nullptr ? hit->shared_from_this() : nullptr,
                        window_.weak_from_this().lock());
        began.push_back(touch.get());
        touches_.push_back({std::move(touch), ViewDelivery::NotYet});
    }
    if (began.empty()) {
        return;
    }

    // Each new touch goes to the recognisers of its view and of the views
    // around it that are willing to take it.
    std::vector<std::pair<std::shared_ptr<GestureRecognizer>, TouchList>> offers;
    // Collecting the offers first gives each recogniser one call with all its new fingers, and no
    // touch handler runs while the view tree is being walked.
    for (Touch* t : began) {
        for (View* v = t->view().get(); v != nullptr; v = v->superview()) {
            for (const auto& r : v->gestureRecognizers()) {
                if (!r->isEnabled()) {
                    continue;
                }
                // The view that holds the recogniser is its view.
                r->setView(v);
                // Joining comes before shouldReceiveTouch, so a recogniser that declines this
                // touch still belongs to the sequence and is cleaned up with it.
                if (!contains(recognizers_, r.get())) {
                    if (r->isFinished()) {
                        r->reset();  // left over from an earlier sequence
                    }
                    recognizers_.push_back(r);
                    r->setArbiter(this);
                }
                if (!r->shouldReceiveTouch(*t)) {
                    continue;
                }
                auto it = std::find_if(offers.begin(), offers.end(),
                                       [&r](const auto& o) { return o.first == r; });
                if (it == offers.end()) {
                    offers.push_back({r, {t}});
                } else {
                    it->second.push_back(t);
                }
            }
        }
    }

    Event event(allTouches(), timestamp);
    // Points to a local, so it is set only during delivery. cancelViewTouchesOf passes it on when
    // a recognition takes touches from a view.
    currentEvent_ = &event;
    for (auto& [r, list] : offers) {
        r->handleTouchesBegan(list, event);
    }
    deliverToViews(TouchPhase::Began, began, event);
    currentEvent_ = nullptr;
}

void TouchDispatcher::touchesMoved(const std::vector<Finger>& fingers) {
    const auto timestamp = host::now();
    TouchList moved;
    // Fingers not named in this call still appear in allTouches(), as Stationary.
    for (auto& a : touches_) {
        a.touch->setPhase(TouchPhase::Stationary);
    }
    for (const Finger& f : fingers) {
        if (Active* a = find(f.id)) {
            a->touch->moveTo(f.location, timestamp);
            a->touch->setPhase(TouchPhase::Moved);
            moved.push_back(a->touch.get());
        }
    }
    if (moved.empty()) {
        return;
    }
    Event event(allTouches(), timestamp);
    currentEvent_ = &event;
    // The copy keeps the loop valid and the recognisers alive if a handler causes recognizers_ to
    // change.
    auto recognizers = recognizers_;
    for (const auto& r : recognizers) {
        r->handleTouchesMoved(moved, event);
    }
    deliverToViews(TouchPhase::Moved, moved, event);
    currentEvent_ = nullptr;
}

void TouchDispatcher::touchesEnded(const std::vector<int>& fingerIds) {
    const auto timestamp = host::now();
    TouchList ended;
    for (auto& a : touches_) {
        a.touch->setPhase(TouchPhase::Stationary);
    }
    for (int id : fingerIds) {
        if (Active* a = find(id)) {
            a->touch->setPhase(TouchPhase::Ended);
            a->touch->setTimestamp(timestamp);
            ended.push_back(a->touch.get());
        }
    }
    if (ended.empty()) {
        return;
    }
    // Built while the lifted touches are still in touches_, so allTouches() includes them with
    // phase Ended.
    Event event(allTouches(), timestamp);
    currentEvent_ = &event;
    auto recognizers = recognizers_;
    for (const auto& r : recognizers) {
        r->handleTouchesEnded(ended, event);
    }
    deliverToViews(TouchPhase::Ended, ended, event);
    currentEvent_ = nullptr;

    // Removal waits until the handlers have run, because they look touches up through find. With
    // several lifts, the last in the list becomes the reference for the next tap count.
    for (Touch* t : ended) {
        lastLiftLocation_ = t->locationInWindow();
        lastLiftTime_ = timestamp;
        lastTapCount_ = t->tapCount();
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [t](const Active& a) { return a.touch.get() == t; });
        // Ownership moves before the erase, so raw pointers held by recognisers stay valid until
        // the sequence ends.
        finished_.push_back(std::move(it->touch));
        touches_.erase(it);
    }
    endSequenceIfDone();
}

// Ends the sequence for all fingers at once. The last lift's place, time and tap count stay as
// they were, so a cancelled touch does not count towards a multiple tap.
void TouchDispatcher::cancelAllTouches() {
    if (touches_.empty()) {
        return;
    }
    const auto timestamp = host::now();
    TouchList cancelled;
    for (auto& a : touches_) {
        a.touch->setPhase(TouchPhase::Cancelled);
        a.touch->setTimestamp(timestamp);
        cancelled.push_back(a.touch.get());
    }
    Event event(cancelled, timestamp);
    currentEvent_ = &event;
    auto recognizers = recognizers_;
    for (const auto& r : recognizers) {
        r->handleTouchesCancelled(cancelled, event);
    }
    deliverToViews(TouchPhase::Cancelled, cancelled, event);
    currentEvent_ = nullptr;
    for (auto& a : touches_) {
        finished_.push_back(std::move(a.touch));
    }
    touches_.clear();
    endSequenceIfDone();
}

// Sends a change to the views, one call for each view with its touches. A view hears of a move,
// end or cancel only for a touch whose beginning it was given, and of nothing after the end.
void TouchDispatcher::deliverToViews(TouchPhase phase, const TouchList& changed,
                                     const Event& event) {
    // Grouped by view, in the order the views were first met.
    std::vector<std::pair<std::shared_ptr<View>, TouchList>> groups;
    for (Touch* t : changed) {
        Active* a = find(t);
        if (a == nullptr || !t->view()) {
            continue;
        }
        if (phase == TouchPhase::Began) {
            // A recogniser that recognised during the same touchesBegan may already have marked
            // the touch Cancelled; the view then never sees it.
            if (a->delivery != ViewDelivery::NotYet) {
                continue;
            }
            a->delivery = ViewDelivery::Delivered;
        } else if (a->delivery != ViewDelivery::Delivered) {
            continue;
        }
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            a->delivery = ViewDelivery::Cancelled;  // nothing more goes to the view
        }
        auto it = std::find_if(groups.begin(), groups.end(),
                               [t](const auto& g) { return g.first == t->view(); });
        if (it == groups.end()) {
            groups.push_back({t->view(), {t}});
        } else {
            it->second.push_back(t);
        }
    }
    for (auto& [view, list] : groups) {
        switch (phase) {
            case TouchPhase::Began:
                view->touchesBegan(list, &event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                view->touchesMoved(list, &event);
                break;
            case TouchPhase::Ended:
                view->touchesEnded(list, &event);
                break;
            case TouchPhase::Cancelled:
                view->touchesCancelled(list, &event);
                break;
        }
    }
}

// Returns whether the recogniser may change state. The refusal comes first, before anything is
// altered; only then are rivals prevented, the recogniser recorded and its touches taken from the
// views.
bool TouchDispatcher::recognizerWillLeavePossible(GestureRecognizer& recognizer) {
    for (const auto& other : recognized_) {
        if (other.get() == &recognizer) {
            continue;
        }
        const auto s = other->state();
        // Ended still holds, so a recognised tap keeps blocking those it prevents until it is
        // reset or the sequence ends.
        const bool holds =
            s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
        if (holds && GestureRecognizer::Prevents(*other, recognizer)) {
            return false;
        }
    }
    for (const auto& other : recognizers_) {
        if (other.get() != &recognizer && other->state() == GestureState::Possible &&
            GestureRecognizer::Prevents(recognizer, *other)) {
            other->preventRecognition();
        }
    }
    // recognized_ needs shared ownership, so the matching pointer is looked up from the bare
    // reference.
    for (const auto& r : recognizers_) {
        if (r.get() == &recognizer) {
            recognized_.push_back(r);
        }
    }
    if (recognizer.cancelsTouchesInView()) {
        cancelViewTouchesOf(recognizer);
    }
    return true;
}

void TouchDispatcher::cancelViewTouchesOf(GestureRecognizer& recognizer) {
    std::vector<std::pair<std::shared_ptr<View>, TouchList>> groups;
    for (Touch* t : recognizer.trackedTouches()) {
        Active* a = find(t);
        if (a == nullptr) {
            continue;
        }
        const bool wasDelivered = a->delivery == ViewDelivery::Delivered;
        // Marked even when the view has heard nothing yet, which makes deliverToViews skip the
        // touch later. Only touches already delivered need a cancel call.
        a->delivery = ViewDelivery::Cancelled;
        if (!wasDelivered || !t->view()) {
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(),
                               [t](const auto& g) { return g.first == t->view(); });
        if (it == groups.end()) {
            groups.push_back({t->view(), {t}});
        } else {
            it->second.push_back(t);
        }
    }
    if (groups.empty()) {
        return;
    }
    // A timer (a long press) may recognise between events.
    std::unique_ptr<Event> own;
    const Event* event = currentEvent_;
    if (event == nullptr) {
        own = std::make_unique<Event>(allTouches(), host::now());
        event = own.get();
    }
    for (auto& [view, list] : groups) {
        view->touchesCancelled(list, event);
    }
}

void TouchDispatcher::endSequenceIfDone() {
    if (!touches_.empty()) {
        return;
    }
    // Moved out first, so a call that reaches the dispatcher again from this loop finds the
    // sequence already closed.
    auto recognizers = std::move(recognizers_);
    recognizers_.clear();
    recognized_.clear();
    for (const auto& r : recognizers) {
        if (r->arbiter() == this) {
            r->setArbiter(nullptr);
        }
        // One that has not finished keeps its progress: a double tap waiting for its second tap
        // must carry its count into the next sequence.
        if (r->isFinished()) {
            r->reset();
        }
    }
    finished_.clear();
}

}  // namespace host
