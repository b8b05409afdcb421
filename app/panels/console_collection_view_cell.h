#pragma once

#include <memory>
#include <string>

#include "host/ui/host_collection_view.h"
#include "host/ui/host_label.h"

// One value cell of a console: the caption over the value with its unit.
// The cell as the interface file "ConsoleCollectionViewCell" makes it; a
// layout item fills it. Main thread.
namespace brisel {

struct OrviLayoutItem;
struct OrviLayoutValue;

class ConsoleCollectionViewCell : public host::CollectionViewCell {
public:
    explicit ConsoleCollectionViewCell(std::string reuseIdentifier);
    // The cell of the interface file, under the given reuse identifier.
    static std::shared_ptr<ConsoleCollectionViewCell> loadFromNib(std::string reuseIdentifier);

    // Draws the cell as the item says: its background, border and corners.
    void prepareLayoutFromItem(const OrviLayoutItem& item);
    // Shows the caption, value and unit; no value shows "--", so a missing
    // reading never looks like a real one.
    void showValue(const OrviLayoutValue& value);
    const std::string& key() const { return key_; }

    const std::shared_ptr<host::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<host::Label>& valueLabel() const { return valueLabel_; }
    const std::shared_ptr<host::Label>& unitLabel() const { return unitLabel_; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::string key_;
    std::shared_ptr<host::Label> titleLabel_;
    std::shared_ptr<host::Label> valueLabel_;
    std::shared_ptr<host::Label> unitLabel_;
};

}  // namespace brisel
