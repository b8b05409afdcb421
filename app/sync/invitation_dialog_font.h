#pragma once

#include "host/text/host_font.h"

// The four fonts of an invitation dialog, filled by its builder: the title,
// the text, the bold text and the buttons. A plain record the toolkit's base
// builder fills; header only, so the toolkit needs nothing else of these
// screens to name it.
namespace brisel {

struct InvitationDialogFont {
    host::FontRef titleFont;
    host::FontRef textFont;
    host::FontRef textFontBold;
    host::FontRef buttonFont;
};

}  // namespace brisel
