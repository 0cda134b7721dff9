/*
 * Sets up and reads headless runs of the demo for the tests. A HeadlessDemoHome gives each run a
 * home with run and frames folders and a seeded save folder, and builds the shell command that
 * starts the game there with its frames dumped as PNG files. Saves and config can be edited before
 * a run. Readers then check dumped frames by decoded cell colours, white pixels and ink bounds,
 * and check recorded sound by tone levels. Waits and step walkers follow the frames by their
 * numbers, either while the game runs or after it has stopped.
 */
#include "DemoRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "demo/DemoSaveFolder.h"
#include "flagwrite/FlagFileWriter.h"
#include "flagwrite/SaveDataWriter.h"
#include "foundation/ByteCursor.h"
#include "foundation/CXMLDocument.h"
#include "foundation/GameValues.h"
#include "mesasm/MesAssembler.h"
#include "script/ScriptState.h"
#include "sheetgen/ChoiceSheet.h"
#include "sheetgen/SheetGenerator.h"

// The build folder comes from VESK_BINARY_DIR, or the current folder when it is unset. run and
// frames are made before any command is built, because the command points XDG_RUNTIME_DIR and
// VESK_FRAME_DUMP at them.
HeadlessDemoHome::HeadlessDemoHome()
    : m_build(std::getenv("VESK_BINARY_DIR") != nullptr ? std::getenv("VESK_BINARY_DIR") : ".")
{
    std::filesystem::create_directories(m_home.Path() / "run");
    std::filesystem::create_directories(m_home.Path() / "frames");
    SeedDemoSaveFolder(m_home.Path(), m_build);
}

// `exec` replaces the shell with `timeout`, which kills ./vesk with SIGKILL after `kill_seconds`.
// Both outputs go to out.txt in the home. `extra_environment` is pasted in raw between the dump
// folder and `exec`: Command("A=1", 30) ends "...frames' A=1 exec timeout -s KILL 30 ./vesk
// >'<home>/out.txt' 2>&1".
std::string HeadlessDemoHome::Command(const std::string& extra_environment, int kill_seconds) const
{
    const std::string home = m_home.Path().string();
    return "cd '" + (m_build / "demo").string() +
           "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VESK_HEADLESS=1 XDG_DATA_HOME='" + home +
           "' XDG_RUNTIME_DIR='" + home + "/run' VESK_FRAME_DUMP='" + home + "/frames' " + extra_environment +
           " exec timeout -s KILL " + std::to_string(kill_seconds) + " ./vesk >'" + home + "/out.txt' 2>&1";
}

// Loads the home's vesk/demo/Save/config.xml and hands it to `edit`. Any result of Save other than
// 1 throws, so a failed edit cannot go unnoticed.
void HeadlessDemoHome::EditConfig(const std::function<void(CXMLDocument&)>& edit) const
{
    CXMLDocument config(CStringUTF8((m_home.Path() / "vesk/demo/Save/config.xml").string().c_str()));
    config.Load();
    edit(config);
    if (config.Save() != 1)
        throw std::runtime_error("the demo's settings could not be written");
}

// Three turn-stamped input lines: a move at `turn`, a press `settle` turns later, and a release
// `hold` turns after that. PressAt(100, 5, 6, 2, 3) gives "100 move 5 6\n102 down 1\n105 up 1\n".
std::string PressAt(int turn, int x, int y, int settle, int hold)
{
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(turn) + " move" + at + std::to_string(turn + settle) + " down 1\n" +
           std::to_string(turn + settle + hold) + " up 1\n";
}

// The alpha byte is forced to 0xFF before decoding, so only the colour decides the cell. A colour
// that is not a cell's gives none. (x, y) must lie inside the picture, since the index is not
// checked.
std::optional<FrameCell> FrameCellStateAt(const platform::PngPicture& picture, int x, int y)
{
    uint32_t id = 0;
    int32_t state = 0;
    if (!tools::DecodeCellColour(picture.pixels[static_cast<size_t>(y) * picture.width + x] | 0xFF000000u, id,
                                 state))
        return std::nullopt;
    return FrameCell{id, state};
}

std::optional<uint32_t> FrameCellAt(const platform::PngPicture& picture, int x, int y)
{
    const std::optional<FrameCell> cell = FrameCellStateAt(picture, x, y);
    if (!cell)
        return std::nullopt;
    return cell->first;
}

// Walks the RIFF chunks past the 12-byte header; each chunk is a 4-byte name and a little-endian
// 4-byte size. Inside "data" it takes the first two bytes of every 4-byte frame, which is the left
// sample of 16-bit stereo. A file with no data chunk, or no file at all, gives an empty vector.
std::vector<int16_t> LeftChannel(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size =
            bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | uint32_t(bytes[at + 7]) << 24;
        if (std::equal(bytes.begin() + at, bytes.begin() + at + 4, "data")) {
            for (size_t i = at + 8; i + 4 <= bytes.size() && i < at + 8 + size; i += 4)
                left.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
            break;
        }
        at += 8 + size;
    }
    return left;
}

// A Goertzel filter at `hertz`, for 44100 samples a second, over left[from, from + count). The
// magnitude is divided by `count`, so a whole-cycle sine of amplitude A reads about A/2. The max
// with 0 keeps rounding from taking the root of a negative. `from + count` must not pass the end
// of `left`.
double ToneLevel(const std::vector<int16_t>& left, size_t from, size_t count, double hertz)
{
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hertz / 44100.0);
    double s1 = 0;
    double s2 = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double s0 = left[i] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / static_cast<double>(count);
}

// One DFT bin under a Hann window, which holds down leakage from other frequencies. Doubling and
// dividing by the summed weights makes a sine of amplitude A read about A. Samples past the end of
// `left` are left out, and none at all gives 0.
double QuietToneLevel(const std::vector<int16_t>& left, size_t from, size_t count, double hertz)
{
    double real = 0;
    double imaginary = 0;
    double weights = 0;
    for (size_t i = 0; i < count && from + i < left.size(); ++i) {
        const double weight =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / static_cast<double>(count - 1));
        const double phase = 2.0 * std::numbers::pi * hertz * static_cast<double>(i) / 44100.0;
        const double value = weight * left[from + i] / 32768.0;
        real += value * std::cos(phase);
        imaginary += value * std::sin(phase);
        weights += weight;
    }
    return weights > 0 ? 2.0 * std::hypot(real, imaginary) / weights : 0.0;
}

// Counts pixels in the half-open rectangle whose red, green and blue are all at least 200; alpha
// is ignored.
int WhiteIn(const platform::PngPicture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t pixel =
                picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + x];
            count += ((pixel >> 16) & 0xFF) >= 200 && ((pixel >> 8) & 0xFF) >= 200 && (pixel & 0xFF) >= 200;
        }
    }
    return count;
}

// The sheet's ground is the colour at the box's top-left corner, and every other sheet pixel
// counts as ink. Under 150 ink pixels the comparison is refused, so a blank box cannot pass. An
// empty answer means every pixel of the frame at (left, top) matches the sheet exactly, alpha
// aside.
std::string SheetWordsShown(const platform::PngPicture& frame, const tools::AkbPicture& sheet,
                            const tools::TextBox& box, int left, int top)
{
    int ink = 0;
    int differing = 0;
    const uint32_t ground = sheet.At(box.x, box.y) & 0xFFFFFFu;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            const uint32_t wanted = sheet.At(box.x + x, box.y + y) & 0xFFFFFFu;
            ink += wanted != ground ? 1 : 0;
            differing +=
                (frame.pixels[static_cast<size_t>(top + y) * frame.width + static_cast<size_t>(left + x)] &
                 0xFFFFFFu) != wanted
                    ? 1
                    : 0;
        }
    if (ink < 150)
        return "no words on the sheet (" + std::to_string(ink) + " pixels)";
    return differing == 0 ? "" : std::to_string(differing) + " pixels unlike the sheet's words";
}

// The bounds start inverted (left at x1, right at x0), so the first inked pixel sets all four.
// Right and bottom are exclusive: one inked pixel at (5, 7) gives left 5, top 7, right 6, bottom
// 8, with 1 pixel.
std::optional<InkBounds> InkOf(int x0, int y0, int x1, int y1, const std::function<bool(int x, int y)>& inked)
{
    InkBounds ink{x1, y1, x0, y0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (inked(x, y)) {
                ++ink.pixels;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    if (ink.pixels == 0)
        return std::nullopt;
    return ink;
}

// Ink is every pixel the ground test rejects. Fewer than 40 such pixels counts as no words. The
// ink must keep `margin` pixels clear of each edge: for an area at x 100 and 200 wide with a
// margin of 10, right may reach 290, which is x 289 inclusive. The reach is reported with
// inclusive ends, and an empty answer means the test passed.
std::string WordsInside(const platform::PngPicture& frame, const tools::TextBox& area, int margin,
                        const GroundTest& ground, int tallest)
{
    const std::optional<InkBounds> ink =
        InkOf(area.x, area.y, area.x + area.width, area.y + area.height, [&](int x, int y) {
            return !ground(x, y, frame.pixels[static_cast<size_t>(y) * frame.width + static_cast<size_t>(x)] &
                                     0xFFFFFFu);
        });
    if (!ink || ink->pixels < 40)
        return "no words (" + std::to_string(ink ? ink->pixels : 0) + " pixels)";
    const std::string reach = "x " + std::to_string(ink->left) + ".." + std::to_string(ink->right - 1) + ", y " +
                              std::to_string(ink->top) + ".." + std::to_string(ink->bottom - 1) + " in x " +
                              std::to_string(area.x) + ".." + std::to_string(area.x + area.width - 1) +
                              ", y " + std::to_string(area.y) + ".." +
                              std::to_string(area.y + area.height - 1);
    if (ink->left < area.x + margin || ink->right > area.x + area.width - margin ||
        ink->top < area.y + margin || ink->bottom > area.y + area.height - margin)
        return "words at " + reach + ", not " + std::to_string(margin) + " pixels inside";
    if (tallest > 0 && ink->Height() > tallest)
        return "words at " + reach + ", taller than a line of " + std::to_string(tallest);
    return "";
}

// Ground is exactly the colour of the area's top-left pixel, alpha dropped. Anything else, even a
// near shade, counts as ink.
GroundTest GroundAtCorner(const platform::PngPicture& frame, const tools::TextBox& area)
{
    const uint32_t colour =
        frame.pixels[static_cast<size_t>(area.y) * frame.width + static_cast<size_t>(area.x)] & 0xFFFFFFu;
    return [colour](int, int, uint32_t pixel) { return pixel == colour; };
}

// One character per 48-pixel cell of the story line: '#' above 20 white pixels, '.' at 2 or fewer,
// '?' between. This lets a failure show, say, "##.?".
std::string MessageLineCells(const platform::PngPicture& picture, int cells)
{
    std::string line;
    for (int k = 0; k < cells; ++k) {
        const int white = StoryTextIn(picture, k, k, STORY_LINE_Y);
        line += white > 20 ? '#' : white <= 2 ? '.' : '?';
    }
    return line;
}

// A missing file reads as no bytes. None is answered only when FlagBuffer cannot read what is
// there.
std::optional<FlagBuffer> SavedState(const HeadlessDemoHome& home, const char* name)
{
    std::ifstream file(home.Path() / "vesk/demo/Save" / name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    ByteCursor cursor(bytes);
    FlagBuffer state;
    if (!state.ReadFrom(cursor))
        return std::nullopt;
    return state;
}

// Cells `first` to `last` inclusive, 48 pixels square, from x 440. For cells 2 to 3 that is x 536
// to 631 and y `line_y` to `line_y` + 47.
int StoryTextIn(const platform::PngPicture& frame, int first, int last, int line_y)
{
    constexpr int CELL = 48;
    constexpr int TEXT_X = 440;
    return WhiteIn(frame, TEXT_X + first * CELL, line_y, TEXT_X + (last + 1) * CELL, line_y + CELL);
}

// Counts the pixels in x 400 to 1659, y STORY_LINE_Y - 12 to + 119, that are white in one frame
// and not in the other.
int StoryTextDiffering(const platform::PngPicture& a, const platform::PngPicture& b)
{
    int differing = 0;
    for (int y = STORY_LINE_Y - 12; y < STORY_LINE_Y + 120; ++y)
        for (int x = 400; x < 1660; ++x)
            differing += (WhiteIn(a, x, y, x + 1, y + 1) != WhiteIn(b, x, y, x + 1, y + 1)) ? 1 : 0;
    return differing;
}

// One point is sampled, and any of the six cell ids from MESSAGE_SHEET_PROMPT counts, so the
// moving prompt is seen whatever it shows. The point is (1692, STORY_WINDOW_Y + 195), which the
// test's 1693 by STORY_WINDOW_Y + 196 prompt frame just covers.
bool StoryPromptShown(const platform::PngPicture& frame)
{
    const std::optional<uint32_t> cell = FrameCellAt(frame, 1663 + 29, STORY_WINDOW_Y + 166 + 29);
    return cell.has_value() && *cell >= tools::MESSAGE_SHEET_PROMPT &&
           *cell < tools::MESSAGE_SHEET_PROMPT + 6;
}

// A point that decodes to no cell gives none, which compares unequal.
bool StoryNamePlateShown(const platform::PngPicture& frame)
{
    return FrameCellAt(frame, 1500, STORY_WINDOW_Y + 30) == tools::MESSAGE_SHEET_NAME_PLATE;
}

// Both points must show the choice's middle cell.
bool StoryChoiceShown(const platform::PngPicture& frame)
{
    return FrameCellAt(frame, 500, 222) == tools::CHOICE_CELL_MIDDLE &&
           FrameCellAt(frame, 1100, 570) == tools::CHOICE_CELL_MIDDLE;
}

// Startup goes straight to choice_backlog_alone.mes, with auto-read and the title skip both set to
// 0.
void StartAtTheStorysChoice(const HeadlessDemoHome& home)
{
    home.EditConfig([](CXMLDocument& config) {
        config.SetString("/GameFile/Script/StartUp", "choice_backlog_alone.mes");
        config.SetInt("/Config/AutoRead", 0);
        config.SetInt("/Config/Demo/SkipTitle", 0);
    });
}

// Only the newest dumped frame is read at each look; frames drawn between looks are never seen. A
// frame that fails to read is passed over, since `looked_at` has already moved past it. The first
// frame that matches is answered. Names are "frame" and a number, read from index 5.
std::optional<platform::PngPicture>
WaitForNewestFrame(const std::filesystem::path& frames, GameProcess& game,
                   const std::function<bool(const platform::PngPicture&)>& matches,
                   std::chrono::seconds limit)
{
    // The limit in the game's frames, counted from the first one looked at; a game that draws
    // nothing new for two minutes hangs.
    const uint64_t budget = static_cast<uint64_t>(limit.count()) * GAME_FPS;
    std::optional<uint64_t> first;
    uint64_t looked_at = 0;
    auto new_frame_at = std::chrono::steady_clock::now();
    for (;;) {
        // Looked at before the frames: a game that ended has dumped its last one.
        const bool running = game.IsRunning();
        uint64_t newest = 0;
        for (const auto& entry : std::filesystem::directory_iterator(frames)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("frame"))
                newest = std::max<uint64_t>(newest, std::strtoull(name.c_str() + 5, nullptr, 10));
        }
        if (newest > looked_at) {
            looked_at = newest;
            first = first.value_or(newest);
            new_frame_at = std::chrono::steady_clock::now();
            char name[32];
            std::snprintf(name, sizeof(name), "frame%05llu.png", static_cast<unsigned long long>(newest));
            const std::optional<platform::PngPicture> frame = platform::ReadPngFile(frames / name);
            if (frame && matches(*frame))
                return frame;
        }
        if (!running || (first && looked_at - *first >= budget) ||
            std::chrono::steady_clock::now() - new_frame_at > std::chrono::minutes(2))
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

namespace {

// The next step taken from one dumped frame when it matches: checked and kept. Answers whether it
// matched.
bool TakeFrameStep(const HeadlessDemoHome& home, const std::vector<FrameStep>& steps, size_t next,
                   const std::filesystem::path& path)
{
    const std::optional<platform::PngPicture> frame = platform::ReadPngFile(path);
    if (!frame || !steps[next].matches(*frame))
        return false;
    // The step's check runs on the matched frame before the frame is kept in the build folder
    // under `keep`, replacing an older copy.
    steps[next].check(*frame);
    std::filesystem::copy_file(path, home.Build() / steps[next].keep,
                               std::filesystem::copy_options::overwrite_existing);
    return true;
}

} // namespace

// For frames left behind by a finished run. The names are zero-padded to five digits, so a plain
// path sort is number order below 100000. Steps match in order, each frame serves at most one
// step, and frames before a step's match are skipped. The answer is how many steps matched, and
// `steps.size()` means all of them.
size_t WalkFrameSteps(const HeadlessDemoHome& home, const std::vector<FrameStep>& steps)
{
    std::vector<std::filesystem::path> frames;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path() / "frames"))
        frames.push_back(entry.path());
    std::sort(frames.begin(), frames.end());
    size_t next = 0;
    for (const std::filesystem::path& path : frames) {
        if (next == steps.size())
            break;
        if (TakeFrameStep(home, steps, next, path))
            ++next;
    }
    return next;
}

size_t WatchFrameSteps(const HeadlessDemoHome& home, GameProcess& game, const std::vector<FrameStep>& steps,
                       std::chrono::seconds limit)
{
    // Paths already taken are kept so that each pass over the folder handles only new frames.
    std::set<std::filesystem::path> seen;
    size_t next = 0;
    // The limit in the game's frames, counted from the first one looked at; a game that draws
    // nothing new for two minutes hangs.
    const uint64_t budget = static_cast<uint64_t>(limit.count()) * GAME_FPS;
    std::optional<uint64_t> first;
    uint64_t newest = 0;
    auto new_frame_at = std::chrono::steady_clock::now();
    while (next < steps.size() && (!first || newest - *first < budget) &&
           std::chrono::steady_clock::now() - new_frame_at < std::chrono::minutes(2)) {
        // Sampled before the listing, so the frames a game dumped before it ended are still walked
        // once before the loop stops.
        const bool running = game.IsRunning();
        std::vector<std::filesystem::path> frames;
        for (const auto& entry : std::filesystem::directory_iterator(home.Path() / "frames"))
            if (!seen.count(entry.path()))
                frames.push_back(entry.path());
        // Frames are moved in whole once written; by their numbers.
        std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) {
            const std::string x = a.filename().string(), y = b.filename().string();
            return x.size() != y.size() ? x.size() < y.size() : x < y;
        });
        for (const std::filesystem::path& path : frames) {
            seen.insert(path);
            const std::string name = path.filename().string();
            newest = std::max<uint64_t>(newest, std::strtoull(name.c_str() + 5, nullptr, 10));
            first = first.value_or(newest);
            new_frame_at = std::chrono::steady_clock::now();
            if (next == steps.size())
                break;
            if (TakeFrameStep(home, steps, next, path)) {
                // `then` runs after the step's check and copy and before the next step is looked
                // for, so it may act on the game between steps.
                if (steps[next].then)
                    steps[next].then();
                ++next;
            }
        }
        if (!running)
            break;
        // The loop sleeps only when a pass found nothing new, so a backlog is worked through
        // without pause.
        if (frames.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return next;
}

// The ASSERTs return early if FLAG000 cannot be read or is too short for the indices written
// below. Both files get flags 1898 and 8100 set. Only SP_FLAG000 gets VARIABLE_SP_MODE set to 1.
void SeedClearedGame(const HeadlessDemoHome& home)
{
    const std::filesystem::path save = home.Path() / "vesk/demo/Save";
    const std::string bytes = ReadWholeFile(save / "FLAG000");
    tools::FlagFileContents system;
    ASSERT_TRUE(tools::ReadFlagFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), system));
    ASSERT_GT(system.flags.size(), 8100u);
    ASSERT_GT(system.variables.size(), VARIABLE_SP_MODE);
    system.flags[1898] = 1;
    system.flags[8100] = 1;
    tools::FlagFileContents special = system;
    special.variables[VARIABLE_SP_MODE].integer = 1;
    for (const auto& [name, contents] : {std::pair{"FLAG000", &system}, std::pair{"SP_FLAG000", &special}}) {
        const std::vector<uint8_t> file = tools::WriteFlagFile(*contents);
        std::ofstream(save / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
}

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    const std::string bytes = ReadWholeFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Looks under VESK_SOURCE_DIR, or under the current folder when it is unset.
std::string DemoScriptSource(const char* name)
{
    const char* source = std::getenv("VESK_SOURCE_DIR");
    return ReadWholeFile(std::filesystem::path(source != nullptr ? source : ".") / "demo/script" / name);
}

// The code offset past the line of the demo's script that holds `marker` (a call): where the
// script goes on once the one it calls there has ended. None when the source has no such line.
std::optional<uint32_t> OffsetPast(const char* script, const std::string& marker)
{
    const std::string source = DemoScriptSource(script);
    const size_t at = source.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    // Labels the head jumps to further on are defined at its end: a label adds no code.
    std::string code = source.substr(0, source.find('\n', at));
    // A name followed by a colon at the start of a line, taken from the rest of the script beyond
    // the cut.
    const std::regex label(R"(^([A-Za-z_][A-Za-z0-9_]*):)", std::regex::multiline);
    for (auto it = std::sregex_iterator(source.begin() + static_cast<std::ptrdiff_t>(code.size()),
                                        source.end(), label);
         it != std::sregex_iterator(); ++it)
        code += "\n" + (*it)[1].str() + ":";
    // The head's code size is the offset, because the head ends just past the call.
    const tools::AssembledScript head = tools::AssembleScript(code);
    if (!head.Ok)
        return std::nullopt;
    return static_cast<uint32_t>(tools::CodeOf(head.File).size());
}

} // namespace

void MoveSaveToTheEpilogue(const HeadlessDemoHome& home, int slot)
{
    char number[8];
    // A slot of 2 gives SaveData002.dat and FLAG002.
    std::snprintf(number, sizeof(number), "%03d", slot);
    const std::filesystem::path save = home.Path() / "vesk/demo/Save";
    const std::filesystem::path data_path = save / ("SaveData" + std::string(number) + ".dat");
    const std::filesystem::path flag_path = save / ("FLAG" + std::string(number));

    // The script stack: the title route under the story's messages, as the save has it.
    std::vector<tools::SaveDataRecord> records;
    ASSERT_TRUE(tools::ReadSaveDataFile(FileBytes(data_path), records)) << data_path;
    const auto stacked = [&](uint16_t index) {
        const auto found = std::ranges::find_if(records, [&](const tools::SaveDataRecord& record) {
            return record.group == (SCRIPT_STACK_KEY >> 16) && record.index == index;
        });
        // The pointers point into `records` and stay valid only while the vector is not resized.
        return found != records.end() && found->values.size() >= 3 ? &*found : nullptr;
    };
    tools::SaveDataRecord* route = stacked(0);
    tools::SaveDataRecord* scene = stacked(1);
    ASSERT_TRUE(route != nullptr && scene != nullptr && stacked(2) == nullptr)
        << tools::DumpSaveDataFile(FileBytes(data_path));
    ASSERT_EQ(route->values[0].text, "main.mes");
    ASSERT_EQ(scene->values[0].text, "scene_messages.mes");
    // Offsets worked out from the sources match the game's own where it saved.
    ASSERT_EQ(OffsetPast("main.mes", "\"scene_messages.mes\""),
              static_cast<uint32_t>(route->values[1].integer));
    const std::optional<uint32_t> past_trip = OffsetPast("main.mes", "\"scene_effects.mes\"");
    ASSERT_TRUE(past_trip);
    // The trip on top, from the epilogue's resume point (the index of its entry in the table).
    const std::string trip = DemoScriptSource("scene_effects.mes");
    const size_t epilogue = trip.find(".resume epilogue");
    ASSERT_NE(epilogue, std::string::npos);
    int32_t resume = 0;
    // Counts the ".resume " lines before the epilogue's own: two of them before it give 2. The
    // epilogue's line stops the loop because it also starts with ".resume ".
    for (size_t at = trip.find(".resume "); at < epilogue; at = trip.find(".resume ", at + 1))
        ++resume;
    // The route goes on past its call to scene_effects.mes. Once the trip ends, main.mes continues
    // after it rather than calling it again.
    route->values[1].integer = static_cast<int32_t>(*past_trip);
    scene->values[0].text = "scene_effects.mes";
    scene->values[1].integer = resume;
    WriteBytes(data_path, tools::WriteSaveDataFile(records));

    // The trip plays (variable 64); no other scene does (65).
    tools::FlagFileContents state;
    ASSERT_TRUE(tools::ReadFlagFile(FileBytes(flag_path), state)) << flag_path;
    ASSERT_GT(state.values.size(), VALUE_RESUME_POSITION);
    ASSERT_GT(state.variables.size(), 65u);
    // The flag file carries the same resume index as the stacked scene.
    state.values[VALUE_RESUME_POSITION].integer = resume;
    state.variables[64].integer = 1;
    state.variables[65].integer = 0;
    WriteBytes(flag_path, tools::WriteFlagFile(state));
}
