// The choice after the story's messages, quick saved and quick loaded three times, played headless by
// the built game: each load brings the choice back over the story's last line, the same white text in
// the window as the first time (build/demo_story_choice_quick_loaded.png), and the loads add no auto save
// to the one the choice made when it was first reached.

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "DemoPlayer.h"
#include "DemoRun.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Frame = DemoPlayer::Frame;

// The message window's quick save and quick load buttons.
constexpr int QUICK_SAVE_X = 1540, QUICK_LOAD_X = 1620, ROW_Y = 1033;

TEST(DemoChoiceQuickLoadTest, AQuickLoadAtTheChoiceBringsItsLineBackAndNoSecondAutoSave)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    const fs::path save = home.Path() / "vesk/demo/Save";
    StartAtTheStorysChoice(home);
    HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Asked);
    x.SetClockRate(4);
    x.StartGame();
    const auto reached = x.ClickThroughTo(StoryChoiceShown);
    ASSERT_TRUE(reached) << "no choice after the story's messages\n" << x.Account();
    // The story's last line, onto a second line.
    const int white =
        StoryTextIn(*reached, 0, 19, STORY_LINE_Y) + StoryTextIn(*reached, 0, 19, STORY_LINE_Y + 60);
    ASSERT_GT(StoryTextIn(*reached, 0, 3, STORY_LINE_Y + 60), 50)
        << "no line under the choice when it is reached";
    ASSERT_TRUE(x.WaitFor([&](const Frame&) { return fs::exists(save / "FLAG101"); })) << "no auto save";

    ASSERT_TRUE(x.ClickUntil(QUICK_SAVE_X, ROW_Y, [&](const Frame&) { return fs::exists(save / "FLAG201"); }))
        << "no quick save at the choice";
    for (int load = 1; load <= 3; ++load) {
        // Every frame looked at from the click: the load takes the choice down before it comes back.
        x.WatchEveryFrame(true);
        ASSERT_TRUE(
            x.ClickUntil(QUICK_LOAD_X, ROW_Y, [](const Frame& frame) { return !StoryChoiceShown(frame); }))
            << "load " << load << " left the choice up";
        x.WatchEveryFrame(false);
        const auto back = x.WaitFor(StoryChoiceShown);
        ASSERT_TRUE(back) << "load " << load << " brought no choice back\n" << x.Account();
        if (load == 1)
            x.Keep(*back, "choice_quick_loaded");
        EXPECT_LE(StoryTextDiffering(*back, *reached), white / 100)
            << "load " << load << ": the window under the choice does not show the line it stood over";
    }
    x.Close();
    EXPECT_EQ(x.ExitStatus(), 0) << x.Output();
    EXPECT_TRUE(fs::exists(save / "FLAG101"));
    EXPECT_FALSE(fs::exists(save / "FLAG102")) << "a quick load back to the choice made another auto save";
}

} // namespace
