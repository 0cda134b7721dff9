// A save made through the side menu at the choice after the story's messages, played headless by
// the built game: the pointer at the right edge, Save, the new-save row, a note typed and its save
// button; the save screen then shows the slot's thumbnail of the scene without the window: none of
// the choices' plates, the story's line, the window or the side menu, only the scene's black
// ground (build/demo_story_choice_saved.png).

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "DemoPlayer.h"
#include "DemoRun.h"
#include "screens/system/SaveLoadLayout.h"
#include "script/save/SaveThumbnail.h"
#include "sheetgen/ChoiceSheet.h"
#include "sheetgen/SaveLoadSheets.h"
#include "sheetgen/SheetGenerator.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace saveload_layout;
using Frame = DemoPlayer::Frame;

bool SideMenuIn(const Frame& frame)
{
    return FrameCellAt(frame, 1520 + 3, 1000) == tools::SIDE_MENU_SHEET_PANEL &&
           FrameCellAt(frame, 1620 + 3, 152 + 3) == 0xF01u;
}

bool SaveScreen(const Frame& frame)
{
    return FrameCellAt(frame, 10, 1070) == tools::SAVELOAD_CELL_BACKGROUND;
}

bool NoteShown(const Frame& frame)
{
    return FrameCellAt(frame, 530, 400) == tools::DIALOG_SHEET_NOTE_FRAME;
}

// The note with the typed comment on its text line from (727, 494).
bool NoteWithComment(const Frame& frame)
{
    return NoteShown(frame) && WhiteIn(frame, 740, 494, 810, 522) > 150;
}

// Pixels of the thumbnail at (x0, y0) that show one of the sheet's cells, counted in its own
// pixels from (left, top) to (right, bottom) of the 1920 x 1080 screen it was made from.
int CellPixelsIn(const Frame& frame, int x0, int y0, const std::function<bool(uint32_t)>& cell, int left,
                 int top, int right, int bottom)
{
    int count = 0;
    for (int y = top / 10; y < bottom / 10; ++y)
        for (int x = left / 10; x < right / 10; ++x) {
            const std::optional<uint32_t> id = FrameCellAt(frame, x0 + x, y0 + y);
            count += id.has_value() && cell(*id);
        }
    return count;
}

// Pixels inside a rectangle whose smallest channel (light: the story's white words scaled down to
// grey over the black ground) or largest channel (not the black ground) is at least `least`.
int ChannelsIn(const Frame& frame, int x0, int y0, int x1, int y1, bool smallest, uint32_t least)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t pixel =
                frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + x];
            const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            count += (smallest ? std::min({r, g, b}) : std::max({r, g, b})) >= least;
        }
    return count;
}

TEST(DemoChoiceSaveTest, ASaveFromTheSideMenuAtTheChoiceTakesItsThumbnailWithoutTheWindow)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    StartAtTheStorysChoice(home);
    HeadlessDemoPlayer x(home);
    x.StartGame();
    const auto choice = x.ClickThroughTo(StoryChoiceShown);
    ASSERT_TRUE(choice) << "no choice after the story's messages\n" << x.Output();
    const int line = StoryTextIn(*choice, 0, 19, STORY_LINE_Y);
    ASSERT_GT(line, 200) << "no line under the choice";

    ASSERT_TRUE(x.ActUntil([&x] { x.Move(1900, 500); }, SideMenuIn)) << "no side menu\n" << x.Output();
    ASSERT_TRUE(x.ClickRestedUntil(1720, 196, SaveScreen)) << "no save screen\n" << x.Output();
    ASSERT_TRUE(x.ClickRestedUntil(800, LIST_Y + 60, NoteShown)) << "no note\n" << x.Output();
    x.Type("選択");
    ASSERT_TRUE(x.WaitFor(NoteWithComment)) << "no comment in the note\n" << x.Output();
    // The note's save button; the new save takes the row under the new-save row.
    const int row_y = LIST_Y + ROW_HEIGHT;
    const auto saved = x.ClickRestedUntil(829, 581, [row_y](const Frame& frame) {
        const std::optional<uint32_t> row = FrameCellAt(frame, LIST_X + 4, row_y + ROW_HEIGHT / 2);
        return SaveScreen(frame) && !NoteShown(frame) && row.has_value() &&
               *row >= tools::SAVELOAD_CELL_ROW + 3 && *row < tools::SAVELOAD_CELL_ROW + 9;
    });
    ASSERT_TRUE(saved) << "no saved slot\n" << x.Output();
    x.Keep(*saved, "choice_saved");

    // The thumbnail, a tenth of the screen, is the scene without the window: the plates where the
    // choice stood, the line's words under them (grey once scaled down), the side menu with its
    // tab are gone, and the scene's black ground shows through and through.
    const int x0 = LIST_X + THUMB_X, y0 = row_y + THUMB_Y;
    const auto plate = [](uint32_t id) { return id == tools::CHOICE_CELL_MIDDLE; };
    EXPECT_EQ(CellPixelsIn(*saved, x0, y0, plate, 0, 0, 1920, 1080), 0) << "the choice in the thumbnail";
    EXPECT_EQ(ChannelsIn(*saved, x0 + 44, y0 + STORY_LINE_Y / 10, x0 + 140, y0 + (STORY_LINE_Y + 60) / 10,
                         true, 64),
              0)
        << "the line in the thumbnail";
    const auto menu = [](uint32_t id) {
        return id == tools::SIDE_MENU_SHEET_PANEL || (id & ~0xFFu) == 0xF00u;
    };
    EXPECT_EQ(CellPixelsIn(*saved, x0, y0, menu, 1520, 0, 1920, 1080), 0) << "the side menu in the thumbnail";
    EXPECT_EQ(ChannelsIn(*saved, x0, y0, x0 + THUMBNAIL_WIDTH, y0 + THUMBNAIL_HEIGHT, false, 16), 0)
        << "the thumbnail is not the black ground alone";
    x.Close();
}

} // namespace
