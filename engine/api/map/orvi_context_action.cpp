/*
 * Turns one parameter of a context action into text, so that parameters of different types can be
 * compared as strings.
 */
#include "engine/api/map/orvi_context_action.h"

#include "engine/api/map/orvi_map_settings.h"

std::string OrviContextAction::parameterText(std::size_t i) const {
    if (i >= mParameters.size()) return {};
    const Parameter& p = mParameters[i];
    if (const auto* text = std::get_if<std::string>(&p)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&p)) return std::to_string(*integer);
    // Six decimals are kept, so 0.1234561 and 0.1234564 both become "0.123456" and compare as
    // equal.
    if (const auto* real = std::get_if<double>(&p)) return std::to_string(*real);
    if (const auto* flag = std::get_if<bool>(&p)) return *flag ? "1" : "0";
    const auto& settings = std::get<std::shared_ptr<const OrviMapSettings>>(p);
    return settings ? settings->encodedString().value_or("") : std::string();
}
