// The demo's name scene, played headless on its own by the built game. In Japanese: text typed
// with no input method running (committed whole) overwrites the default name, Return on the
// entry's confirm button takes it, and the next message of the message window shows it alone in
// its text line (build/demo_name_message.png), with the entry's palette gone. In English: Game >
// Return to title from the entry draws the title (build/demo_story_title_from_name_entry.png), as
// it does from a scene's black (black_alone.mes; build/demo_story_title_from_black.png).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DemoPlayer.h"
#include "DemoRun.h"
#include "DemoStoryRoute.h"
#include "foundation/CXMLDocument.h"
#include "platform/gdi/PngCodec.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(DemoNameTest, TheConfirmedNameIsTheNextMessage)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    home.EditConfig([&](CXMLDocument& config) {
        config.SetInt("/Config/Language", 3);
        config.SetString("/GameFile/Script/StartUp", "name_alone.mes");
    });
    // Once the entry is up, ゆ typed six times: each commit overwrites the character at the caret
    // and moves it on, until the six allowed are ゆ. Then Return with the pointer on the confirm
    // button (a later Return passes the message on).
    HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Every);
    x.StartGame();
    // あ's cell of the kana page.
    const auto entry = [](const platform::PngPicture& frame) {
        return FrameCellAt(frame, 505, 106) == 0x1000u;
    };
    const size_t seen = PlayFrameSteps(
        x,
        {{nullptr, entry,
          [](const platform::PngPicture& frame) {
              // The page tabs (316 + 210 k, 810), 188 x 58, of the plain sheet every language is
              // shown: words across each, not one language's mark at its left.
              for (int k = 0; k < 3; ++k)
                  EXPECT_GT(WhiteIn(frame, 316 + 210 * k + 63, 815, 316 + 210 * k + 125, 863), 20)
                      << "tab " << k;
          },
          [&] {
              for (int k = 0; k < 6; ++k) {
                  x.Type("ゆ");
                  x.WaitFrames(2);
              }
              x.Move(1552, 951);
              x.Send("key 0x0D");
          }},
         // Six characters, nothing after them; the palette gone from the screen.
         {"demo_name_message.png",
          [&](const platform::PngPicture& frame) {
              return !entry(frame) && MessageLineCells(frame, 10) == "######....";
          },
          [](const platform::PngPicture& frame) {
              // ゆ six times: the same glyph in every cell, so the same count of white pixels.
              for (int k = 1; k < 6; ++k)
                  EXPECT_EQ(WhiteIn(frame, 440 + 48 * k, 850, 488 + 48 * k, 898),
                            WhiteIn(frame, 440, 850, 488, 898))
                      << "cell " << k << " holds another character than the first";
          }}},
        180s);
    EXPECT_EQ(seen, 2u) << "steps seen: " << seen << " (the entry's kana page 1, the name in a message 2)\n"
                        << x.Output();
}

// Game > Return to title, once the start script's scene shows what `up` looks for: yes leads to
// the title's buttons, kept as demo_story_<keep>.png.
void ReturnToTheTitleFrom(const char* start_script,
                          const std::function<bool(const platform::PngPicture&)>& up, const char* keep)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    home.EditConfig([&](CXMLDocument& config) {
        config.SetInt("/Config/Language", 0);
        config.SetInt("/Config/Demo/SkipTitle", 0);
        config.SetString("/GameFile/Script/StartUp", start_script);
    });
    HeadlessDemoPlayer x(home);
    x.SetClockRate(4);
    x.StartGame();
    ASSERT_TRUE(x.WaitFor(up)) << "no scene\n" << x.Output();
    // Game, its first item; the question's yes and no.
    ASSERT_TRUE(x.ActUntil(
        [&] {
            x.Click(20, -10);
            x.Click(100, 16);
        },
        [](const platform::PngPicture& frame) {
            return FrameCellAt(frame, 828, 534) == 0u && FrameCellAt(frame, 1090, 534) == 1u;
        }))
        << "Game > Return to title asked nothing";
    const auto title = x.ClickUntil(828, 557, route::TitleShown);
    ASSERT_TRUE(title) << "yes did not lead to the title\n" << x.Output();
    x.Keep(*title, keep);
}

// The title's buttons, not the black the entry closes into for the scene after it.
TEST(DemoNameTest, ReturnToTitleFromTheEntryDrawsTheTitle)
{
    ReturnToTheTitleFrom(
        "name_alone.mes",
        [](const platform::PngPicture& frame) { return FrameCellAt(frame, 505, 106) == 0x1000u; },
        "title_from_name_entry");
}

// A scene's black, held by a wait, is not left over the title.
TEST(DemoNameTest, ReturnToTitleFromASceneInItsBlackDrawsTheTitle)
{
    ReturnToTheTitleFrom(
        "black_alone.mes",
        [](const platform::PngPicture& frame) {
            return (frame.pixels[540 * static_cast<size_t>(frame.width) + 960] | 0xFF000000u) == 0xFF102030u;
        },
        "title_from_black");
}

} // namespace
