/*
 * Checks that OrvHTMLRenderer fills a Mustache-style template from a list of rows. Each test gives
 * Render a template, the name under which the template refers to the list, and rows of key and
 * value pairs, then compares the whole output. The escaping tests matter most, since values may
 * hold foreign markup.
 */
#include "engine/foundation/formats/orv_html_renderer.h"

#include <gtest/gtest.h>

namespace {

using Orvane::OrvHTMLRenderer;

// Uses a new renderer for each call, so no state passes between cases. The result is copied up to
// its first zero byte.
std::string Render(const char* tmpl, const char* list,
                   const std::vector<OrvHTMLRenderer::Row>& rows) {
    return OrvHTMLRenderer().RenderOutput(UNI::String(tmpl), UNI::String(list), rows).cString();
}

TEST(HtmlRenderer, RendersOneSectionPerRowInOrder) {
    const std::vector<OrvHTMLRenderer::Row> rows = {
        {{"name", "Speed"}, {"value", "12 kts"}},
        {{"name", "Course"}, {"value", "045"}},
    };
    EXPECT_EQ(
        "<tr><td>Speed</td><td>12 kts</td></tr><tr><td>Course</td><td>045</td></tr>",
        Render("{{#rows}}<tr><td>{{name}}</td><td>{{value}}</td></tr>{{/rows}}", "rows", rows));
}

TEST(HtmlRenderer, EmptyRowsRenderSectionZeroTimesAndInvertedOnce) {
    // With no rows the "#" section vanishes and the "^" section for the same name appears once
    // instead.
    EXPECT_EQ("<p>none</p>",
              Render("{{#rows}}<b>{{name}}</b>{{/rows}}{{^rows}}<p>none</p>{{/rows}}", "rows", {}));
}

TEST(HtmlRenderer, MissingKeyRendersEmpty) {
    EXPECT_EQ("[]", Render("{{#r}}[{{absent}}]{{/r}}", "r", {{{"name", "x"}}}));
}

TEST(HtmlRenderer, TemplateWithoutListRendersLiterally) {
    EXPECT_EQ("<h1>Target</h1>", Render("<h1>Target</h1>", "rows", {{{"a", "b"}}}));
}

TEST(HtmlRenderer, UnparsableTemplateRendersEmpty) {
    // A template error gives empty text, not an exception or a half-filled page.
    EXPECT_EQ("", Render("{{#rows}}never closed", "rows", {{{"a", "b"}}}));
}

// Vessel names arrive over radio and network: markup in them must never reach
// the page as markup, whichever tag the template uses.
TEST(HtmlRenderer, ValuesAreEscapedOnceInEveryTagForm) {
    const std::vector<OrvHTMLRenderer::Row> rows = {
        {{"name", "<script>alert('x')</script> & \"Co\""}}};
    const std::string escaped =
        "&lt;script&gt;alert(&apos;x&apos;)&lt;/script&gt; &amp; &quot;Co&quot;";
    EXPECT_EQ(escaped, Render("{{#v}}{{name}}{{/v}}", "v", rows));
    // In standard Mustache the triple braces and "&" switch escaping off; here they must give the
    // same escaped text as the plain tag.
    EXPECT_EQ(escaped, Render("{{#v}}{{{name}}}{{/v}}", "v", rows));
    EXPECT_EQ(escaped, Render("{{#v}}{{&name}}{{/v}}", "v", rows));
}

TEST(HtmlRenderer, ValuesAreNotReparsedAsTemplates) {
    // The value looks like a tag for its own key; expanding it again would never settle, so it has
    // to come out as literal text.
    EXPECT_EQ("{{name}}", Render("{{#v}}{{name}}{{/v}}", "v", {{{"name", "{{name}}"}}}));
}

TEST(HtmlRenderer, TextsEndAtFirstZeroByte) {
    // The length 7 keeps "def" in the value, so the cut at the zero byte happens in rendering and
    // not in this setup.
    const std::vector<OrvHTMLRenderer::Row> rows = {{{"name", UNI::String("abc\0def", 7)}}};
    EXPECT_EQ("abc", Render("{{#v}}{{name}}{{/v}}", "v", rows));
}

}  // namespace
