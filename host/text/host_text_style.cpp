#include "host/text/host_text_style.h"

#include <array>

namespace host {
namespace {

using SizeRow = std::array<double, kContentSizeCategoryCount>;

// Point sizes from extra small to the largest accessibility size; the fourth
// column (Large) is the default.
constexpr SizeRow kStyleSizes[] = {
    {31, 32, 33, 34, 36, 38, 40, 44, 48, 52, 56, 60},  // large title
    {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58},  // title 1
    {19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56},  // title 2
    {17, 18, 19, 20, 22, 24, 26, 31, 37, 43, 49, 55},  // title 3
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // headline
    {12, 13, 14, 15, 17, 19, 21, 25, 30, 36, 42, 49},  // subheadline
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // body
    {13, 14, 15, 16, 18, 20, 22, 26, 32, 38, 44, 51},  // callout
    {12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44},  // footnote
    {11, 11, 11, 12, 14, 16, 18, 22, 26, 32, 37, 43},  // caption 1
    {11, 11, 11, 11, 13, 15, 17, 20, 24, 29, 34, 40},  // caption 2
};
static_assert(std::size(kStyleSizes) == static_cast<std::size_t>(TextStyle::Caption2) + 1);

std::size_t CategoryIndex(ContentSizeCategory category) {
    const int index = static_cast<int>(category);
    // An out-of-range category (a cast integer) is the default one.
    if (index < 0 || index >= kContentSizeCategoryCount) {
        return static_cast<std::size_t>(ContentSizeCategory::Large);
    }
    return static_cast<std::size_t>(index);
}

std::size_t StyleIndex(TextStyle style) {
    const auto index = static_cast<std::size_t>(style);
    return index < std::size(kStyleSizes) ? index : static_cast<std::size_t>(TextStyle::Body);
}

ContentSizeCategory CategoryOf(const TraitCollection* traits) {
    return traits != nullptr ? traits->preferredContentSizeCategory
                             : TraitCollection::current().preferredContentSizeCategory;
}

}  // namespace

double PreferredPointSize(TextStyle style, ContentSizeCategory category) {
    return kStyleSizes[StyleIndex(style)][CategoryIndex(category)];
}

double PreferredWeight(TextStyle style) {
    return style == TextStyle::Headline ? FontWeight::Semibold : FontWeight::Regular;
}

FontRef PreferredFont(TextStyle style, const TraitCollection* traits) {
    return Font::systemFont(PreferredPointSize(style, CategoryOf(traits)), PreferredWeight(style));
}

double FontMetrics::scaleFactor(const TraitCollection* traits) const {
    return PreferredPointSize(style_, CategoryOf(traits)) /
           PreferredPointSize(style_, ContentSizeCategory::Large);
}

FontRef FontMetrics::scaledFont(const FontRef& font, const TraitCollection* traits) const {
    if (!font) return font;
    return font->withSize(font->pointSize() * scaleFactor(traits));
}

}  // namespace host
