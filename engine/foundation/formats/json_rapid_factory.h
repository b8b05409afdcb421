#pragma once
// The parser factory of the engine's JSON model, the one users create (as a
// local object) to get parsers. It pulls in no rapidjson header.

#include <memory>

#include "engine/foundation/formats/json_value.h"

namespace vmh {

class RapidJsonParserFactory final : public IJsonParserFactory {
public:
    // A new rapidjson-backed parser whose root value is JSON null.
    std::unique_ptr<IJsonParser> CreateJsonParser() override;
};

}  // namespace vmh
