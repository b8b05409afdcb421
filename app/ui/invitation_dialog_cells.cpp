/*
 * Builds the small views used by the dialogs and fills them from optional values. The row and the
 * media cell create their subviews in their constructors and hold them by shared pointer, so
 * setters and accessors can rely on them from then on. The media cell is loaded through the screen
 * registry, whose builder also applies its fonts and colours. The text view computes where a piece
 * of its text is drawn, which the dialog controller compares with the place of a tap. The flow
 * layout and the progress bar adjust what their base classes provide.
 */
#include "app/ui/invitation_dialog_cells.h"

#include <algorithm>

#include "app/ui/app_images.h"
#include "app/ui/orvi_ui_color.h"
#include "host/text/host_text_layout.h"
#include "host/window/host_screen_registry.h"

namespace brisel {

// --- the dialog row

InvitationDialogCell::InvitationDialogCell(const host::Rect& frame) : host::View(frame) {
    // The base constructor has already taken the frame, so UIInit can read bounds() and compute
    // the label frames from it.
    UIInit();
}

double InvitationDialogCell::getCellHeight() {
    const host::ImageRef background = AppImage(kBackgroundImage);
    return background != nullptr ? background->size().height : 0;
}

void InvitationDialogCell::UIInit() {
    const double height = getCellHeight();
    const double width = bounds().width();
    setBackgroundPattern(AppImage(kBackgroundImage));

    iconImageView_ = std::make_shared<host::ImageView>(host::Rect{5, 0, 50, height});
    iconImageView_->setContentMode(host::ContentMode::Center);

    // Both labels start at 55 and end 5 points before the right edge: in a row 300 wide they are
    // 240 wide and end at 295. The text begins where the title ends, at 25, and in a row 80 high
    // it is 50 high, which leaves 5 points below it.
    titleLabel_ = std::make_shared<host::Label>(host::Rect{55, 5, width - 60, 20});
    titleLabel_->setFont(OrviUIFont::boldSystemFontOfSize(16));
    titleLabel_->setTextColor(host::Color::blackColor());
    titleLabel_->setTextAlignment(host::TextAlignment::Left);
    titleLabel_->setBackgroundColor(host::Color::clearColor());

    textLabel_ = std::make_shared<host::Label>(host::Rect{55, 25, width - 60, height - 30});
    textLabel_->setFont(OrviUIFont::systemFontOfSize(14));
    textLabel_->setTextColor(host::Color::blackColor());
    textLabel_->setNumberOfLines(0);
    textLabel_->setAdjustsFontSizeToFitWidth(true);
    textLabel_->setTextAlignment(host::TextAlignment::Left);
    textLabel_->setBackgroundColor(host::Color::clearColor());

    addSubview(iconImageView_);
    addSubview(titleLabel_);
    addSubview(textLabel_);
}

// A missing title leaves the earlier one showing; an empty string is a value and replaces it.
void InvitationDialogCell::setTitle(const std::optional<std::string>& title) {
    if (title) titleLabel_->setText(*title);
}

void InvitationDialogCell::setText(const std::optional<std::string>& text) {
    if (text) textLabel_->setText(*text);
}

void InvitationDialogCell::setIcon(const std::optional<std::string>& imageName) {
    if (imageName) iconImageView_->setImage(AppImage(*imageName));
}

// --- the link text view

host::Rect InvitationDialogTextView::firstRectForRange(std::size_t start,
                                                       std::size_t length) const {
    // Laid out as TextView::draw lays it out: the container inset around
    // the text, the content inset moving it.
    host::TextAttributes attributes;
    attributes.font = font();
    const host::AttributedString text(this->text(), attributes);
    const host::Rect inner = bounds().inset(textContainerInset);
    host::TextLayoutLimits limits;
    // The layout is given a width above zero even when the insets use up the whole view.
    limits.width = inner.width() > 0 ? inner.width() : 0.001;
    const host::TextLayout layout(text, limits);
    for (const host::TextLayout::Line& line : layout.lines()) {
        for (const host::TextLayout::Glyph& glyph : line.glyphs) {
            // Positions are bytes, not characters. A glyph that ends at or before the start lies
            // outside the range, while one that merely reaches into it counts as its first glyph.
            if (glyph.byteStart + glyph.byteLength <= start) continue;
            if (glyph.byteStart >= start + length) break;
            // The first glyph of the range: its line holds the first box.
            const std::size_t lineEnd =
                line.glyphs.back().byteStart + line.glyphs.back().byteLength;
            // A range that wraps is cut at the end of its first line: with start 10, length 8 and
            // a line ending at byte 14, the box covers bytes 10 to 13.
            const std::size_t end = std::min(start + length, lineEnd);
            host::Rect box = layout.rectForRange(start, end - start);
            box.origin.x += inner.origin.x + contentInset().left;
            box.origin.y += inner.origin.y + contentInset().top;
            return box;
        }
    }
    return {};
}

// --- the media information cell

OrviCustomViewCell::OrviCustomViewCell(Style style, std::string reuseIdentifier)
    : host::TableViewCell(style, std::move(reuseIdentifier)),
      mediaInfoLeftLabel_(std::make_shared<host::Label>()),
      mediaInfoRightLabel_(std::make_shared<host::Label>()) {
    // The two labels meet at 160 and leave 15 points free at either side of the 320 wide cell.
    // Fonts and text colours are not set here but in awakeFromNib.
    setFrame(host::Rect{0, 0, 320, 44});
    mediaInfoLeftLabel_->setFrame(host::Rect{15, 0, 145, 44});
    mediaInfoRightLabel_->setFrame(host::Rect{160, 0, 145, 44});
    contentView().addSubview(mediaInfoLeftLabel_);
    contentView().addSubview(mediaInfoRightLabel_);
}

void OrviCustomViewCell::registerNib() {
    host::ScreenRegistry::shared().registerNib(kNibName, [] {
        // The builder calls awakeFromNib itself, so a loaded cell arrives styled. The cell has to
        // be the first view of the list, because loadCellWithStyle looks at the front one only.
        auto cell = std::make_shared<OrviCustomViewCell>(Style::Default, kNibName);
        cell->awakeFromNib();
        return std::vector<std::shared_ptr<host::View>>{cell};
    });
}

std::shared_ptr<OrviCustomViewCell> OrviCustomViewCell::loadCellWithStyle(
    Style style, const std::string& /*reuseIdentifier*/) {
    if (style != Style::Default) return nullptr;
    host::ScreenRegistry& screens = host::ScreenRegistry::shared();
    // A builder already registered under this name is kept. If its first view is of another class,
    // the cast below gives null.
    if (!screens.containsNib(kNibName)) registerNib();
    const auto views = screens.loadNib(kNibName);
    return views.empty() ? nullptr : std::dynamic_pointer_cast<OrviCustomViewCell>(views.front());
}

void OrviCustomViewCell::awakeFromNib() {
    mediaInfoLeftLabel_->setFont(OrviUIFont::boldSystemFontOfSize(15));
    mediaInfoRightLabel_->setFont(OrviUIFont::boldSystemFontOfSize(15));
    mediaInfoLeftLabel_->setTextColor(host::Color::grayColor());
    mediaInfoRightLabel_->setTextColor(host::Color::blackColor());
}

void OrviCustomViewCell::makeMaxWidthLeftLabel() {
    const double width = bounds().width();
    host::Rect left = mediaInfoLeftLabel_->frame();
    left.size.width = width - 50;
    mediaInfoLeftLabel_->setFrame(left);
    host::Rect right = mediaInfoRightLabel_->frame();
    // The right label starts at the edge of the widened left one, so the left width has to be
    // settled first.
    right.origin.x = left.maxX();
    right.size.width = 50;
    mediaInfoRightLabel_->setFrame(right);
}

// --- whole items only

std::vector<host::CollectionViewLayoutAttributes> OrviUICollectionViewFlowLayout::attributesInRect(
    host::CollectionView& view, const host::Rect& rect) {
    std::vector<host::CollectionViewLayoutAttributes> all =
        host::CollectionViewFlowLayout::attributesInRect(view, rect);
    const host::Size content = contentSize(view);
    // The comparison is strict, so an item that ends exactly on the edge stays: with content 320
    // wide, a right edge of 320 is kept and one of 321 is dropped.
    std::erase_if(all, [content](const host::CollectionViewLayoutAttributes& item) {
        return item.frame.maxX() > content.width || item.frame.maxY() > content.height;
    });
    return all;
}

// --- the progress bar

OrviProgressView::OrviProgressView() { barHeightPt = kHeightPt; }

OrviProgressView::OrviProgressView(const host::Rect& frame) : host::ProgressView(frame) {
    barHeightPt = kHeightPt;
}

}  // namespace brisel
