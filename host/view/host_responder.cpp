/*
 * Sends each touch phase up the responder chain by virtual calls until an override keeps it.
 */
#include "host/view/host_responder.h"

namespace host {

// A null next responder ends the climb, dropping the touches silently.
void Responder::touchesBegan(const TouchList& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchList& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchList& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}

// Phases climb independently: overriding touchesBegan alone still forwards cancellations.
void Responder::touchesCancelled(const TouchList& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}

}  // namespace host
