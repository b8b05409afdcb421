#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

// One value recorded with a track or shown in a console, as its kind and its
// pieces as texts by integer key. Kinds: 1, 2, 3 measured values with a
// unit, 4 a duration, 5 a date and time, 6 a text, 7 an angle; 0 (or any
// kind outside 1..7) is a value without data. Keys: 0 the whole value as
// text (a date in the engine's UTC text form); measured values and angles
// 1 integer part, 2 fraction digits, 3 unit, 10 the numeric text; durations
// 6 days, 7 hours, 8 minutes, 9 seconds, 10 the numeric text; dates 4 year,
// 5 month, 6 day, 7 hour, 8 minute, 9 second. The track information service
// makes them; until it does, screens and tests make them from their pieces.
class OrviTrackInfoData {
public:
    OrviTrackInfoData() = default;
    OrviTrackInfoData(int kind, std::map<int, std::string> pieces)
        : kind_(kind), pieces_(std::move(pieces)) {}

    int getType() const { return kind_ >= 1 && kind_ <= 7 ? kind_ : 0; }

    // Nothing without data; the empty text for a key the kind does not have.
    std::optional<std::string> getStringValueForKey(int key) const {
        if (getType() == 0) return std::nullopt;
        if (key != 0 && !KindHasKey(key)) return std::string();
        const auto it = pieces_.find(key);
        return it == pieces_.end() ? std::string() : it->second;
    }

private:
    bool KindHasKey(int key) const {
        switch (getType()) {
            case 1:
            case 2:
            case 3:
            case 7:
                return key == 1 || key == 2 || key == 3 || key == 10;
            case 4:
                return key >= 6 && key <= 10;
            case 5:
                return key >= 4 && key <= 9;
            default:
                return false;
        }
    }

    int kind_ = 0;
    std::map<int, std::string> pieces_;
};
