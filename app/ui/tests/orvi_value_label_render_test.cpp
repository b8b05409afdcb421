#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/ui/orvi_ui_color.h"
#include "app/ui/orvi_ui_label.h"
#include "engine/userdata/orvi_track_info_data.h"
#include "host/device/host_locale.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "tests/support/host_reference_image.h"

// A console strip of value labels as the consoles show them, rendered with
// the host compositor and compared with a reference checked by eye
// (scripts/update-references writes a new one).

namespace brisel {
namespace {

host::TextAttributes ConsoleFont(double size) {
    host::TextAttributes attributes;
    attributes.font = OrviUIFont::boldSystemFontOfSize(size);
    attributes.color = host::Color::whiteColor();
    return attributes;
}

TEST(ValueLabelRender, ConsoleStripOfSpeedDurationBearingAndDate) {
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(false);
    host::SetCurrentLocale(host::Locale::FromIdentifier("en_US"));
    // The date reads in the system zone: UTC whatever the machine's.
    host::TimeZone::SetSystem(host::TimeZone::Utc());
    auto strip = std::make_shared<host::View>(host::Rect{0, 0, 640, 90});
    strip->setBackgroundColor(OrviUIColor::darkBlueColor());

    auto speed = OrviUILabel::Make({{10, 10}, {150, 70}});
    speed->setValue(12.5f, "kts", ConsoleFont(40));
    auto duration = OrviUILabel::Make({{170, 10}, {150, 70}});
    duration->setTimeValue(3725, ConsoleFont(36));
    auto bearing = OrviUILabel::Make({{330, 10}, {140, 70}});
    bearing->setDegreesValue(271, ConsoleFont(36));
    auto date = OrviUILabel::Make({{480, 10}, {150, 70}});
    const OrviTrackInfoData recorded(5, {{0, "2026-01-05T09:05:00Z"}, {4, "2026"}, {6, "5"}});
    date->setTrackInfoData(&recorded, 64, ConsoleFont(36));
    for (const auto& label : {speed, duration, bearing, date}) {
        // The cells of the strip, to see each label's room.
        label->setBackgroundColor(host::Color{1, 1, 1, 0.08});
        strip->addSubview(label);
    }
    host::main_queue::runUntilIdle();

    host::RenderOptions options;
    options.scale = 1;
    const host::ImageRef image = host::RenderView(*strip, options);
    ASSERT_NE(image, nullptr);
    testsupport::ExpectImageMatchesReference(image, "app/ui/tests/data/value_label_console.png");
    host::SetCurrentLocale(std::nullopt);
    host::TimeZone::SetSystem(std::nullopt);
}

}  // namespace
}  // namespace brisel
