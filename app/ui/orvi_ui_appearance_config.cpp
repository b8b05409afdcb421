#include "app/ui/orvi_ui_appearance_config.h"

#include <string>
#include <utility>

#include "app/settings/progress_table_view_cell.h"
#include "app/ui/app_images.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_system_utilities.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_resource_bundle.h"
#include "host/graphics/host_image.h"
#include "host/ui/host_navigation_bar.h"
#include "host/ui/host_text_field.h"
#include "host/ui/host_value_controls.h"
#include "host/view/host_appearance.h"

namespace brisel {

namespace {

host::TextAttributes Attributes(host::FontRef font, host::Color color) {
    host::TextAttributes attributes;
    attributes.font = std::move(font);
    attributes.color = color;
    return attributes;
}

// Tiled between a 12-point left and a 4-point right cap.
host::ImageRef ProgressImage(const char* name, const host::Bundle* bundle) {
    host::ImageRef image = bundle != nullptr ? host::Image::named(name, bundle) : AppImage(name);
    if (image == nullptr) return nullptr;
    return image->withCapInsets({0, 12, 0, 4}, host::ImageResizingMode::Tile);
}

}  // namespace

void OrviUIAppearanceConfig::configureUIAppearance(const host::Bundle* images) {
    using lumetta::CommonPalette;
    using lumetta::TextPalette;
    // The design system's colour catalogue first: every colour below, and
    // every screen's after, is a named colour of it (without it each is
    // its fixed fallback, the light value, in every appearance).
    (void)lumetta::RegisterResourceBundle();
    host::AppearanceRegistry& appearance = host::AppearanceRegistry::Shared();
    const bool systemAtLeast15 = SystemVersionNumber() >= 15.0f;

    // 1. The platform's text fields and views have no keyboard appearance
    // to set here.

    // 2. Navigation bars inside the app's navigation controller.
    const host::TextAttributes title =
        Attributes(OrviUIFont::boldSystemFontOfSize(18), TextPalette::primary_font_color());
    appearance.setWhenContainedIn<host::NavigationBar, OrviUINavigationController>(
        "barTintColor", [](host::NavigationBar& bar) {
            bar.setBarTintColor(CommonPalette::navigation_Bar_Background());
        });
    appearance.setWhenContainedIn<host::NavigationBar, OrviUINavigationController>(
        "titleTextAttributes",
        [title](host::NavigationBar& bar) { bar.setTitleTextAttributes(title); });
    appearance.setWhenContainedIn<host::NavigationBar, OrviUINavigationController>(
        "appearances", [title](host::NavigationBar& bar) {
            host::BarAppearance look;
            look.backgroundColor = CommonPalette::navigation_Bar_Background();
            host::BarAppearances appearances;
            appearances.scrollEdge = look;
            appearances.compact = look;
            look.titleTextAttributes = title;
            appearances.standard = look;
            bar.setAppearances(appearances);
        });

    // 3. Toolbars inside the app's navigation controller: opaque.
    appearance.setWhenContainedIn<host::Toolbar, OrviUINavigationController>(
        "appearances", [systemAtLeast15](host::Toolbar& bar) {
            host::BarAppearance look;
            look.opaqueBackground = true;
            look.backgroundColor = CommonPalette::navigation_Bar_Background();
            host::BarAppearances appearances;
            appearances.standard = look;
            appearances.compact = look;
            if (systemAtLeast15) {
                appearances.scrollEdge = look;
                appearances.compactScrollEdge = look;
            }
            bar.setAppearances(appearances);
        });

    // 4. Text fields.
    appearance.set<host::TextField>("tintColor", [](host::TextField& field) {
        field.setTintColor(CommonPalette::dark_blue());
    });

    // 5, 6. Tab bars: white tint and bar tint; their items' titles black
    // when normal and white when selected, bold 11.
    appearance.set<host::TabBar>(
        "tintColor", [](host::TabBar& bar) { bar.setTintColor(host::Color::whiteColor()); });
    appearance.set<host::TabBar>(
        "barTintColor", [](host::TabBar& bar) { bar.setBarTintColor(host::Color::whiteColor()); });
    appearance.set<host::TabBar>("itemTitleTextAttributes", [](host::TabBar& bar) {
        bar.setItemTitleTextAttributes(
            Attributes(OrviUIFont::boldSystemFontOfSize(11), host::Color::blackColor()),
            host::ControlStateNormal);
        bar.setItemTitleTextAttributes(
            Attributes(OrviUIFont::boldSystemFontOfSize(11), host::Color::whiteColor()),
            host::ControlStateSelected);
    });

    // 7. Toolbars everywhere.
    appearance.set<host::Toolbar>("barTintColor", [](host::Toolbar& bar) {
        bar.setBarTintColor(CommonPalette::primary_background());
    });

    // 8. The platform has no segmented control here. 9. Switches.
    appearance.set<host::Switch>("onTintColor",
                                 [](host::Switch& s) { s.onTintColor = CommonPalette::blue(); });

    // 10. Bar button items have no title attributes on this platform: the
    // search bars' and the popover containers' keep the platform's look.

    // 11. Progress views: the app's tiled track and bar, the platform's own
    // inside the downloads cells.
    host::ImageRef track = ProgressImage("progressview_background", images);
    host::ImageRef bar = ProgressImage("progressview_progress", images);
    appearance.set<host::ProgressView>("images", [track, bar](host::ProgressView& view) {
        view.trackImage = track;
        view.progressImage = bar;
    });
    appearance.setWhenContainedIn<host::ProgressView, ProgressTableViewCell>(
        "images", [](host::ProgressView& view) {
            view.trackImage = nullptr;
            view.progressImage = nullptr;
        });

    // 12. Table cells: a plain grey selected background.
    appearance.set<host::TableViewCell>("selectedBackgroundView", [](host::TableViewCell& cell) {
        auto selected = std::make_shared<host::View>();
        selected->setBackgroundColor(CommonPalette::grey());
        cell.setSelectedBackgroundView(std::move(selected));
    });

    // 13. Table views have no section-header top padding to set here.
}

}  // namespace brisel
