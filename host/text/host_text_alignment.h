#pragma once

// Horizontal placement of text lines; Natural is Left for the left-to-right
// scripts this layer lays out.

namespace host {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

}  // namespace host
