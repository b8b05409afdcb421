/*
 * Checks how text is cut out between two markers and how a key without a translation is returned
 * unchanged.
 */
#include "app/ui/orvi_text_helpers.h"

#include <gtest/gtest.h>

namespace brisel {
namespace {

TEST(TextHelpers, SliceTakesTheTextBetweenTheFirstStartAndTheNextEnd) {
    const std::string page = "serviceUrl: 'https://a.invalid/x', serviceTicket: 'ST-1'";
    EXPECT_EQ(Slice(page, "serviceUrl: '", "'"), "https://a.invalid/x");
    EXPECT_EQ(Slice(page, "serviceTicket: '", "'"), "ST-1");
    // A missing start or end marker gives no result, whereas two adjacent markers give an empty
    // text.
    EXPECT_EQ(Slice(page, "missing", "'"), std::nullopt);
    EXPECT_EQ(Slice("start: 'unclosed", "start: '", "'"), std::nullopt);
    EXPECT_EQ(Slice("ab", "a", "b"), "");
}

TEST(TextHelpers, AKeyWithoutATranslationIsItself) {
    EXPECT_EQ(LocalizedText("Manage Account"), "Manage Account");
}

}  // namespace
}  // namespace brisel
