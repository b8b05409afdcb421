/*
 * Turns a row's model into a filled table view cell for one table builder. A cell is dequeued or
 * created by the model's identifier, put back to a neutral state, coloured, and then filled
 * according to the model's type, so the identifier decides the cell's class and reset while the
 * type decides its content. Progress, button and warning rows end their setup in refreshCell, the
 * same step that later updates a shown row in place. Buttons and switches report to the builder's
 * accessoryViewAction. The only state kept between calls is the images bundle; views added to a
 * cell are found again by tag or through its accessory view.
 */
#include "app/ui/ui_table_cell_builder.h"

#include <atomic>
#include <cmath>
#include <numbers>
#include <string>

#include "app/settings/progress_table_view_cell.h"
#include "app/ui/app_images.h"
#include "app/ui/orvi_accessibility.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "app/ui/ui_table_builder.h"
#include "design/lumetta_button_variants.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "host/graphics/host_image.h"
#include "host/text/host_text_layout.h"
#include "host/ui/host_button.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

// A key that is absent and a value that is not a string give the same empty result, so callers
// treat a wrong type as missing. An empty string still counts as present. The text is returned as
// a copy because the pointer refers to the local value.
std::optional<std::string> Text(const UIDataHolder& holder, const char* key) {
    const auto value = holder.getDataForKey(key);
    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (text == nullptr) return std::nullopt;
    return *text;
}

// Has three outcomes, and callers rely on the difference: an integer 0 gives false, while an
// absent key or a string gives nothing. For a collapsible device row that difference alone chooses
// between two layouts.
std::optional<bool> Flag(const UIDataHolder& holder, const char* key) {
    const auto value = holder.getDataForKey(key);
    if (!value) return std::nullopt;
    if (const auto* b = std::get_if<bool>(&*value)) return *b;
    if (const auto* i = std::get_if<std::int64_t>(&*value)) return *i != 0;
    if (const auto* d = std::get_if<double>(&*value)) return *d != 0;
    return std::nullopt;
}

// Integers and booleans are widened, so a stored true reads as 1.0. Nothing is returned for an
// absent or non-numeric value, which keeps "no progress" apart from a progress of 0.
std::optional<double> Number(const UIDataHolder& holder, const char* key) {
    const auto value = holder.getDataForKey(key);
    if (!value) return std::nullopt;
    if (const auto* d = std::get_if<double>(&*value)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*i);
    if (const auto* b = std::get_if<bool>(&*value)) return *b ? 1.0 : 0.0;
    return std::nullopt;
}

// Fonts and attributed texts are stored as object handles.
host::FontRef FontOf(const UIDataHolder& holder, const char* key) {
    const auto value = holder.getDataForKey(key);
    const auto* handle = value ? std::get_if<host::ObjectHandle>(&*value) : nullptr;
    // Null means that the model carries no usable font, and the caller then picks its own default
    // or leaves the label's font as it is.
    if (handle == nullptr) return nullptr;
    if (auto font = handle->get<const host::Font>()) return font;
    return nullptr;
}

std::shared_ptr<host::AttributedString> AttributedOf(const UIDataHolder& holder, const char* key) {
    const auto value = holder.getDataForKey(key);
    const auto* handle = value ? std::get_if<host::ObjectHandle>(&*value) : nullptr;
    return handle != nullptr ? handle->get<host::AttributedString>() : nullptr;
}

// A borrowed pointer: the bundle must live as long as it is set here. It is atomic so that setting
// it and looking up an image may happen on different threads.
std::atomic<const host::Bundle*> gImages{nullptr};

// The images bundle set for the tables, else the app's pictures.
host::ImageRef Named(const std::string& name) {
    // Loaded once into a local, so the null test and the lookup use the same bundle even if
    // another one is set between them.
    const host::Bundle* bundle = gImages.load();
    return bundle != nullptr ? host::Image::named(name, bundle) : AppImage(name);
}

// An empty name is treated like a missing one, so no lookup is made and the result is null.
// Callers must be ready for a null image.
host::ImageRef Icon(const UIDataHolder& holder, const char* key) {
    const std::optional<std::string> name = Text(holder, key);
    return name && !name->empty() ? Named(*name) : nullptr;
}

// Tests only that both entries exist, not what they hold. It is asked of the row model for detail
// buttons and of the accessory model for the enabled state of a button row.
bool HasAction(const UIDataHolder& holder) {
    return holder.getDataForKey(kPSButtonSEL).has_value() &&
           holder.getDataForKey(kPSButtonTarget).has_value();
}

bool IsProgressKind(const std::string& type) {
    return type == kTypeProgressStandard || type == kTypeProgressArchive ||
           type == kTypeProgressSonarLog || type == kTypeProgressMaps ||
           type == kTypeProgressPRoutes;
}

// Rounding to a whole point: to nearest, ties to even, in single precision.
double WholePoint(double value) { return std::nearbyint(static_cast<float>(value)); }

// Sends the control's taps (or value changes) to the table builder.
void SendToBuilder(host::Control& control, UITableBuilder* builder, std::uint32_t events) {
    // The closure holds the builder weakly, so a cell that is still around does not keep its
    // builder alive, and an event after the builder is gone does nothing. This needs a builder
    // owned by a shared_ptr, as Make() gives; otherwise the weak pointer is empty and events are
    // dropped.
    std::weak_ptr<UITableBuilder> weak =
        builder != nullptr ? builder->weak_from_this() : std::weak_ptr<UITableBuilder>();
    control.addTarget(
        builder,
        [weak](host::Control& sender, const host::Event*) {
            if (auto strong = weak.lock()) strong->accessoryViewAction(sender);
        },
        events);
}

// Zero lines means no limit. Null is accepted because a cell without a detail label hands one in.
void MultiLine(host::Label* label) {
    if (label != nullptr) label->setNumberOfLines(0);
}

// Only switches the highlight off and never back on. For header and subtitle styles it therefore
// has to run after resetCell has restored the default selection style.
void ApplyHighlightRule(host::TableViewCell& cell, const UICellModel& model) {
    if (!model.highlightAllowed()) cell.selectionStyle = host::TableViewCell::SelectionStyle::None;
}

// Gives the complete transform rather than a further turn, so refreshing the same row repeatedly
// leaves the icon where it belongs. Only a collapsed container's main cell is upright; an expanded
// one, or a cell that is not a container's main cell, gets the quarter turn.
host::AffineTransform HeadIconTransform(const UICellModel& model) {
    const bool upright = model.isContainerMainCell() && model.isContainerCollapsed();
    return upright ? host::AffineTransform::identity()
                   : host::AffineTransform::rotation(std::numbers::pi / 2);
}

void SetupAccessory(UITableBuilder* builder, host::TableViewCell& cell, const UICellModel& model,
                    double tableWidth, double rowHeight) {
    const std::shared_ptr<UICellAccessoryModel> accessory = model.accessoryModel();
    if (!accessory) return;
    if (accessory->type() == kCellAccessoryTypeButton) {
        auto button = std::make_shared<host::Button>(host::ButtonType::Custom);
        button->setAccessibilityIdentifier(PairedDevicesPageAccessibility::settingsButton());
        if (auto image = Named("button_settings_white_balloon"))
            button->setImage(image->tinted(lumetta::TextPalette::secondary_font_color()));
        // With a table 375 wide and rows of 44 the frame starts at (335, 7). The insets of 15 on
        // every side leave 30 by 30 for the picture inside a 60 by 60 area that takes the taps.
        button->setFrame({{tableWidth - 40, rowHeight / 2 - 15}, {60, 60}});
        button->setImageEdgeInsets({15, 15, 15, 15});
        SendToBuilder(*button, builder, host::ControlEventTouchUpInside);
        button->setIsAccessibilityElement(true);
        cell.accessoryView = button;
    } else if (accessory->type() == kCellAccessoryTypeSwitch &&
               accessory->getDataForKey(kPSSwithcStatus)) {
        // Reached only if the accessory model has a status entry; a switch accessory without one
        // gets no control. A missing enabled entry leaves the new switch in its initial enabled
        // state.
        auto toggle = std::make_shared<host::Switch>();
        if (const auto enabled = Flag(*accessory, kPSSwithcEnabled)) toggle->setEnabled(*enabled);
        SendToBuilder(*toggle, builder, host::ControlEventValueChanged);
        toggle->setOn(Flag(*accessory, kPSSwithcStatus).value_or(false));
        cell.accessoryView = toggle;
    }
}

// Places the centre picture first and then centres the outer two in the space left on either side,
// each with a caption below. Everything goes into one container in the content view, which
// resetCell empties, so the container is built anew at each setup.
void SetupThreeImages(host::TableViewCell& cell, const UICellModel& model) {
    host::View& content = cell.contentView();
    auto container = std::make_shared<host::View>(host::Rect{{0, 0}, content.frame().size});
    container->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                   host::AutoresizingFlexibleRightMargin |
                                   host::AutoresizingFlexibleHeight);
    const host::FontRef captionFont = OrviUIFont::systemFontOfSize(IsIPad() ? 17 : 14);
    const host::ImageRef images[3] = {Icon(model, kPSLeftIconName), Icon(model, kPSCenterIconName),
                                      Icon(model, kPSRightIconName)};
    const char* captions[3] = {kPSLeftTitle, kPSCenterTitle, kPSRightTitle};
    host::Size boxes[3];
    double widths = 0;
    for (int i = 0; i < 3; ++i) {
        boxes[i] = images[i] ? images[i]->size() : host::Size{};
        widths += boxes[i].width;
    }
    const double width = container->frame().width();
    // The pictures keep their own sizes only if at least 40 points remain for the gaps. Three
    // pictures 100 wide need 340, so in a width of 320 every box becomes 72 by 72 and the
    // aspect-fit mode scales the pictures into them. A missing picture, otherwise of zero size,
    // gets such a box too.
    if (width < widths + 40)
        for (auto& box : boxes) box = {72, 72};
    const auto addImage = [&](int i, double x, double y, std::uint32_t mask) {
        auto view = std::make_shared<host::ImageView>(host::Rect{{x, y}, boxes[i]});
        view->setImage(images[i]);
        view->setContentMode(host::ContentMode::ScaleAspectFit);
        view->setAutoresizingMask(mask);
        container->addSubview(view);
        const std::string caption = Text(model, captions[i]).value_or("");
        // The caption is 28 wider than its picture, 14 on each side, which is why its frame starts
        // at x - 14. The huge height limit lets the text wrap to as many lines as it needs, and
        // the measured height then sizes the label.
        const double captionWidth = boxes[i].width + 28;
        const double height = OrviSizeWithFont(caption, captionFont, {captionWidth, 1e9},
                                               host::LineBreakMode::WordWrap)
                                  .height;
        auto label = std::make_shared<host::Label>(
            host::Rect{{x - 14, y + boxes[i].height + 10}, {captionWidth, height}});
        label->setText(caption);
        label->setFont(captionFont);
        label->setAutoresizingMask(mask == host::AutoresizingNone
                                       ? host::AutoresizingFlexibleLeftMargin |
                                             host::AutoresizingFlexibleRightMargin
                                       : mask);
        label->setBackgroundColor(host::Color::clearColor());
        label->setNumberOfLines(0);
        label->setTextAlignment(host::TextAlignment::Center);
        container->addSubview(label);
    };
    // With a width of 320 and boxes of 72, the centre picture starts at 124 and ends at 196. The
    // left one starts at (124 - 72) / 2 = 26, and the right one at 196 + (320 - 196 - 72) / 2 =
    // 222, so the outer margins match.
    const double centreX = std::round((width - boxes[1].width) / 2);
    const double y = 20;
    addImage(1, centreX, y, host::AutoresizingNone);
    addImage(0, (centreX - boxes[0].width) / 2, y, host::AutoresizingFlexibleRightMargin);
    const double centreRight = centreX + boxes[1].width;
    addImage(2, centreRight + (width - centreRight - boxes[2].width) / 2, y,
             host::AutoresizingFlexibleLeftMargin);
    content.addSubview(container);
}

// Adds 64 points to the measured title, so a title 100 wide gives a button of 164. Setup and
// refresh both use this, which keeps their widths in agreement.
double ButtonRowWidth(const std::string& title) {
    return OrviSizeWithFont(title, lumetta::Typography::button()).width + 64;
}

void SetupButtonRow(UITableBuilder* builder, host::TableViewCell& cell, const UICellModel& model) {
    // The button is added to the cell itself, not to its content view, so resetCell does not
    // remove it. Without this test a recycled cell would gain a second button; the refreshCell
    // call that follows brings the kept one up to date.
    if (cell.viewWithTag(kCellButtonTag) != nullptr) return;
    auto button = std::make_shared<lumetta::Secondary>();
    button->setButtonSizeWithSize(lumetta::Buttons::ButtonSize::small);
    const double width = ButtonRowWidth(Text(model, kPSTitle).value_or(""));
    // Only the width is computed here. The height is read back from the button, after its small
    // size has been set.
    button->setFrame({{60, 5}, {width, button->frame().height()}});
    button->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    button->setTag(kCellButtonTag);
    SendToBuilder(*button, builder, host::ControlEventTouchUpInside);
    cell.addSubview(button);
}

void SetupWarningRow(UITableBuilder* builder, host::TableViewCell& cell, const UICellModel& model) {
    // A cell recycled from a button row still carries that row's button, since resetCell clears
    // only the content view. It has to go before the warning parts are added.
    if (host::View* old = cell.viewWithTag(kCellButtonTag)) old->removeFromSuperview();
    // Each part is created only if its tag is not found, so reuse does not stack copies. No text
    // or button frame is set here; refreshCell does the layout once all three parts exist.
    if (cell.viewWithTag(kCellWarningImageTag) == nullptr) {
        auto image = std::make_shared<host::ImageView>(Named("orange_check_20"));
        image->setTag(kCellWarningImageTag);
        cell.addSubview(image);
    }
    if (cell.viewWithTag(kCellWarningTextTag) == nullptr) {
        auto label = std::make_shared<host::Label>();
        label->setText(Text(model, kPSTitle).value_or(""));
        label->setFont(host::Font::systemFont(13));
        label->setAutoresizingMask(host::AutoresizingFlexibleWidth);
        label->setTag(kCellWarningTextTag);
        cell.addSubview(label);
    }
    if (cell.viewWithTag(kCellWarningButtonTag) == nullptr) {
        auto button = std::make_shared<host::Button>(host::ButtonType::Custom);
        button->setTitle(Text(model, kPSButtonTitle).value_or(""));
        button->titleLabel().setFont(host::Font::systemFont(13));
        button->setAutoresizingMask(host::AutoresizingFlexibleWidth);
        button->layer().setCornerRadius(4);
        button->layer().setBorderWidth(1);
        button->layer().setBorderColor(lumetta::CommonPalette::blue());
        button->setTitleColor(lumetta::CommonPalette::blue());
        button->setBackgroundColor(host::Color::clearColor());
        button->setTag(kCellWarningButtonTag);
        SendToBuilder(*button, builder, host::ControlEventTouchUpInside);
        // The button becomes the accessory view, and refreshCell fetches it from there and checks
        // its tag.
        cell.accessoryView = button;
    }
}

// The limits are 20 and 10 points below the content view's size, the same amounts refreshCell adds
// as padding, so a box within the limits still fits once padded. The measuring font is bold, while
// the row's label and button use the regular font of that size.
host::Size BoldBox(const std::string& text, const host::TableViewCell& cell) {
    host::TextAttributes attributes;
    attributes.font = host::Font::boldSystemFont(13);
    return host::MeasureText(
        host::AttributedString(text, attributes),
        {cell.contentView().frame().width() - 20, cell.contentView().frame().height() - 10, 0});
}

}  // namespace

// Null goes back to the app's own pictures. Cells already filled keep their images until they are
// set up or refreshed again.
void UITableCellBuilder::SetImagesBundle(const host::Bundle* bundle) { gImages.store(bundle); }

host::TableViewCellRef UITableCellBuilder::tableBuilderCellForModel(
    UITableBuilder* builder, const std::shared_ptr<UICellModel>& model) {
    if (builder == nullptr || !model) return nullptr;
    const std::shared_ptr<host::TableView> table = builder->tableView();
    if (!table) return nullptr;
    // The identifier is also the reuse identifier given to new cells, so a recycled cell already
    // has the class its style needs. New and recycled cells then take the same setup path.
    host::TableViewCellRef cell = table->dequeueReusableCell(model->identifier());
    if (!cell) cell = createCellForModel(*model);
    tableBuilderSetupCell(builder, cell.get(), model);
    return cell;
}

host::TableViewCellRef UITableCellBuilder::createCellForModel(const UICellModel& model) {
    const std::string style = model.identifier();
    if (style == kIDStyleSubtitle)
        return std::make_shared<host::TableViewCell>(host::TableViewCell::Style::Subtitle, style);
    // refreshCell casts to this class before filling a progress row. A progress type whose
    // identifier is a different style gets a plain cell, and the cast then fails and leaves its
    // content alone.
    if (style == kIDStyleProgress) return std::make_shared<ProgressTableViewCell>(style);
    // The default, big-image, three-image and header styles, and (so that the
    // table still gets a row) any other.
    return std::make_shared<host::TableViewCell>(host::TableViewCell::Style::Default, style);
}

// Undoes what an earlier model left, in a way that depends on the style. Header and subtitle cells
// get their built-in labels, image and accessory restored, and the other styles lose the views in
// their content view. Progress cells are skipped because refreshCell overwrites their texts,
// image, bar and accessory type each time.
void UITableCellBuilder::resetCell(host::TableViewCell& cell, const UICellModel& model) {
    const std::string style = model.identifier();
    if (style == kIDStyleHeaderInSection || style == kIDStyleSubtitle) {
        cell.accessoryView = nullptr;
        cell.accessoryType = host::TableViewCell::Accessory::None;
        if (host::Label* detail = cell.detailTextLabel()) {
            detail->setFont(OrviUIFont::systemFontOfSize(12));
            detail->setText("");
            detail->setBackgroundColor(host::Color::clearColor());
        }
        cell.textLabel().setFont(OrviUIFont::systemFontOfSize(style == kIDStyleSubtitle ? 17 : 15));
        cell.textLabel().setText("");
        cell.textLabel().setBackgroundColor(host::Color::clearColor());
        cell.imageView().setImage(nullptr);
        // A collapsible head row turns its image view, so without this the next model's icon would
        // appear turned as well.
        cell.imageView().setTransform(host::AffineTransform::identity());
        cell.setBackgroundColor(std::nullopt);
        cell.selectionStyle = host::TableViewCell::SelectionStyle::Default;
    } else if (style != kIDStyleProgress) {
        // Iterates over a copy because removing a view changes the content view's own list. The
        // shared pointers in the copy also keep each view alive during its removal.
        for (const auto& view :
             std::vector<std::shared_ptr<host::View>>(cell.contentView().subviews()))
            view->removeFromSuperview();
    }
    ApplyHighlightRule(cell, model);
}

void UITableCellBuilder::tableBuilderSetupCell(UITableBuilder* builder, host::TableViewCell* cell,
                                               const std::shared_ptr<UICellModel>& model) {
    if (builder == nullptr || cell == nullptr || !model) return;
    const std::shared_ptr<host::TableView> table = builder->tableView();
    if (!table) return;
    // Must come before any colour or content is set, since it clears texts, fonts and images. The
    // colours below are defaults that a type's branch may replace, as the grey head row does.
    resetCell(*cell, *model);
    cell->textLabel().setTextColor(lumetta::TextPalette::primary_font_color());
    if (host::Label* detail = cell->detailTextLabel())
        detail->setTextColor(lumetta::TextPalette::secondary_font_color());
    cell->setBackgroundColor(lumetta::CommonPalette::secondary_background());

    const UICellModel& m = *model;
    const std::string type = m.type();
    const std::optional<std::string> title = Text(m, kPSTitle);
    const std::optional<std::string> subtitle = Text(m, kPSSubTitle);
    const host::ImageRef icon = Icon(m, kPSIconName);
    const host::FontRef titleFont = FontOf(m, kPSTitleFont);
    const host::FontRef subtitleFont = FontOf(m, kPSSubTitleFont);
    host::Label& text = cell->textLabel();
    host::Label* detail = cell->detailTextLabel();

    if (type == kTypeDeviceCollapsible) {
        cell->imageView().setImage(icon);
        if (title) text.setText(*title);
        if (subtitle && detail != nullptr) detail->setText(*subtitle);
        cell->setAccessibilityIdentifier(PairedDevicesPageAccessibility::deviceCell());
        cell->setIsAccessibilityElement(true);
        // The presence of the status, not its value, chooses the look. Without one the row has a
        // plain background and an 18-point title. A stored false still gives the grey head with
        // its turning icon, only with the detail in the secondary colour instead of green.
        const std::optional<bool> status = Flag(m, kPSDeviceStatus);
        if (!status) {
            text.setFont(OrviUIFont::boldSystemFontOfSize(18));
            MultiLine(&text);
            if (detail != nullptr) {
                detail->setFont(OrviUIFont::systemFontOfSize(13));
                MultiLine(detail);
            }
        } else {
            cell->setBackgroundColor(lumetta::CommonPalette::grey());
            text.setFont(OrviUIFont::boldSystemFontOfSize(20));
            if (detail != nullptr) {
                detail->setFont(OrviUIFont::boldSystemFontOfSize(14));
                detail->setTextColor(*status ? lumetta::CommonPalette::green()
                                             : lumetta::TextPalette::secondary_font_color());
            }
            cell->imageView().setTransform(HeadIconTransform(m));
        }
        ApplyHighlightRule(*cell, m);
        SetupAccessory(builder, *cell, m, table->frame().width(), table->rowHeight);
    } else if (type == kTypeDeviceStandard || type == kTypeWarningAISInfo) {
        if (title) {
            MultiLine(&text);
            text.setText(*title);
            text.setFont(titleFont ? titleFont : OrviUIFont::systemFontOfSize(17));
        }
        if (subtitle && detail != nullptr) {
            MultiLine(detail);
            detail->setText(*subtitle);
            detail->setFont(OrviUIFont::systemFontOfSize(13));
        }
        // Standard device icons are recoloured to match the title, while a warning icon keeps its
        // own colours.
        if (icon) {
            cell->imageView().setImage(
                type == kTypeDeviceStandard
                    ? icon->tinted(lumetta::TextPalette::primary_font_color())
                    : icon);
        }
        ApplyHighlightRule(*cell, m);
    } else if (type == kTypeDeviceName) {
        if (title) {
            MultiLine(&text);
            text.setText(*title);
            text.setFont(OrviUIFont::boldSystemFontOfSize(20));
        }
    } else if (type == kTypeUpperText) {
        if (title) {
            // 1 centres the text, 2 aligns it right, and any other number or a missing entry means
            // left.
            const auto alignment = static_cast<int>(Number(m, kPSTitleAlignment).value_or(0));
            const host::FontRef font = titleFont ? titleFont : OrviUIFont::systemFontOfSize(15);
            auto label = std::make_shared<host::Label>();
            label->setAutoresizingMask(host::AutoresizingFlexibleWidth);
            label->setText(*title);
            label->setNumberOfLines(0);
            label->setFont(font);
            label->setTextAlignment(alignment == 1   ? host::TextAlignment::Center
                                    : alignment == 2 ? host::TextAlignment::Right
                                                     : host::TextAlignment::Left);
            host::TextAttributes attributes;
            attributes.font = font;
            const host::Size box =
                host::MeasureText(host::AttributedString(*title, attributes),
                                  {cell->frame().width() - 20, m.height() - 20, 0});
            // The edges are rounded outwards to whole points so the label is never smaller than
            // its text. In a cell 320 wide, centred text of 120.5 by 17.9 has x = 99.75, so the
            // label runs from 99 to 221 and is 122 wide; its height is 28 - 10 = 18.
            const double x = alignment == 1 ? (cell->frame().width() - box.width) / 2 : 10;
            const double left = std::floor(x);
            const double top = 10;
            label->setFrame({{left, top},
                             {std::ceil(x + box.width) - left, std::ceil(top + box.height) - top}});
            cell->addSubview(label);
        }
    } else if (type == kTypeTitleBold) {
        MultiLine(&text);
        MultiLine(detail);
        if (title) {
            text.setText(*title);
            text.setFont(titleFont ? titleFont : OrviUIFont::boldSystemFontOfSize(20));
        }
        if (subtitle && detail != nullptr) {
            detail->setText(*subtitle);
            if (subtitleFont) detail->setFont(subtitleFont);
        }
        // Set after the plain title so that the attributed text replaces it when the model has
        // both.
        if (auto attributed = AttributedOf(m, kPSTitleAttributedText))
            text.setAttributedText(*attributed);
        if (icon) cell->imageView().setImage(icon);
        if (HasAction(m)) cell->accessoryType = host::TableViewCell::Accessory::DetailButton;
    } else if (type == kTypeBigImageStandard) {
        // Without an icon the size is zero and an empty image view sits at the middle. A 120 by 80
        // picture in a cell of 320 by 200 starts at (100, 60), and the four flexible margins keep
        // it centred when the cell is resized.
        auto view = std::make_shared<host::ImageView>(icon);
        const host::Size size = icon ? icon->size() : host::Size{};
        view->setFrame(
            {{(cell->frame().width() - size.width) / 2, (cell->frame().height() - size.height) / 2},
             size});
        view->setAutoresizingMask(
            host::AutoresizingFlexibleLeftMargin | host::AutoresizingFlexibleRightMargin |
            host::AutoresizingFlexibleTopMargin | host::AutoresizingFlexibleBottomMargin);
        cell->contentView().addSubview(view);
    } else if (type == kTypeCenteredText || type == kTypeActivityIndicator) {
        MultiLine(&text);
        text.setTextAlignment(host::TextAlignment::Center);
        if (title) {
            text.setText(*title);
            text.setFont(titleFont ? titleFont : OrviUIFont::boldSystemFontOfSize(20));
        }
        // Title and subtitle share one label here, so when both are stored the subtitle's text and
        // font replace the title's.
        if (subtitle) {
            text.setText(*subtitle);
            text.setFont(subtitleFont ? subtitleFont : OrviUIFont::systemFontOfSize(17));
        }
        if (icon) cell->imageView().setImage(icon);
        text.sizeToFit();
        if (type == kTypeActivityIndicator) {
            host::View& content = cell->contentView();
            auto indicator = std::make_shared<host::ActivityIndicatorView>();
            indicator->setFrame(
                {{content.frame().width() / 2 - 25, content.frame().height() / 2}, {50, 50}});
            indicator->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                           host::AutoresizingFlexibleRightMargin);
            indicator->setHidesWhenStopped(true);
            // Applied after the frame, because once a view is scaled its frame no longer equals
            // its own size. The 50-point indicator is drawn at 75, and refreshCell moves it by its
            // centre for the same reason.
            indicator->setTransform(host::AffineTransform::scale(1.5, 1.5));
            indicator->setTag(kCellIndicatorTag);
            const bool busy = Flag(m, kPSIndicatorViewStatus).value_or(false);
            if (busy)
                indicator->startAnimating();
            else
                indicator->stopAnimating();
            // The text and the running indicator take turns: one is shown while the other is
            // hidden.
            text.setHidden(busy);
            content.addSubview(indicator);
        }
    } else if (IsProgressKind(type)) {
        // The whole content of a progress row is written by refreshCell, so the first fill and
        // later updates cannot differ.
        refreshCell(*cell, m);
    } else if (type == kTypeThreeImages) {
        SetupThreeImages(*cell, m);
    } else if (type == kTypeTitleForHeaderInSection) {
        if (title) {
            MultiLine(&text);
            text.setText(*title);
            text.setFont(OrviUIFont::boldSystemFontOfSize(15));
        }
    } else if (type == kTypeButton) {
        // The order matters: the first call makes sure the button exists, and the second gives it
        // its title, width and enabled state.
        SetupButtonRow(builder, *cell, m);
        refreshCell(*cell, m);
    } else if (type == kTypeWarningCardInfo) {
        SetupWarningRow(builder, *cell, m);
        refreshCell(*cell, m);
    }
}

void UITableCellBuilder::tableBuilderRefreshCellAtIndexPath(
    UITableBuilder* builder, host::IndexPath path, const std::shared_ptr<UICellModel>& model) {
    if (builder == nullptr || !model) return;
    const std::shared_ptr<host::TableView> table = builder->tableView();
    if (!table) return;
    // The table returns no cell for a row that is not on show. Nothing is lost then, because the
    // row is filled from its model when it is next set up.
    if (const host::TableViewCellRef cell = table->cellForRow(path)) refreshCell(*cell, *model);
}

// Updates a cell in place without resetting it or creating views. Controls are located by tag or
// cast, and a cell that lacks the expected one is left as it is, so this can be called on a cell
// of any style.
void UITableCellBuilder::refreshCell(host::TableViewCell& cell, const UICellModel& model) {
    const std::string type = model.type();
    if (type == kTypeDeviceCollapsible) {
        if (model.getDataForKey(kPSDeviceStatus)) {
            cell.imageView().setTransform(HeadIconTransform(model));
        } else if (const auto accessory = model.accessoryModel();
                   accessory && accessory->type() == kCellAccessoryTypeSwitch) {
            // Only the enabled state is brought up to date; the on state is left alone. A missing
            // entry enables the switch.
            if (auto* toggle = dynamic_cast<host::Switch*>(cell.accessoryView.get()))
                toggle->setEnabled(Flag(*accessory, kPSSwithcEnabled).value_or(true));
        }
    }
    if (IsProgressKind(type)) {
        if (auto* progress = dynamic_cast<ProgressTableViewCell*>(&cell)) {
            const std::optional<std::string> title = Text(model, kPSTitle);
            const std::optional<std::string> subtitle = Text(model, kPSSubTitle);
            const std::optional<double> value = Number(model, kPSProgressValue);
            const bool both = title.has_value() && subtitle.has_value();
            // A value selects layout 2 or 3 and its absence 0 or 1; having both texts picks the
            // higher of the pair. Title and value give 2, and adding a subtitle gives 3. A value
            // of 0 still counts as a value.
            progress->setLayoutType(value ? (both ? 3 : 2) : (both ? 1 : 0));
            // Missing texts are written as empty strings, since resetCell does not clear what a
            // recycled progress cell showed before.
            progress->textLabel().setText(title.value_or(""));
            if (host::Label* detail = progress->detailTextLabel())
                detail->setText(subtitle.value_or(""));
            progress->imageView().setImage(Icon(model, kPSIconName));
            progress->progressBar().setProgress(static_cast<float>(value.value_or(0)));
            progress->accessoryType = HasAction(model)
                                          ? host::TableViewCell::Accessory::DetailButton
                                          : host::TableViewCell::Accessory::None;
        }
    }
    if (type == kTypeActivityIndicator) {
        host::View& content = cell.contentView();
        if (auto* indicator = dynamic_cast<host::ActivityIndicatorView*>(
                content.viewWithTag(kCellIndicatorTag))) {
            indicator->setCenter({content.bounds().width() / 2, content.bounds().height() / 2});
            const bool busy = Flag(model, kPSIndicatorViewStatus).value_or(false);
            if (busy)
                indicator->startAnimating();
            else
                indicator->stopAnimating();
            cell.textLabel().setHidden(busy);
        }
    }
    if (type == kTypeButton) {
        if (auto* button = dynamic_cast<lumetta::Secondary*>(cell.viewWithTag(kCellButtonTag))) {
            const std::string title = Text(model, kPSTitle).value_or("");
            button->setTitle(title);
            button->setButtonSizeWithSize(lumetta::Buttons::ButtonSize::small);
            button->setFrame({{60, 5}, {ButtonRowWidth(title), button->frame().height()}});
            const auto accessory = model.accessoryModel();
            // Three things are needed: an accessory model, its action and target, and the enabled
            // flag, which is read from the row model. Unlike the switch, a missing flag leaves the
            // button disabled.
            button->setEnabled(accessory && HasAction(*accessory) &&
                               Flag(model, kPSButtonEnabled).value_or(false));
        }
    } else if (type == kTypeWarningCardInfo) {
        const double height = cell.frame().height();
        host::View* image = cell.viewWithTag(kCellWarningImageTag);
        host::View* text = cell.viewWithTag(kCellWarningTextTag);
        host::View* button = cell.accessoryView.get();
        // The layout needs all three parts. The tag test makes sure the accessory view is the
        // warning button and not a control left by another kind of row.
        if (image == nullptr || text == nullptr || button == nullptr ||
            button->tag() != kCellWarningButtonTag) {
            return;
        }
        const host::Size imageSize = image->frame().size;
        // The image is placed first because the text starts 10 points after its right edge.
        // WholePoint settles halves towards the even number: an image 20 high gets y = 12 in a row
        // of 45 (from 12.5) and 14 in a row of 47 (from 13.5).
        image->setFrame({{60, WholePoint((height - imageSize.height) / 2)}, imageSize});
        const host::Size title = BoldBox(Text(model, kPSTitle).value_or(""), cell);
        // A title measured at 100 by 16 beside a 20-point image, in a row 60 high, gets a 120 by
        // 26 frame at (90, 17).
        text->setFrame(
            {{image->frame().maxX() + 10, WholePoint((height - (title.height + 10)) / 2)},
             {title.width + 20, title.height + 10}});
        const host::Size buttonTitle = BoldBox(Text(model, kPSButtonTitle).value_or(""), cell);
        // Placed flush with the cell's right edge: a button title 50 wide gives a width of 70, so
        // in a cell 320 wide the button starts at 250.
        button->setFrame({{cell.frame().width() - (buttonTitle.width + 20),
                           WholePoint((height - (buttonTitle.height + 10)) / 2)},
                          {buttonTitle.width + 20, buttonTitle.height + 10}});
    }
}

}  // namespace brisel
