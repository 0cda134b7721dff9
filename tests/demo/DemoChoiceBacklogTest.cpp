// The backlog opened from the choice after the story's messages, played headless by the built game:
// the messages clicked through, the side menu's backlog button at the choice shows the story's
// records, each its own short line, and none holding the choice's labels run together
// (build/demo_story_choice_backlog.png). A game continued at the choice from the title, then quick
// saved and quick loaded there three times, holds the line under the choice once
// (build/demo_story_choice_reloaded_backlog.png).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "DemoPlayer.h"
#include "DemoRun.h"
#include "foundation/CXMLDocument.h"
#include "sheetgen/BacklogSheet.h"
#include "sheetgen/SheetGenerator.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Frame = DemoPlayer::Frame;

// Backlog rows 300 pixels apart, each with its body from (184, 178) of it to (1352, 344).
constexpr int ROW_HEIGHT = 300;

bool RowShown(const Frame& frame, int row)
{
    return FrameCellAt(frame, 50, ROW_HEIGHT * row + 150) == tools::BACKLOG_FRAME;
}

// The backlog through the side menu's button in its fifth slot, once its newest row shows.
std::optional<Frame> OpenTheBacklog(HeadlessDemoPlayer& x)
{
    x.Move(1915, 1000);
    if (!x.WaitFor([](const Frame& frame) { return FrameCellAt(frame, 1920 - 3, 446 + 3) == 0xF04u; }, 60s))
        return std::nullopt;
    return x.ClickUntil(1720, 490, [](const Frame& frame) { return RowShown(frame, 2); });
}

TEST(DemoChoiceBacklogTest, TheBacklogAtTheChoiceHoldsTheStorysLinesNotTheChoicesLabels)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    StartAtTheStorysChoice(home);
    HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Asked);
    x.SetClockRate(4);
    x.StartGame();
    // The story's messages clicked through, each once it waits, until the choice shows.
    const auto choice = x.ClickThroughTo(StoryChoiceShown);
    ASSERT_TRUE(choice) << "no choice after the story's messages";

    const auto backlog = OpenTheBacklog(x);
    ASSERT_TRUE(backlog) << "no backlog";
    const auto settled =
        x.WaitFor([](const Frame& frame) { return RowShown(frame, 0) && RowShown(frame, 2); }, 30s);
    const Frame& shown = settled ? *settled : *backlog;
    x.Keep(shown, "choice_backlog");
    // Each record's body is one or two lines of the story: its third line and foot stay empty.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(WhiteIn(shown, 184, ROW_HEIGHT * row + 290, 1352, ROW_HEIGHT * row + 344), 0)
            << "row " << row;
}

TEST(DemoChoiceBacklogTest, ALoadFromTheTitleAndQuickLoadsAtTheChoiceKeepItsLineOnce)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    const fs::path save = home.Path() / "vesk/demo/Save";
    const auto saved = [&](int slot) {
        return [&, slot](const Frame&) { return fs::exists(save / ("FLAG" + std::to_string(slot))); };
    };
    constexpr int QUICK_SAVE_X = 1540, QUICK_LOAD_X = 1620, ROW_Y = 1033; // the window's buttons
    StartAtTheStorysChoice(home);
    {
        HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Asked);
        x.SetClockRate(4);
        x.StartGame();
        ASSERT_TRUE(x.ClickThroughTo(StoryChoiceShown)) << x.Account();
        ASSERT_TRUE(x.ClickUntil(QUICK_SAVE_X, ROW_Y, saved(201))) << x.Account();
        x.Close();
    }
    // The whole game, whose title's Continue loads the save into a backlog that holds nothing yet.
    home.EditConfig([](CXMLDocument& config) { config.SetString("/GameFile/Script/StartUp", "start.mes"); });
    HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Asked);
    x.SetClockRate(4);
    x.StartGame();
    const auto title = x.WaitFor([](const Frame& frame) { return FrameCellAt(frame, 310, 630) == 1u; });
    ASSERT_TRUE(title) << x.Account();
    ASSERT_NE(FrameCellStateAt(*title, 310, 630)->second, 3) << "Continue shut: the quick save was lost";
    ASSERT_TRUE(x.ClickUntil(300, 630, StoryChoiceShown)) << x.Account();
    for (int load = 1; load <= 3; ++load) {
        ASSERT_TRUE(x.ClickUntil(QUICK_SAVE_X, ROW_Y, saved(201 + load))) << x.Account(); // the older move up
        x.WatchEveryFrame(true); // the load takes the choice down for a moment
        ASSERT_TRUE(
            x.ClickUntil(QUICK_LOAD_X, ROW_Y, [](const Frame& frame) { return !StoryChoiceShown(frame); }));
        x.WatchEveryFrame(false);
        ASSERT_TRUE(x.WaitFor(StoryChoiceShown)) << x.Account();
    }
    const auto backlog = OpenTheBacklog(x);
    ASSERT_TRUE(backlog) << x.Account();
    x.Keep(*backlog, "choice_reloaded_backlog");
    EXPECT_GT(WhiteIn(*backlog, 184, 2 * ROW_HEIGHT + 178, 1352, 2 * ROW_HEIGHT + 344), 200) << "no line";
    EXPECT_FALSE(RowShown(*backlog, 1)) << "the line recorded again at a load";
    x.Close();
}

} // namespace
