/*
 * Turns Brisel's arguments into a BriselOptions and matches a screen name against the registered
 * screens. ParseBriselOptions walks the arguments once, fills a local copy and hands it over only
 * when every argument has passed, so a failed parse leaves the caller's options as they were.
 * Number values go through ParseNumber, and paired ones through SplitPair first. ResolveScreenName
 * is a separate step because it needs the list of registered screens, which parsing does not have.
 * Both public functions return false with one line of text in *error.
 */
#include "app/shell/brisel_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace brisel {

// The ranges here are plain text, repeated in the error messages below and held as constants in
// the header; a changed limit has to be changed in all three places.
const char* const kBriselUsage =
    "usage: Brisel [options]\n"
    "  with a display Brisel opens a window; without one (exit status 3), give --render\n"
    "  --render FILE.png  write the screen as a PNG once start-up has settled (the chart\n"
    "                     drawn, no tile pending) and exit\n"
    "  --first-page FILE.png  write the first page the launch shows as a PNG once start-up\n"
    "                     has ended, before --screen replaces it\n"
    "  --screen NAME      show a registered screen (STORYBOARD/IDENTIFIER, or an identifier\n"
    "                     alone) once start-up has ended; Brisel/MapView is the map view,\n"
    "                     ChartMainContainer/mainContainer the chart screen in its container\n"
    "  --center LAT,LON   centre the map there, in degrees (latitude -85..85, longitude\n"
    "                     -180..180)\n"
    "  --zoom M           metres a point, within the map's zoom limits\n"
    "  --size WxH         the screen in points, each side 100..4096 (default the device's)\n"
    "  --scale S          pixels a point, 1..4 (default 2 on a high-density display, 1\n"
    "                     otherwise; for --render the device's)\n"
    "  --data DIR         the data folder (default the app's home: $QUENMAR_HOME, else\n"
    "                     $XDG_DATA_HOME/quenmar or ~/.local/share/quenmar)\n"
    "  --help             this text\n"
    "  UI_TEST_FAKE_GPS_ON  the chart shows the button that replays a position log\n";

namespace {

// A whole text as one finite number.
bool ParseNumber(const std::string& text, double* value) {
    // strtod skips leading blanks by itself, so " 5" would pass without this test. The empty check
    // comes first because front() needs a character, and the cast keeps isspace defined for bytes
    // above 127.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end pointer must reach the end of the text: "12m" stops after two characters and fails.
    // isfinite refuses "inf" and "nan", which strtod reads as numbers.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// Splits at the one separator and leaves the outputs alone on failure. Either part may come out
// empty, as in ",5"; ParseNumber then refuses it.
bool SplitPair(const std::string& text, char separator, std::string* first, std::string* second) {
    const std::size_t at = text.find(separator);
    // Exactly one separator is allowed: "800x600" splits into 800 and 600, while "800x600x2" is
    // refused rather than cut short.
    if (at == std::string::npos || text.find(separator, at + 1) != std::string::npos) return false;
    *first = text.substr(0, at);
    *second = text.substr(at + 1);
    return true;
}

}  // namespace

bool ParseBriselOptions(const std::vector<std::string>& arguments, BriselOptions* options,
                        std::string* error) {
    BriselOptions parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Help does not end the parse, so a bad argument after it still fails the whole command
        // line.
        if (option == "--help") {
            parsed.help = true;
            continue;
        }
        if (option == "UI_TEST_FAKE_GPS_ON") {
            parsed.fakeGps = true;
            continue;
        }
        // Checked before the value is looked for, so an unknown option in last place is reported
        // as unknown and not as lacking a value. A name added here also needs a branch below, or
        // its value would be read and dropped.
        const bool known = option == "--render" || option == "--first-page" ||
                           option == "--screen" || option == "--center" || option == "--zoom" ||
                           option == "--size" || option == "--scale" || option == "--data";
        if (!known) {
            *error =
                option +
                ": unknown option (allowed: --render, --first-page, --screen, --center, --zoom, "
                "--size, --scale, --data, --help, UI_TEST_FAKE_GPS_ON)";
            return false;
        }
        if (i + 1 >= arguments.size()) {
            *error = option + ": needs a value";
            return false;
        }
        // Steps the loop past the value, whatever it looks like. A leading dash is accepted, which
        // "--center -33.9,18.4" depends on; equally, "--render --help" names a file "--help". When
        // an option is given twice, the later value replaces the earlier.
        const std::string& value = arguments[++i];
        if (option == "--render") {
            // A quoted empty argument does reach this point as a value, so having a next argument
            // is not enough.
            if (value.empty()) {
                *error = "--render: needs a file name";
                return false;
            }
            parsed.renderPath = value;
        } else if (option == "--first-page") {
            if (value.empty()) {
                *error = "--first-page: needs a file name";
                return false;
            }
            parsed.firstPagePath = value;
        } else if (option == "--screen") {
            if (value.empty()) {
                *error = "--screen: needs a screen name";
                return false;
            }
            parsed.screen = value;
        } else if (option == "--data") {
            if (value.empty()) {
                *error = "--data: needs a folder";
                return false;
            }
            parsed.data = value;
        } else if (option == "--center") {
            std::string lat;
            std::string lon;
            double la = 0;
            double lo = 0;
            // The tests run left to right, so la and lo are compared only after both have parsed.
            // The limits themselves are allowed: "85,-180" passes and "85.1,0" fails.
            if (!SplitPair(value, ',', &lat, &lon) || !ParseNumber(lat, &la) ||
                !ParseNumber(lon, &lo) || std::fabs(la) > kMaxCenterLatitude ||
                std::fabs(lo) > 180) {
                *error = "--center " + value +
                         ": allowed LAT,LON in degrees, latitude -85..85 and longitude -180..180";
                return false;
            }
            // Latitude and longitude are set together, so a reader finds either both or neither.
            parsed.centerLatitude = la;
            parsed.centerLongitude = lo;
        } else if (option == "--zoom") {
            double zoom = 0;
            // Only the sign is checked here; the map's own zoom limits are not known at this
            // point.
            if (!ParseNumber(value, &zoom) || !(zoom > 0)) {
                *error = "--zoom " + value + ": allowed a number of metres a point above 0";
                return false;
            }
            parsed.zoom = zoom;
        } else if (option == "--size") {
            std::string w;
            std::string h;
            double width = 0;
            double height = 0;
            // Fractions are accepted and both limits are included: "100x4096" passes, "99.5x600"
            // does not.
            if (!SplitPair(value, 'x', &w, &h) || !ParseNumber(w, &width) ||
                !ParseNumber(h, &height) || width < kMinScreenSidePt || width > kMaxScreenSidePt ||
                height < kMinScreenSidePt || height > kMaxScreenSidePt) {
                *error = "--size " + value + ": allowed WxH in points, each side 100..4096";
                return false;
            }
            parsed.size = host::Size{width, height};
        } else if (option == "--scale") {
            double scale = 0;
            // Fractional scales such as 1.5 are valid.
            if (!ParseNumber(value, &scale) || scale < kMinScale || scale > kMaxScale) {
                *error = "--scale " + value + ": allowed pixels a point, 1..4";
                return false;
            }
            parsed.scale = scale;
        }
    }
    *options = std::move(parsed);
    return true;
}

bool ResolveScreenName(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& registered,
                       std::pair<std::string, std::string>* found, std::string* error) {
    // All matches are collected instead of stopping at the first, so that an identifier shared by
    // two storyboards is refused rather than settled by registration order. With A/main and B/main
    // registered, "main" matches twice and fails, while "A/main" matches once.
    std::vector<std::pair<std::string, std::string>> matches;
    for (const auto& entry : registered) {
        if (name == entry.first + "/" + entry.second || name == entry.second) {
            matches.push_back(entry);
        }
    }
    if (matches.size() == 1) {
        *found = matches.front();
        return true;
    }
    // Only a failed lookup gets here. The list gives the full STORYBOARD/IDENTIFIER form, which is
    // also what the user must type to settle a shared identifier.
    std::string allowed;
    for (const auto& entry : registered) {
        if (!allowed.empty()) allowed += ", ";
        allowed += entry.first + "/" + entry.second;
    }
    if (allowed.empty()) allowed = "none registered";
    *error = "--screen " + name + ": " +
             (matches.empty() ? "no such screen" : "more than one storyboard has it") +
             " (allowed: " + allowed + ")";
    return false;
}

}  // namespace brisel
