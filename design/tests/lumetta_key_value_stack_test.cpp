/*
 * Checks how KeyValueStack loads its content from an interface file, arranges key and value pairs
 * in lines, and reports taps on values. setElements builds horizontal lines inside
 * verticalStackView, each with one column per entry and thin hairlines between them; the helpers
 * read that tree back by telling columns from hairlines by type. New lines go below those already
 * shown, so a caller who wants to replace them on screen calls removeAllArrangedSubviews first.
 * The tap tests place the stack in a root view and send touches through the dispatcher, from where
 * a tappable value's label reaches the weakly held delegate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "design/lumetta_key_value_stack.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "design/tests/lumetta_test_bundle.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_text_style.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/window/host_screen_registry.h"

namespace lumetta {
namespace {

using host::Label;
using host::StackView;
using Entries = std::vector<std::shared_ptr<keyValueInfo>>;

// Numbers the entries from 0, so a count of 2 gives "Key 0" and "Key 1". Tag and flags are left at
// their defaults.
Entries MakeEntries(int count) {
    Entries entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(std::make_shared<keyValueInfo>("Key " + std::to_string(i),
                                                         "Value " + std::to_string(i)));
    }
    return entries;
}

// The entry columns of each line (hairlines left out).
std::vector<int> EntriesPerLine(const KeyValueStack& stack) {
    std::vector<int> counts;
    for (const auto& line : stack.verticalStackView->arrangedSubviews()) {
        int entries = 0;
        // The unchecked cast relies on verticalStackView holding nothing but lines, which are
        // stack views themselves.
        for (const auto& view : static_cast<StackView&>(*line).arrangedSubviews()) {
            // An entry's column is a StackView and a hairline is not, so the type alone tells them
            // apart.
            if (dynamic_cast<StackView*>(view.get()) != nullptr) ++entries;
        }
        counts.push_back(entries);
    }
    return counts;
}

// The value label of entry `index` in reading order.
Label* ValueLabel(const KeyValueStack& stack, std::size_t index) {
    for (const auto& line : stack.verticalStackView->arrangedSubviews()) {
        for (const auto& view : static_cast<StackView&>(*line).arrangedSubviews()) {
            auto* column = dynamic_cast<StackView*>(view.get());
            if (column == nullptr) continue;
            // The index counts down across line ends. With three entries a line, index 4 passes
            // three columns in the first line and one in the second, then stops at the next.
            // Position 1 in a column is the value, below the key at position 0.
            if (index-- == 0) return static_cast<Label*>(column->arrangedSubviews()[1].get());
        }
    }
    // Reached when the index lies past the last entry. The tests use the result unchecked, so they
    // ask only for entries they have set.
    return nullptr;
}

class KeyValueStackTest : public ::testing::Test {
protected:
    // Base members are constructed before those of a derived fixture, so this and the next member
    // are already in force when KeyValueTapTest builds its stack.
    host::ScopedVirtualClock clock;
    fixtures::ScopedNoResourceBundle fallbacks;
    void TearDown() override { host::main_queue::runUntilIdle(); }
};

TEST_F(KeyValueStackTest, Setup_LoadsTheInterfaceFileWithTheStackAsOwner) {
    auto stack = std::make_shared<KeyValueStack>(host::Rect{0, 0, 320, 100});
    ASSERT_NE(stack->contentView, nullptr);
    ASSERT_NE(stack->verticalStackView, nullptr);
    ASSERT_NE(stack->leadingSpaceBackground, nullptr);
    ASSERT_NE(stack->topSpaceContainer, nullptr);
    ASSERT_NE(stack->bottomSpaceContainer, nullptr);
    EXPECT_EQ(stack->contentView->superview(), stack.get());
    EXPECT_TRUE(stack->verticalStackView->isDescendantOf(stack->contentView.get()));
    EXPECT_EQ(stack->autoresizingMask(), 22u);
    EXPECT_EQ(stack->contentView->autoresizingMask(), 22u);
    EXPECT_EQ(stack->numberOfElementsForLine(), 3);
    EXPECT_TRUE(stack->elements().empty());
    // The content view takes the stack's frame, not its bounds.
    auto moved = std::make_shared<KeyValueStack>(host::Rect{10, 20, 300, 80});
    // Needs an origin other than 0, 0: there frame and bounds would be equal and the check could
    // not tell which one was used.
    EXPECT_EQ(moved->contentView->frame(), (host::Rect{10, 20, 300, 80}));
    // Each stack gets its own content (the file is instantiated afresh).
    EXPECT_NE(moved->verticalStackView, stack->verticalStackView);
}

TEST_F(KeyValueStackTest, Setup_RegistersTheFileAgainAfterTheRegistryWasCleared) {
    // Removes whatever an earlier test left in the shared registry, so the file can come back only
    // through the constructor below.
    host::ScreenRegistry::shared().clear();
    auto stack = std::make_shared<KeyValueStack>(host::Rect{0, 0, 320, 100});
    EXPECT_NE(stack->verticalStackView, nullptr);
    EXPECT_TRUE(host::ScreenRegistry::shared().containsNib(KeyValueStack::kInterfaceFile));
}

// A line of n entries holds 2n - 1 views, hairlines included, and the expected numbers fit a line
// that is full once this count exceeds the limit. At limit 3, two entries make 3 views, which is
// not over, and a third makes 5, so lines hold three. At limit 5 it takes a fourth entry, with 7
// views. Limits of 0 and below still let one entry into each line.
TEST_F(KeyValueStackTest, Lines_BreakAtTheLimitCountingHairlines) {
    struct Case {
        int limit;
        int entries;
        std::vector<int> perLine;
    };
    const Case cases[] = {
        {3, 0, {}},        {3, 1, {1}},          {3, 2, {2}},       {3, 3, {3}},
        {3, 4, {3, 1}},    {3, 5, {3, 2}},       {3, 6, {3, 3}},    {3, 7, {3, 3, 1}},
        {2, 5, {2, 2, 1}}, {2, 7, {2, 2, 2, 1}}, {4, 7, {3, 3, 1}}, {0, 3, {1, 1, 1}},
        {1, 3, {2, 1}},    {5, 7, {4, 3}},       {-1, 2, {1, 1}},
    };
    for (const Case& c : cases) {
        auto stack = std::make_shared<KeyValueStack>(host::Rect{0, 0, 320, 100});
        // 3 is the default, so the cases with that limit also cover a stack whose limit was never
        // set.
        if (c.limit != 3) stack->setNumberOfElementsInLine(c.limit);
        stack->setElements(MakeEntries(c.entries));
        EXPECT_EQ(EntriesPerLine(*stack), c.perLine) << c.entries << " entries, limit " << c.limit;
    }
    // Limits 2 and 4 for 0 to 7 entries: two and three entries a line.
    for (const int limit : {2, 4}) {
        // Three views exceed a limit of 2, so two entries fill a line; limit 4 is exceeded only by
        // the 5 views of three entries.
        const int perLine = limit == 2 ? 2 : 3;
        for (int entries = 0; entries <= 7; ++entries) {
            std::vector<int> expected;
            // For 7 entries at three a line, left runs 7, 4, 1 and gives {3, 3, 1}. For 0 entries
            // the list stays empty, since no line is expected at all.
            for (int left = entries; left > 0; left -= perLine) {
                expected.push_back(std::min(left, perLine));
            }
            auto stack = std::make_shared<KeyValueStack>(host::Rect{0, 0, 320, 100});
            stack->setNumberOfElementsInLine(limit);
            stack->setElements(MakeEntries(entries));
            EXPECT_EQ(EntriesPerLine(*stack), expected) << entries << " entries, limit " << limit;
        }
    }
}

TEST_F(KeyValueStackTest, Lines_HaveHairlinesBetweenEntriesOnly) {
    auto stack = std::make_shared<KeyValueStack>(host::Rect{0, 0, 320, 100});
    stack->setElementsWithElemets(MakeEntries(7));
    const auto& lines = stack->verticalStackView->arrangedSubviews();
    // Seven entries at the default limit make lines of 3, 3 and 1.
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& lineView : lines) {
        const auto& line = static_cast<StackView&>(*lineView);
        EXPECT_EQ(line.axis, StackView::Axis::Horizontal);
        EXPECT_EQ(line.distribution, StackView::Distribution::FillProportionally);
        EXPECT_EQ(line.alignment, StackView::Alignment::Center);
        EXPECT_EQ(line.spacing, 16);
        EXPECT_TRUE(line.layoutMarginsRelativeArrangement);
        const auto& views = line.arrangedSubviews();
        ASSERT_FALSE(views.empty());
        EXPECT_NE(dynamic_cast<StackView*>(views.front().get()), nullptr)
            << "no hairline before the first entry";
        // Hairlines sit at the odd positions: 1 and 3 in a line of three entries. The last line
        // has a single view, so the loop does not run for it.
        for (std::size_t i = 1; i < views.size(); i += 2) {
            // Entries and hairlines alternate.
            EXPECT_EQ(dynamic_cast<StackView*>(views[i].get()), nullptr);
            // The intrinsic width is read because no layout has run yet and the frames are not
            // set.
            EXPECT_EQ(views[i]->intrinsicContentSize().width, 1);
            EXPECT_EQ(views[i]->backgroundColor(), CommonPalette::grey());
        }
    }
    // A hairline is 0.4 of its line's height once laid out.
    stack->setFrame({0, 0, 320, stack->sizeThatFits({320, 0}).height});
    // The frame above takes its height from sizeThatFits, so the lines get the room they ask for;
    // the hairline's own height exists only after this pass.
    stack->layoutIfNeeded();
    const auto& first = static_cast<StackView&>(*lines[0]);
    // Position 1 is the first hairline. The small tolerance absorbs floating-point rounding.
    EXPECT_NEAR(first.arrangedSubviews()[1]->frame().size.height, 0.4 * first.bounds().size.height,
                1e-9);
}

TEST_F(KeyValueStackTest, Entries_AreCaptionKeysOverBoldBodyValues) {
    auto stack = std::make_shared<KeyValueStack>(host::Rect{0, 0, 320, 100});
    // After key and value come the underline flag, the tag and whether the value takes taps. The
    // three entries cover the defaults, an underlined and tappable empty value, and an underlined
    // value that takes no taps.
    stack->setElements({std::make_shared<keyValueInfo>("Distance", "12.4 nm"),
                        std::make_shared<keyValueInfo>("Depth", "", true, 42, true),
                        std::make_shared<keyValueInfo>("Speed", "6 kn", true, 7, false)});
    const auto& line = static_cast<StackView&>(*stack->verticalStackView->arrangedSubviews()[0]);
    const auto& column = static_cast<StackView&>(*line.arrangedSubviews()[0]);
    EXPECT_EQ(column.axis, StackView::Axis::Vertical);
    EXPECT_EQ(column.alignment, StackView::Alignment::Leading);
    EXPECT_EQ(column.distribution, StackView::Distribution::Fill);
    const auto& title = static_cast<Label&>(*column.arrangedSubviews()[0]);
    EXPECT_EQ(title.text(), "Distance");
    EXPECT_EQ(title.numberOfLines(), 1);
    EXPECT_EQ(title.textColor(), TextPalette::secondary_font_color());
    EXPECT_EQ(
        title.font()->pointSize(),
        host::PreferredPointSize(host::TextStyle::Caption1, host::ContentSizeCategory::Large));
    Label* plain = ValueLabel(*stack, 0);
    EXPECT_EQ(plain->text(), "12.4 nm");
    // A value without underline is set as plain text, so code that reads a value label has to
    // allow for both forms.
    EXPECT_FALSE(plain->attributedText().has_value());
    EXPECT_EQ(plain->tag(), -1) << "the default tag";
    EXPECT_TRUE(plain->font()->isBold());
    EXPECT_EQ(plain->textColor(), TextPalette::primary_font_color());
    EXPECT_FALSE(plain->isUserInteractionEnabled());
    EXPECT_TRUE(plain->gestureRecognizers().empty());

    // Underlined and empty: an empty label, so no underline shows.
    Label* empty = ValueLabel(*stack, 1);
    ASSERT_TRUE(empty->attributedText().has_value());
    EXPECT_TRUE(empty->attributedText()->empty());
    EXPECT_EQ(empty->tag(), 42);
    EXPECT_TRUE(empty->isUserInteractionEnabled());
    EXPECT_EQ(empty->gestureRecognizers().size(), 1u);

    Label* underlined = ValueLabel(*stack, 2);
    ASSERT_TRUE(underlined->attributedText().has_value());
    EXPECT_EQ(underlined->attributedText()->text(), "6 kn");
    // Colour and font are checked inside the attributes, as an attributed string brings its own
    // look along with the underline.
    const auto& attributes = underlined->attributedText()->attributesAt(0);
    EXPECT_EQ(attributes.underlineStyle, 257);
    EXPECT_EQ(attributes.color, TextPalette::primary_font_color());
    EXPECT_TRUE(attributes.font->isBold());
    EXPECT_EQ(underlined->attributedText()->runs().size(), 1u) << "over the whole value";
    EXPECT_EQ(underlined->tag(), 7);
    EXPECT_FALSE(underlined->isUserInteractionEnabled());
}

TEST_F(KeyValueStackTest, SettingTwiceWithoutRemoving_ShowsBothSets) {
    auto stack = std::make_shared<KeyValueStack>(host::Rect{0, 0, 320, 100});
    stack->setElements(MakeEntries(4));
    stack->setElements(MakeEntries(2));
    // The second set starts a line of its own even though the line before it holds one entry of a
    // possible three: 3 and 1 stay, then 2 follows.
    EXPECT_EQ(EntriesPerLine(*stack), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(stack->elements().size(), 2u) << "the list is replaced";
    // An empty list changes nothing on screen.
    stack->setElements({});
    EXPECT_EQ(EntriesPerLine(*stack), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(stack->elements().empty());

    stack->removeAllArrangedSubviews();
    EXPECT_TRUE(stack->verticalStackView->arrangedSubviews().empty());
    // Checked besides the arranged list, because a view taken out of the arrangement alone can
    // remain a subview and still be drawn.
    EXPECT_TRUE(stack->verticalStackView->subviews().empty());
    stack->removeAllArrangedSubviews();  // nothing to remove
    stack->setElements(MakeEntries(1));
    EXPECT_EQ(EntriesPerLine(*stack), (std::vector<int>{1}));
}

// Keeps the tag of each reported label in order, so a test can tell which value was tapped and how
// often.
class RecordingDelegate : public KeyValueStackDelegate {
public:
    std::vector<std::int64_t> tags;
    void textDidTapWithLabel(Label& label) override { tags.push_back(label.tag()); }
};

// A stack in a root view, tapped through the touch dispatcher.
class KeyValueTapTest : public KeyValueStackTest {
protected:
    std::shared_ptr<host::View> root = std::make_shared<host::View>(host::Rect{0, 0, 400, 300});
    std::shared_ptr<KeyValueStack> stack =
        std::make_shared<KeyValueStack>(host::Rect{0, 0, 400, 100});
    // The order of declaration matters: the dispatcher is built on root and the driver on the
    // dispatcher, so each has to be constructed before the one that uses it and destroyed after
    // it.
    host::TouchDispatcher dispatcher{*root};
    host::TouchDriver driver{dispatcher};

    void SetUp() override {
        root->addSubview(stack);
        stack->setElements({std::make_shared<keyValueInfo>("Port", "Tobermory", true, 11, true),
                            std::make_shared<keyValueInfo>("Berths", "40", false, 12, false)});
        // Has to follow setElements, as the height depends on the entries. The layout after it
        // gives the labels the bounds that tapValue aims at.
        stack->setFrame({0, 0, 400, stack->sizeThatFits({400, 0}).height});
        root->layoutIfNeeded();
    }
    void tapValue(std::size_t index) {
        Label* value = ValueLabel(*stack, index);
        // The dispatcher works from the root view, so the label's centre is converted from its own
        // coordinates into those of root.
        driver.tap(value->convertPointTo(value->bounds().center(), root.get()));
        // Lets a second of virtual time pass before the caller checks, which also separates two
        // taps in a row.
        clock.advance(std::chrono::seconds(1));
    }
};

TEST_F(KeyValueTapTest, ATappableValue_GoesToTheDelegateWithItsLabel) {
    auto delegate = std::make_shared<RecordingDelegate>();
    stack->delegate = delegate;
    tapValue(0);
    EXPECT_EQ(delegate->tags, (std::vector<std::int64_t>{11}));
    // A value whose interaction is off does nothing.
    tapValue(1);
    // A reported tap would have added the second entry's tag, 12.
    EXPECT_EQ(delegate->tags, (std::vector<std::int64_t>{11}));
}

TEST_F(KeyValueTapTest, WithoutADelegate_ATapDoesNothing) {
    // The value's recogniser does recognise the taps.
    int recognised = 0;
    // An extra target on the value's own recogniser counts completed taps, so silence can be put
    // down to the absent delegate and not to a touch that missed the label.
    ValueLabel(*stack, 0)->gestureRecognizers()[0]->addTarget(
        this, [&](host::GestureRecognizer& r) {
            if (r.state() == host::GestureState::Ended) ++recognised;
        });
    tapValue(0);  // no delegate: nothing to tell
    auto delegate = std::make_shared<RecordingDelegate>();
    stack->delegate = delegate;
    // Drops the only owner. The stack does not keep its delegate alive, so whoever sets one has to
    // hold on to it.
    delegate.reset();  // gone again: the weak delegate is empty
    tapValue(0);
    // One tap before a delegate was set and one after it was gone.
    EXPECT_EQ(recognised, 2);
    EXPECT_TRUE(stack->delegate.empty());
}

TEST_F(KeyValueTapTest, TextTapped_IgnoresRecognisersThatDidNotEndOnALabel) {
    auto delegate = std::make_shared<RecordingDelegate>();
    stack->delegate = delegate;
    host::TapGestureRecognizer unattached;
    stack->textTapped(unattached);  // no view
    auto tapOnStack = std::make_shared<host::TapGestureRecognizer>();
    stack->addGestureRecognizer(tapOnStack);
    // Called directly, with a recogniser that has seen no touch and whose view is the stack
    // instead of a value label.
    stack->textTapped(*tapOnStack);  // a view, not ended
    EXPECT_TRUE(delegate->tags.empty());
}

}  // namespace
}  // namespace lumetta
