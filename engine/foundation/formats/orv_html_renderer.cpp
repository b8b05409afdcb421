#include "engine/foundation/formats/orv_html_renderer.h"

#include <string>

#include <kainjow/mustache.hpp>

namespace Orvane {

namespace {

namespace mu = kainjow::mustache;

// Engine strings are taken up to their first zero byte, like C texts.
std::string CText(const UNI::String& s) { return std::string(s.cString()); }

}  // namespace

UNI::String OrvHTMLRenderer::RenderOutput(const UNI::String& templateText,
                                          const UNI::String& listName,
                                          const std::vector<Row>& rows) const {
    mu::data list{mu::data::type::list};
    for (const Row& row : rows) {
        mu::data object{mu::data::type::object};
        for (const auto& [key, value] : row) object.set(CText(key), mu::html_escape(CText(value)));
        list << object;
    }
    mu::data top{mu::data::type::object};
    top.set(CText(listName), list);

    mu::mustache page{CText(templateText)};
    if (!page.is_valid()) return UNI::String();
    // Values were escaped above; escaping again in double-brace tags would show
    // "&amp;lt;" on the page.
    page.set_custom_escape([](const std::string& s) { return s; });
    const std::string out = page.render(top);
    return UNI::String(out.c_str(), out.size());
}

}  // namespace Orvane
