#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/foundation/host_weak_delegate.h"
#include "host/view/host_view.h"

// A grid of labelled values: each entry is a small column with its key in
// the caption style over its value in bold body text; entries stand side by
// side in lines, separated by short vertical hairlines, and the lines stack
// vertically. A value can be underlined and made tappable; a tap goes to the
// delegate with the value's label, whose tag tells which value it was.
//
// The outer frame (a content view holding the vertical stack view, and
// three spacing constraints) comes from the interface file "KeyValueStack";
// lines and entries are built in code. Main thread only.

namespace host {
class GestureRecognizer;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace host

namespace lumetta {

// One entry of a key/value stack. The stack reads the fields only while it
// builds its entries.
class keyValueInfo {
public:
    keyValueInfo(std::string inTitle, std::string inValue)
        : itemTitle(std::move(inTitle)), itemValue(std::move(inValue)) {}
    keyValueInfo(std::string inTitle, std::string inValue, bool inUnderlinedValue,
                 std::int64_t inValueTag, bool inInteractionEnabled)
        : itemTitle(std::move(inTitle)),
          itemValue(std::move(inValue)),
          underlinedValue(inUnderlinedValue),
          itemValueTag(inValueTag),
          interactionEnabled(inInteractionEnabled) {}

    std::string itemTitle;            // the key, on top
    std::string itemValue;            // the value, below the key
    bool underlinedValue = false;     // the value underlined (single, dotted)
    std::int64_t itemValueTag = -1;   // copied into the value label's tag
    bool interactionEnabled = false;  // the value label reacts to a single tap
};

class KeyValueStackDelegate {
public:
    virtual ~KeyValueStackDelegate() = default;
    virtual void textDidTapWithLabel(host::Label& label) = 0;
};

class KeyValueStack : public host::View {
public:
    static constexpr char kInterfaceFile[] = "KeyValueStack";
    static constexpr int kDefaultElementsForLine = 3;
    static constexpr double kLineSpacingPt = 16;
    static constexpr double kHairlineWidthPt = 1;
    static constexpr double kHairlineHeightShare = 0.4;

    // init(frame:) and init(coder:) alike: the defaults, then the common
    // set-up (autoresizing, the interface file with this stack as owner,
    // the content view added with the stack's own frame).
    explicit KeyValueStack(const host::Rect& frame = {});
    ~KeyValueStack() override;

    // Outlets connected by the interface file.
    std::shared_ptr<host::View> contentView;
    std::shared_ptr<host::StackView> verticalStackView;
    std::shared_ptr<host::LayoutConstraint> leadingSpaceBackground;
    std::shared_ptr<host::LayoutConstraint> topSpaceContainer;
    std::shared_ptr<host::LayoutConstraint> bottomSpaceContainer;

    host::WeakDelegate<KeyValueStackDelegate> delegate;

    // Stores the entries (replacing the earlier list) and adds their lines
    // to what the vertical stack already shows; an empty list changes
    // nothing. The argument's name is the platform's ("elemets").
    void setElements(std::vector<std::shared_ptr<keyValueInfo>> elemets);
    void setElementsWithElemets(std::vector<std::shared_ptr<keyValueInfo>> elemets) {
        setElements(std::move(elemets));
    }
    // The line-breaking limit for the next setElements: a line takes a new
    // entry while it has at most this many arranged views (entries and
    // hairlines both count), so n gives floor((n + 1) / 2) + 1 entries a line.
    // A negative limit counts as 0 (one entry a line).
    void setNumberOfElementsInLine(int numOfElements);
    void setNumberOfElementsInLineWithNumOfElements(int numOfElements) {
        setNumberOfElementsInLine(numOfElements);
    }
    // Removes every line; the stored entries stay.
    void removeAllArrangedSubviews();
    // The action of the tap recognisers on values: tells the delegate when
    // the recogniser ended on a label and a delegate is set.
    void textTapped(host::GestureRecognizer& recognizer);

    const std::vector<std::shared_ptr<keyValueInfo>>& elements() const { return elementsArray_; }
    int numberOfElementsForLine() const { return numberOfElementsForLine_; }

    host::Size sizeThatFits(host::Size size) const override;

private:
    std::shared_ptr<host::StackView> makeLine();

    std::vector<std::shared_ptr<keyValueInfo>> elementsArray_;
    int numberOfElementsForLine_ = kDefaultElementsForLine;
};

}  // namespace lumetta
