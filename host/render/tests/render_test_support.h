#pragma once
// What the compositor's tests share: a colour check with a tolerance per
// channel and a plain coloured view.

#include <gtest/gtest.h>

#include <memory>

#include "host/view/host_color.h"
#include "host/view/host_view.h"

namespace render_test {

inline void ExpectColor(const host::Color& actual, const host::Color& expected, int tolerance = 3) {
    EXPECT_NEAR(actual.red8(), expected.red8(), tolerance);
    EXPECT_NEAR(actual.green8(), expected.green8(), tolerance);
    EXPECT_NEAR(actual.blue8(), expected.blue8(), tolerance);
    EXPECT_NEAR(actual.alpha8(), expected.alpha8(), tolerance);
}

inline std::shared_ptr<host::View> Box(const host::Rect& frame, const host::Color& color) {
    auto v = std::make_shared<host::View>(frame);
    v->setBackgroundColor(color);
    return v;
}

}  // namespace render_test
