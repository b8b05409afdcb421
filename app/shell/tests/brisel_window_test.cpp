// Brisel in its window, as a user sees and drives it: a virtual X server of
// the test's own, Brisel started on it with the demo chart set and the chart
// screen on show (as the run command starts it), the mouse dragged and the
// wheel turned through the X server's input, the real window read back from
// the X server (xwd), and the chart checked to have moved and scaled as
// asked under the buttons and the toolbar, which stay; closing the window
// saves the map where the user left it. A second start with --render writes
// the same pixels the window showed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "host/graphics/host_image.h"
#include "tests/support/fixture_files.h"
#include "tests/support/generous_wait.h"
#include "tests/support/image_compare.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// The chart screen in its container as the run command shows it, over the
// Golden Gate's south shore at 8 m a point, in a 600 x 800 point window at
// one pixel a point (a phone's layout, tall enough for a wide stretch of
// chart between the buttons).
const std::vector<std::string> kChartArguments = {"--screen", "ChartMainContainer/mainContainer",
                                                  "--size",   "600x800",
                                                  "--scale",  "1",
                                                  "--center", "37.81,-122.48",
                                                  "--zoom",   "8"};
constexpr int kWidthPx = 600;
constexpr int kHeightPx = 800;
constexpr double kZoomMpu = 8;
// A pixel matches when no channel differs by more than this.
constexpr int kChannelTolerance = 8;

// The chart screen's floating buttons on a phone: 46 points a side, 2 from
// the window's edges, 10 apart in a column.
constexpr int kButtonSide = 46;
constexpr int kButtonEdge = 2;
constexpr int kButtonGap = 10;
// The cross-hair's square, at the chart's centre on a phone.
constexpr int kCrossHairSide = 200;
// Kept clear of the buttons' shadows.
constexpr int kClearance = 10;

// Where the window shows chart alone, at one pixel a point: between the
// button columns at both edges, below their top rows (zoom in and out on the
// right, search and camera on the left), above the left column's three
// lowest buttons (adding a marker, the map options and the GPS button, which
// also clear the toolbar, the scale bar and the distance button), and outside
// the cross-hair, which a touch on the chart shows and hides on timers of its
// own. A drag or a zoom moves everything there, and nothing else.
struct ChartArea {
    int width = 0;
    int height = 0;

    bool contains(int x, int y) const {
        const int side = kButtonEdge + kButtonSide + kClearance;
        const int top = 2 * kButtonSide + kButtonGap + kClearance;
        const int bottom = height - (3 * kButtonSide + 2 * kButtonGap) - kClearance;
        if (x < side || x >= width - side || y < top || y >= bottom) return false;
        const int half = kCrossHairSide / 2;
        return std::abs(2 * x + 1 - width) > 2 * half || std::abs(2 * y + 1 - height) > 2 * half;
    }
};

// The inner square of a round button whose frame is at (x, y): the part
// that shows the button whatever the chart behind it.
struct Patch {
    int x = 0;
    int y = 0;
    int side = 0;
};
Patch ButtonFace(int frameX, int frameY) {
    const int inset = 9;
    return {frameX + inset, frameY + inset, kButtonSide - 2 * inset};
}
Patch ZoomInButton(int width) { return ButtonFace(width - kButtonEdge - kButtonSide, 0); }
// The distance tool's, at the bottom right (the GPS button beside the
// bottom left shows the chart through while no position is known).
Patch DistanceButton(int width, int height) {
    return ButtonFace(width - kButtonEdge - kButtonSide, height - kButtonSide);
}
// The middle of the toolbar, centred at the bottom row's height.
Patch ToolbarMiddle(int width, int height) {
    const int side = 20;
    return {width / 2 - side / 2, height - kButtonSide / 2 - side / 2, side};
}

// A child process with its standard output read line by line.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          bool readOutput) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& extra : extraEnv) {
                if (entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1))
                    replaced = true;
            }
            if (!replaced) env.push_back(entry);
        }
        // "NAME=" leaves the variable out.
        for (const auto& extra : extraEnv) {
            if (extra.back() != '=') env.push_back(extra);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int out[2] = {-1, -1};
        if (readOutput && pipe2(out, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        if (out[1] >= 0) close(out[1]);
        fd_ = out[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            (void)wait();
        }
        if (fd_ >= 0) close(fd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The groups of the next output line that matches `pattern` (the whole
    // match first), or none once the output ends or the generous wait has
    // passed.
    std::optional<std::vector<std::string>> waitForLine(const std::regex& pattern) {
        const auto end = SteadyClock::now() + testsupport::kGenerousWait;
        for (;;) {
            for (std::size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
                lines_.push_back(buffer_.substr(0, nl));
                buffer_.erase(0, nl + 1);
            }
            while (next_ < lines_.size()) {
                std::smatch match;
                const std::string& line = lines_[next_++];
                if (std::regex_search(line, match, pattern)) {
                    return std::vector<std::string>(match.begin(), match.end());
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now());
            if (fd_ < 0 || left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    std::string output() const {
        std::string all;
        for (const auto& l : lines_) all += l + "\n";
        return all + buffer_;
    }
    // The exit status (-1 when it did not end normally).
    int wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        const pid_t pid = pid_;
        pid_ = -1;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// Runs a program to its end; its exit status.
int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    Child child(argv, env, false);
    return child.started() ? child.wait() : -1;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

std::uint32_t Big32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) |
           (std::uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// An X window dump (xwd) of a true-colour window with 32-bit pixels.
std::optional<Picture> ReadXwd(const fs::path& path) {
    std::vector<std::uint8_t> d;
    try {
        d = testsupport::ReadFileBytes(path);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    if (d.size() < 100) return std::nullopt;
    const std::uint32_t headerSize = Big32(d, 0);
    const std::uint32_t width = Big32(d, 16);
    const std::uint32_t height = Big32(d, 20);
    const std::uint32_t byteOrder = Big32(d, 28);
    const std::uint32_t bitsPerPixel = Big32(d, 44);
    const std::uint32_t bytesPerLine = Big32(d, 48);
    const std::uint32_t redMask = Big32(d, 56);
    const std::uint32_t greenMask = Big32(d, 60);
    const std::uint32_t blueMask = Big32(d, 64);
    const std::uint32_t colours = Big32(d, 76);
    if (bitsPerPixel != 32 || redMask != 0xff0000 || greenMask != 0xff00 || blueMask != 0xff ||
        width == 0 || height == 0 || width > 8192 || height > 8192 || bytesPerLine < width * 4) {
        return std::nullopt;
    }
    const std::size_t start = std::size_t{headerSize} + std::size_t{colours} * 12;
    if (d.size() < start + std::size_t{bytesPerLine} * height) return std::nullopt;
    Picture p;
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    p.rgba.resize(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = start + std::size_t{y} * bytesPerLine + std::size_t{x} * 4;
            const std::uint32_t v = byteOrder == 0 ? (std::uint32_t{d[at + 3]} << 24) |
                                                         (std::uint32_t{d[at + 2]} << 16) |
                                                         (std::uint32_t{d[at + 1]} << 8) | d[at]
                                                   : Big32(d, at);
            std::uint8_t* o = &p.rgba[(std::size_t{y} * width + x) * 4];
            o[0] = static_cast<std::uint8_t>(v >> 16);
            o[1] = static_cast<std::uint8_t>(v >> 8);
            o[2] = static_cast<std::uint8_t>(v);
            o[3] = 255;
        }
    }
    return p;
}

bool Near(const std::uint8_t* a, const std::uint8_t* b) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int{a[c]} - int{b[c]}) > kChannelTolerance) return false;
    }
    return true;
}

// The share of `after`'s chart pixels that show what `before` showed `dx`,
// `dy` pixels back (over the chart both show).
double ShiftMatch(const Picture& before, const Picture& after, const ChartArea& area, int dx,
                  int dy) {
    std::size_t same = 0;
    std::size_t all = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (!area.contains(x, y) || !area.contains(x - dx, y - dy)) continue;
            ++all;
            if (Near(after.at(x, y), before.at(x - dx, y - dy))) ++same;
        }
    }
    return all == 0 ? 0 : static_cast<double>(same) / static_cast<double>(all);
}

// The share of `after`'s chart pixels that show what `before` showed scaled
// by `factor` about `pivot` (in pixels).
double ScaleMatch(const Picture& before, const Picture& after, const ChartArea& area, double factor,
                  double px, double py) {
    std::size_t same = 0;
    std::size_t all = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            const long sx = std::lround(px + (x - px) / factor);
            const long sy = std::lround(py + (y - py) / factor);
            if (!area.contains(x, y) ||
                !area.contains(static_cast<int>(sx), static_cast<int>(sy))) {
                continue;
            }
            ++all;
            if (Near(after.at(x, y), before.at(static_cast<int>(sx), static_cast<int>(sy)))) ++same;
        }
    }
    return all == 0 ? 0 : static_cast<double>(same) / static_cast<double>(all);
}

// The share of the pixels of `a`'s patch that `b` shows in its own patch of
// the same side.
double PatchMatch(const Picture& a, const Patch& pa, const Picture& b, const Patch& pb) {
    std::size_t same = 0;
    for (int y = 0; y < pa.side; ++y) {
        for (int x = 0; x < pa.side; ++x) {
            if (Near(a.at(pa.x + x, pa.y + y), b.at(pb.x + x, pb.y + y))) ++same;
        }
    }
    return static_cast<double>(same) / static_cast<double>(pa.side * pa.side);
}

// One virtual X server for the program's window tests, on a display number
// it chooses itself among the free ones.
class XServer {
public:
    static XServer& Shared() {
        static XServer server;
        return server;
    }
    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    const std::string& whyNot() const { return why_; }

private:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe for the X server's display number";
            return;
        }
        // The write end goes to the server as descriptor 3 (-displayfd).
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> argv = {"Xvfb", "-displayfd",   "3",         "-screen",
                                         "0",    "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(fds[0]);
            why_ = "Xvfb could not be started (Debian package xvfb)";
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto end = SteadyClock::now() + testsupport::kGenerousWait;
        while (number.find('\n') == std::string::npos && SteadyClock::now() < end) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now());
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char c[16];
            const ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            why_ = "Xvfb started but named no display";
            return;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            (void)waitpid(pid_, &status, 0);
        }
    }
    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};

class BriselWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XServer::Shared().running()) GTEST_SKIP() << XServer::Shared().whyNot();
        // The demo chart set the build wrote, installed as the run command does.
        fs::create_directories(home_.path() / "Library");
        fs::copy(BRISEL_DEMO_CHARTS, home_.path() / "Library" / "Charts",
                 fs::copy_options::recursive);
    }

    std::vector<std::string> Env(bool withDisplay) const {
        std::vector<std::string> env = {"QUENMAR_HOME=" + home_.path().string(),
                                        "BRISEL_FRAME_REPORT=1"};
        // Without a display, the variable is left out: SDL finds no server.
        env.push_back("DISPLAY=" + (withDisplay ? XServer::Shared().display() : std::string()));
        return env;
    }
    std::vector<std::string> X() const { return {"DISPLAY=" + XServer::Shared().display()}; }

    std::unique_ptr<Child> StartWindow() {
        std::vector<std::string> argv = {BRISEL_PROGRAM};
        argv.insert(argv.end(), kChartArguments.begin(), kChartArguments.end());
        return std::make_unique<Child>(argv, Env(true), true);
    }

    // Sends the window input through the X server (xdotool's commands, on
    // the window found by its title as "%1"), ended by a key press that
    // nothing in the window answers: the rest Brisel reports with it counted
    // comes after every event before it has been handled and drawn.
    bool Send(const std::vector<std::string>& commands) {
        std::vector<std::string> argv = {"xdotool", "search", "--sync", "--name", "Brisel"};
        argv.insert(argv.end(), commands.begin(), commands.end());
        argv.insert(argv.end(), {"mousemove", "--window", "%1", "1", "1", "key", "F12"});
        if (RunToEnd(argv, X()) != 0) return false;
        ++keysSent_;
        return true;
    }

    // Waits for the window to rest after all the input sent so far and reads
    // its pixels.
    std::optional<Picture> ShotAtRest(Child& brisel, const std::string& name) {
        for (;;) {
            const auto rest =
                brisel.waitForLine(std::regex("^Brisel: rest at frame [0-9]+ after ([0-9]+) key"));
            if (!rest) return std::nullopt;
            if (std::stoul((*rest)[1]) >= keysSent_) break;
        }
        const fs::path file = home_.path() / (name + ".xwd");
        if (RunToEnd({"xwd", "-silent", "-name", "Brisel", "-out", file.string()}, X()) != 0)
            return std::nullopt;
        return ReadXwd(file);
    }

    testsupport::TempDir home_;
    unsigned long keysSent_ = 0;
};

TEST_F(BriselWindowTest, TheChartFollowsTheMouseAndTheWheelUnderTheButtonsAndIsSavedOnClose) {
    std::unique_ptr<Child> brisel = StartWindow();
    ASSERT_TRUE(brisel->started());
    ASSERT_TRUE(brisel->waitForLine(std::regex("^Brisel: window shown, first complete frame")))
        << brisel->output();
    const auto shown = ShotAtRest(*brisel, "shown");
    ASSERT_TRUE(shown) << brisel->output();
    ASSERT_EQ(shown->width, kWidthPx);
    ASSERT_EQ(shown->height, kHeightPx);
    const ChartArea area{kWidthPx, kHeightPx};

    // A drag by (60, 30) pixels in three moves, started on the chart below
    // the cross-hair.
    ASSERT_TRUE(Send({"mousemove", "--window",  "%1",       "200", "580",     "mousedown",
                      "1",         "mousemove", "--window", "%1",  "210",     "585",
                      "mousemove", "--window",  "%1",       "230", "595",     "mousemove",
                      "--window",  "%1",        "260",      "610", "mouseup", "1"}));
    const auto dragged = ShotAtRest(*brisel, "dragged");
    ASSERT_TRUE(dragged) << brisel->output();
    const double moved = ShiftMatch(*shown, *dragged, area, 60, 30);
    EXPECT_GT(moved, 0.99);
    for (const auto& [dx, dy] : {std::pair{0, 0}, {58, 30}, {62, 30}, {60, 28}, {60, 32}}) {
        EXPECT_LT(ShiftMatch(*shown, *dragged, area, dx, dy), moved) << dx << "," << dy;
    }
    // The buttons and the toolbar stay where they were.
    EXPECT_GT(PatchMatch(*shown, ZoomInButton(kWidthPx), *dragged, ZoomInButton(kWidthPx)), 0.99);
    EXPECT_GT(PatchMatch(*shown, DistanceButton(kWidthPx, kHeightPx), *dragged,
                         DistanceButton(kWidthPx, kHeightPx)),
              0.99);
    EXPECT_GT(PatchMatch(*shown, ToolbarMiddle(kWidthPx, kHeightPx), *dragged,
                         ToolbarMiddle(kWidthPx, kHeightPx)),
              0.99);

    // Three notches away from the user at (300, 200), above the cross-hair:
    // each a pinch spreading the fingers by 1.1 about the pointer.
    ASSERT_TRUE(Send(
        {"mousemove", "--window", "%1", "300", "200", "click", "4", "click", "4", "click", "4"}));
    const auto zoomed = ShotAtRest(*brisel, "zoomed");
    ASSERT_TRUE(zoomed) << brisel->output();
    const double factor = std::pow(1.1, 3);
    const double scaled = ScaleMatch(*dragged, *zoomed, area, factor, 300, 200);
    EXPECT_GT(scaled, 0.95);
    EXPECT_LT(ScaleMatch(*dragged, *zoomed, area, factor / 1.1, 300, 200), scaled);
    EXPECT_LT(ScaleMatch(*dragged, *zoomed, area, factor * 1.1, 300, 200), scaled);
    EXPECT_LT(ScaleMatch(*dragged, *zoomed, area, factor, 300, 300), scaled);
    EXPECT_GT(PatchMatch(*dragged, ZoomInButton(kWidthPx), *zoomed, ZoomInButton(kWidthPx)), 0.99);

    // Closing the window (the window system's quit) ends the app through
    // the background and termination: the map is kept where it was left.
    ASSERT_EQ(kill(brisel->pid(), SIGTERM), 0);
    ASSERT_TRUE(brisel->waitForLine(std::regex("^Brisel: the window was closed")));
    // The launch's report reads the saved map back from the user defaults.
    const auto restored = brisel->waitForLine(std::regex("map restored +zoom ([0-9.]+)"));
    ASSERT_TRUE(restored) << brisel->output();
    EXPECT_NEAR(std::stod((*restored)[1]), kZoomMpu / factor, 0.01 * kZoomMpu / factor);
    EXPECT_TRUE(brisel->waitForLine(std::regex("^Brisel: ended")));
    EXPECT_EQ(brisel->wait(), 0) << brisel->output();
}

// The xdotool commands of a left click at a window point, and of a drag
// from one point to another in three moves.
std::vector<std::string> ClickAt(int x, int y) {
    return {"mousemove", "--window", "%1", std::to_string(x), std::to_string(y), "click", "1"};
}
std::vector<std::string> DragBy(int x, int y, int dx, int dy) {
    std::vector<std::string> c = {"mousemove",       "--window",  "%1", std::to_string(x),
                                  std::to_string(y), "mousedown", "1"};
    for (const int step : {1, 2, 3}) {
        for (const std::string& part :
             {std::string("mousemove"), std::string("--window"), std::string("%1"),
              std::to_string(x + dx * step / 3), std::to_string(y + dy * step / 3)}) {
            c.push_back(part);
        }
    }
    c.insert(c.end(), {"mouseup", "1"});
    return c;
}
// Commands one after the other, with real time between them for the
// screen's own timers (the cross-hair's delays, the quick info's half
// second, the zoom's animation).
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b,
                              const char* pauseS = "1") {
    a.insert(a.end(), {"sleep", pauseS});
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), {"sleep", pauseS});
    return a;
}

TEST_F(BriselWindowTest, TheCrossHairAndTheZoomInButtonAnswerClicksAndTheChartStillPans) {
    std::unique_ptr<Child> brisel = StartWindow();
    ASSERT_TRUE(brisel->started());
    const auto shown = ShotAtRest(*brisel, "shown");
    ASSERT_TRUE(shown) << brisel->output();
    const ChartArea area{kWidthPx, kHeightPx};
    const int centreX = kWidthPx / 2;
    const int centreY = kHeightPx / 2;

    // A click on the chart shows the cross-hair at the centre; a click on
    // its centre opens the quick info of the point as a sheet over the
    // lower half of the window.
    ASSERT_TRUE(Send(Then(ClickAt(centreX, 250), ClickAt(centreX, centreY), "1.5")));
    const auto sheet = ShotAtRest(*brisel, "sheet");
    ASSERT_TRUE(sheet) << brisel->output();
    const Patch lowerChart{150, 560, 40};
    const Patch upperChart{150, 180, 40};
    EXPECT_LT(PatchMatch(*shown, lowerChart, *sheet, lowerChart), 0.5);
    EXPECT_GT(PatchMatch(*shown, upperChart, *sheet, upperChart), 0.99);

    // The chart above the sheet still answers: a click there closes the
    // sheet, and the chart pans under a drag.
    ASSERT_TRUE(Send(Then(ClickAt(centreX, 150), {})));
    const auto closed = ShotAtRest(*brisel, "closed");
    ASSERT_TRUE(closed) << brisel->output();
    EXPECT_GT(PatchMatch(*shown, lowerChart, *closed, lowerChart), 0.99);
    ASSERT_TRUE(Send(DragBy(200, 580, 60, 30)));
    const auto dragged = ShotAtRest(*brisel, "dragged");
    ASSERT_TRUE(dragged) << brisel->output();
    EXPECT_GT(ShiftMatch(*closed, *dragged, area, 60, 30), 0.99);

    // + zooms in a step about the centre of the chart.
    const Patch plus = ZoomInButton(kWidthPx);
    ASSERT_TRUE(Send(Then(ClickAt(plus.x + plus.side / 2, plus.y + plus.side / 2), {}, "1.5")));
    const auto zoomed = ShotAtRest(*brisel, "zoomed");
    ASSERT_TRUE(zoomed) << brisel->output();
    double best = 0;
    double bestFactor = 1;
    for (double factor = 1.8; factor <= 2.3; factor += 0.01) {
        const double match = ScaleMatch(*dragged, *zoomed, area, factor, centreX, centreY);
        if (match > best) {
            best = match;
            bestFactor = factor;
        }
    }
    EXPECT_GT(best, 0.9) << bestFactor;
    EXPECT_LT(ScaleMatch(*dragged, *zoomed, area, 1, centreX, centreY), 0.5);

    // And the chart still pans after it.
    ASSERT_TRUE(Send(DragBy(200, 580, -40, 20)));
    const auto again = ShotAtRest(*brisel, "again");
    ASSERT_TRUE(again) << brisel->output();
    EXPECT_GT(ShiftMatch(*zoomed, *again, area, -40, 20), 0.99);

    ASSERT_EQ(kill(brisel->pid(), SIGTERM), 0);
    const auto restored = brisel->waitForLine(std::regex("map restored +zoom ([0-9.]+)"));
    ASSERT_TRUE(restored) << brisel->output();
    EXPECT_NEAR(std::stod((*restored)[1]), kZoomMpu / bestFactor, 0.05 * kZoomMpu);
    EXPECT_EQ(brisel->wait(), 0) << brisel->output();
}

TEST_F(BriselWindowTest, TheMapOptionsAndTheDistanceButtonsAnswerClicksAndTheChartStillPans) {
    std::unique_ptr<Child> brisel = StartWindow();
    ASSERT_TRUE(brisel->started());
    const auto shown = ShotAtRest(*brisel, "shown");
    ASSERT_TRUE(shown) << brisel->output();
    const ChartArea area{kWidthPx, kHeightPx};
    const Patch lowerChart{150, 560, 40};
    const Patch upperChart{150, 180, 40};

    // The map options button, centred on the GPS button at the bottom left
    // and a gap above it, opens the map options as a sheet over the lower
    // half; a click on the chart above closes it and the chart pans.
    const int gpsTop = kHeightPx - kButtonSide;
    const int optionsX = kButtonEdge + kButtonSide / 2;
    const int optionsY = gpsTop - kButtonGap - kButtonSide / 2;
    ASSERT_TRUE(Send(Then(ClickAt(optionsX, optionsY), {}, "1.5")));
    const auto options = ShotAtRest(*brisel, "options");
    ASSERT_TRUE(options) << brisel->output();
    EXPECT_LT(PatchMatch(*shown, lowerChart, *options, lowerChart), 0.5);
    EXPECT_GT(PatchMatch(*shown, upperChart, *options, upperChart), 0.99);
    ASSERT_TRUE(Send(Then(ClickAt(kWidthPx / 2, 150), {})));
    const auto closed = ShotAtRest(*brisel, "closed");
    ASSERT_TRUE(closed) << brisel->output();
    EXPECT_GT(PatchMatch(*shown, lowerChart, *closed, lowerChart), 0.99);

    // The distance button turns the distance tool on (the button shows it
    // selected) and off again.
    const Patch distance = DistanceButton(kWidthPx, kHeightPx);
    const int distanceX = distance.x + distance.side / 2;
    const int distanceY = distance.y + distance.side / 2;
    ASSERT_TRUE(Send(Then(ClickAt(distanceX, distanceY), {})));
    const auto measuring = ShotAtRest(*brisel, "measuring");
    ASSERT_TRUE(measuring) << brisel->output();
    EXPECT_LT(PatchMatch(*closed, distance, *measuring, distance), 0.9);
    ASSERT_TRUE(Send(Then(ClickAt(distanceX, distanceY), {})));
    const auto measured = ShotAtRest(*brisel, "measured");
    ASSERT_TRUE(measured) << brisel->output();
    EXPECT_GT(PatchMatch(*closed, distance, *measured, distance), 0.99);

    ASSERT_TRUE(Send(DragBy(200, 580, 60, 30)));
    const auto dragged = ShotAtRest(*brisel, "dragged");
    ASSERT_TRUE(dragged) << brisel->output();
    EXPECT_GT(ShiftMatch(*measured, *dragged, area, 60, 30), 0.99);

    ASSERT_EQ(kill(brisel->pid(), SIGTERM), 0);
    EXPECT_EQ(brisel->wait(), 0) << brisel->output();
}

TEST_F(BriselWindowTest, AResizedWindowIsLaidOutAgain) {
    std::unique_ptr<Child> brisel = StartWindow();
    ASSERT_TRUE(brisel->started());
    const auto shown = ShotAtRest(*brisel, "shown");
    ASSERT_TRUE(shown) << brisel->output();
    // Turned to landscape.
    constexpr int kWidePx = 800;
    constexpr int kLowPx = 600;
    ASSERT_TRUE(Send({"windowsize", "%1", std::to_string(kWidePx), std::to_string(kLowPx)}));
    const auto resized = ShotAtRest(*brisel, "resized");
    ASSERT_TRUE(resized) << brisel->output();
    ASSERT_EQ(resized->width, kWidePx);
    ASSERT_EQ(resized->height, kLowPx);
    // The chart fills the new width: its part of the strip beyond the old
    // width shows chart, not the white under the window.
    const ChartArea area{kWidePx, kLowPx};
    std::size_t white = 0;
    std::size_t chart = 0;
    for (int y = 0; y < resized->height; ++y) {
        for (int x = kWidthPx; x < resized->width; ++x) {
            if (!area.contains(x, y)) continue;
            ++chart;
            const std::uint8_t* p = resized->at(x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
        }
    }
    EXPECT_GT(chart, 0u);
    EXPECT_EQ(white, 0u);
    // The buttons keep to the new edges and the toolbar to the new middle.
    EXPECT_GT(PatchMatch(*shown, ZoomInButton(kWidthPx), *resized, ZoomInButton(kWidePx)), 0.99);
    EXPECT_GT(PatchMatch(*shown, DistanceButton(kWidthPx, kHeightPx), *resized,
                         DistanceButton(kWidePx, kLowPx)),
              0.99);
    EXPECT_GT(PatchMatch(*shown, ToolbarMiddle(kWidthPx, kHeightPx), *resized,
                         ToolbarMiddle(kWidePx, kLowPx)),
              0.99);
    EXPECT_LT(PatchMatch(*shown, ZoomInButton(kWidthPx), *resized, ZoomInButton(kWidthPx)), 0.5);
    kill(brisel->pid(), SIGTERM);
    EXPECT_EQ(brisel->wait(), 0) << brisel->output();
}

TEST_F(BriselWindowTest, RenderWritesWhatTheWindowShows) {
    std::optional<Picture> window;
    {
        std::unique_ptr<Child> brisel = StartWindow();
        ASSERT_TRUE(brisel->started());
        window = ShotAtRest(*brisel, "window");
        ASSERT_TRUE(window) << brisel->output();
        kill(brisel->pid(), SIGTERM);
        EXPECT_EQ(brisel->wait(), 0) << brisel->output();
    }
    const fs::path png = home_.path() / "brisel-screen.png";
    std::vector<std::string> argv = {BRISEL_PROGRAM, "--render", png.string()};
    argv.insert(argv.end(), kChartArguments.begin(), kChartArguments.end());
    ASSERT_EQ(RunToEnd(argv, Env(false)), 0);
    const host::ImageRef image = host::Image::fromFile(png.string());
    ASSERT_TRUE(image);
    const host::ImageRef rgba = image->rgba();
    ASSERT_EQ(rgba->pixelWidth(), window->width);
    ASSERT_EQ(rgba->pixelHeight(), window->height);
    const testsupport::ImageDiff diff = testsupport::CompareRgba(
        window->rgba.data(), rgba->pixels().data(), window->width, window->height, 1);
    EXPECT_TRUE(diff.Matches(0)) << diff.Describe();
}

// The run command's start: the first frame the window shows is the chart
// screen asked for, not the start-up's pages on the way to it.
TEST_F(BriselWindowTest, TheStartPaintsTheAskedScreenFirst) {
    std::unique_ptr<Child> brisel = StartWindow();
    ASSERT_TRUE(brisel->started());
    const auto first = brisel->waitForLine(std::regex("^Brisel: (showing |frame 1 at)"));
    ASSERT_TRUE(first) << brisel->output();
    EXPECT_EQ((*first)[1], "showing ") << brisel->output();
    ASSERT_TRUE(brisel->waitForLine(std::regex("^Brisel: window shown, first complete frame")))
        << brisel->output();
}

// A window made smaller than a first phone's screen grows back to it, so
// the toolbar never covers the corner buttons; a window destroyed by
// another client ends Brisel as a close does: its state saved, status 0.
TEST_F(BriselWindowTest, TheWindowKeepsItsMinimumAndOutlivesItsForcedDestruction) {
    std::unique_ptr<Child> brisel = StartWindow();
    ASSERT_TRUE(brisel->started());
    ASSERT_TRUE(brisel->waitForLine(std::regex("^Brisel: window shown, first complete frame")))
        << brisel->output();
    ASSERT_TRUE(Send({"windowsize", "%1", "100", "80"}));
    const auto small = ShotAtRest(*brisel, "small");
    ASSERT_TRUE(small) << brisel->output();
    EXPECT_EQ(small->width, 320);
    EXPECT_EQ(small->height, 480);

    ASSERT_EQ(RunToEnd({"xdotool", "search", "--sync", "--name", "Brisel", "windowclose"}, X()), 0);
    ASSERT_TRUE(brisel->waitForLine(std::regex("^Brisel: the window was closed")))
        << brisel->output();
    ASSERT_TRUE(brisel->waitForLine(std::regex("^Brisel: ended"))) << brisel->output();
    EXPECT_EQ(brisel->wait(), 0);
}

TEST(BriselCommandLine, WithoutADisplayNorRenderItEndsWithTheNoDisplayStatus) {
    testsupport::TempDir home;
    Child brisel({BRISEL_PROGRAM}, {"QUENMAR_HOME=" + home.path().string(), "DISPLAY="}, false);
    ASSERT_TRUE(brisel.started());
    EXPECT_EQ(brisel.wait(), 3);
}

}  // namespace
