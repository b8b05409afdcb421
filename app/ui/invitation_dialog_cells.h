#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/host_collection_view.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_table_view.h"
#include "host/ui/host_text_field.h"
#include "host/ui/host_value_controls.h"

// Small classes of the dialog family: a row with an icon, a title and a
// text; a text view that never takes the keyboard; the media information
// cell of the nib "OrviMediaInfoCell"; a flow layout that keeps only whole
// items; and the app's progress bar of fixed height.
namespace brisel {

// A row as high as the image "backgroundCell", which is also its pattern
// background: the icon on the left, the title and the text beside it.
class InvitationDialogCell : public host::View {
public:
    static constexpr const char* kBackgroundImage = "backgroundCell";

    explicit InvitationDialogCell(const host::Rect& frame);

    // The height of "backgroundCell" (0 while the app has no such image).
    static double getCellHeight();

    // Missing values are ignored.
    void setTitle(const std::optional<std::string>& title);
    void setText(const std::optional<std::string>& text);
    void setIcon(const std::optional<std::string>& imageName);

    host::ImageView& iconImageView() const { return *iconImageView_; }
    host::Label& titleLabel() const { return *titleLabel_; }
    host::Label& textLabel() const { return *textLabel_; }

private:
    void UIInit();

    std::shared_ptr<host::ImageView> iconImageView_;
    std::shared_ptr<host::Label> titleLabel_;
    std::shared_ptr<host::Label> textLabel_;
};

// A text view whose links are tapped, never edited: it refuses the keyboard.
class InvitationDialogTextView : public host::TextView {
public:
    using host::TextView::TextView;

    bool canBecomeFirstResponder() const override { return false; }
    bool becomeFirstResponder() override { return false; }

    // The box of the byte range on its first line, in the view's coordinates
    // as the text is drawn; null when none of it is shown.
    host::Rect firstRectForRange(std::size_t start, std::size_t length) const;
};

// The two-label media information row, loaded from the nib
// "OrviMediaInfoCell" (registered by the toolkit with the host's screens).
class OrviCustomViewCell : public host::TableViewCell {
public:
    static constexpr const char* kNibName = "OrviMediaInfoCell";

    OrviCustomViewCell(Style style, std::string reuseIdentifier);

    // Null for any style but the default one, and when the nib yields no cell.
    static std::shared_ptr<OrviCustomViewCell> loadCellWithStyle(
        Style style, const std::string& reuseIdentifier);
    // Registers the nib's builder (done on first load; again is harmless).
    static void registerNib();

    // Both labels bold 15, the left one grey, the right one black.
    void awakeFromNib();
    // The left label takes the cell's width but 50 points; the right one,
    // 50 wide, follows it.
    void makeMaxWidthLeftLabel();

    host::Label& mediaInfoLeftLabel() const { return *mediaInfoLeftLabel_; }
    host::Label& mediaInfoRightLabel() const { return *mediaInfoRightLabel_; }

private:
    std::shared_ptr<host::Label> mediaInfoLeftLabel_;
    std::shared_ptr<host::Label> mediaInfoRightLabel_;
};

// Of the items the flow layout places in a rectangle, only those lying
// wholly within the content size.
class OrviUICollectionViewFlowLayout : public host::CollectionViewFlowLayout {
public:
    std::vector<host::CollectionViewLayoutAttributes> attributesInRect(
        host::CollectionView& view, const host::Rect& rect) override;
};

// The app's progress bars are 6 points high whatever width they are given.
class OrviProgressView : public host::ProgressView {
public:
    static constexpr double kHeightPt = 6;

    OrviProgressView();
    explicit OrviProgressView(const host::Rect& frame);

    host::Size sizeThatFits(host::Size size) const override { return {size.width, kHeightPt}; }
};

}  // namespace brisel
