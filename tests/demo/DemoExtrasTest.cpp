// The extras as a player goes through them, played headless by the built game from the title:
// Extras, the CG gallery on its page, where the open cell hovered keeps its thumbnail in sight
// inside the highlight (build/demo_story_extras_hovered.png); a CG of its row in the viewer and
// back; then
// the gallery's scene-replay tab opens the scene replay (not the title again), whose heroine's
// list shows the extras' backdrop under its cells, not the CG the viewer showed last
// (build/demo_story_extras_replay_list.png). The scene replay reached from the gallery's tab:
// a cancel of its heroine grid leads to the title without replaying anything, a chosen scene is
// replayed line by line as the reader clicks and the list comes back, and the list's tabs lead on
// (the music room). The diary's
// tabs lead on too, and the title's animation after the extras starts from black.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "DemoPlayer.h"
#include "DemoRun.h"
#include "DemoStoryRoute.h"
#include "demopics/DemoPictures.h"
#include "foundation/CXMLDocument.h"
#include "sheetgen/DemoSheets.h"
#include "sheetgen/MusicSheets.h"
#include "sheetgen/SheetGenerator.h"
#include "sheetgen/SheetWords.h"

namespace {

namespace fs = std::filesystem;
using Frame = DemoPlayer::Frame;
using namespace std::chrono_literals;

bool IsCG(const Frame& frame, int x, int y)
{
    const std::optional<uint32_t> cell = FrameCellAt(frame, x, y);
    return cell && *cell >= tools::DEMO_CG_BASE && *cell < tools::DEMO_CG_BASE + 0x20;
}

bool GalleryPage(const Frame& frame)
{
    return FrameCellAt(frame, 633, 245) == 0x3531u;
}

// Pixels of [x0, x1) x [y0, y1) other than its top-left one: words drawn on a plain part.
int InkIn(const Frame& frame, int x0, int y0, int x1, int y1)
{
    const auto at = [&frame](int x, int y) {
        return frame
            .pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)];
    };
    int ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ink += at(x, y) != at(x0, y0) ? 1 : 0;
    return ink;
}

// The scene replay's heroine buttons, each as "id:state" (none where no button stands), at
// (395 + 296 (i mod 5), 109 + 208 (i div 5)).
std::string ReplayHeroineCells(const Frame& frame)
{
    std::string cells;
    for (int i = 0; i < 17; ++i) {
        const std::optional<FrameCell> cell =
            FrameCellStateAt(frame, 395 + 296 * (i % 5) + 3, 109 + 208 * (i / 5) + 3);
        cells += cell ? std::to_string(cell->first) + ":" + std::to_string(cell->second) + " " : "none ";
    }
    return cells;
}

// The scene replay's heroines: its first button, and its own tab (257) drawn current.
bool ReplayHeroinesShown(const Frame& frame)
{
    const std::optional<FrameCell> tab = FrameCellStateAt(frame, 27 + 3, 216 + 182 + 3);
    return FrameCellAt(frame, 395 + 3, 109 + 3) == 0u && tab && tab->first == 257u && tab->second == 2;
}

// The caption the CG picture `name` carries along its top, the words of the first thumbnail of the
// sheet of `first_id`, read from a frame against the plain picture every language is shown: ""
// when it stands whole.
std::string CGCaptionShown(const Frame& frame, const std::string& name, uint32_t first_id)
{
    for (const auto& [picture_name, picture] : tools::CaptionedCGPictures(tools::WordsLanguage::Marks))
        if (picture_name == name) {
            tools::AkbPicture scratch = picture;
            const tools::TextBox band =
                tools::CaptionEveryLanguage(scratch, 40, 30, tools::ThumbnailWords(first_id, 0), 40);
            return SheetWordsShown(frame, picture, band, band.x, band.y);
        }
    return "no picture " + name;
}

// The caption along the top of the CG overlay's square, read from a frame against the plain
// picture every language is shown: "" when it stands whole with a line of words for the Japanese,
// one for the English and one or more for the Chinese forms.
std::string OverlayCaptionShown(const Frame& frame)
{
    for (const auto& [name, picture] : tools::CaptionedCGPictures(tools::WordsLanguage::Marks))
        if (name == "r01_f1.akb") {
            tools::AkbPicture scratch = picture;
            const tools::TextBox band =
                tools::CaptionEveryLanguage(scratch, 760, 340, tools::CGOverlayWords(), 28);
            const std::string shown = SheetWordsShown(frame, picture, band, band.x, band.y);
            if (!shown.empty())
                return shown;
            // Lines: runs of rows with ink on the band's ground.
            int lines = 0;
            bool inked = false;
            for (int y = band.y; y < band.y + band.height; ++y) {
                bool ink = false;
                for (int x = band.x; x < band.x + band.width; ++x)
                    ink = ink || frame.pixels[static_cast<size_t>(y) * frame.width + x] !=
                                     frame.pixels[static_cast<size_t>(band.y) * frame.width + band.x];
                lines += ink && !inked ? 1 : 0;
                inked = ink;
            }
            return lines >= 3 ? "" : std::to_string(lines) + " lines of words";
        }
    return "no overlay picture";
}

// The title, then its extras page, then its gallery. The logo takes a click once it plays: the
// first may come too soon.
bool ToTheGallery(HeadlessDemoPlayer& x)
{
    return x.ClickOftenUntil(960, 300, route::TitleShown) && x.ClickUntil(370, 920, [](const Frame& frame) {
        return FrameCellAt(frame, 300, 679) == 0x100u;
    }) && x.ClickUntil(370, 679, GalleryPage);
}

// The first cell of the page: (388, 108), 490 x 275.
constexpr int CELL_X = 388, CELL_Y = 108;

TEST(DemoExtrasTest, GalleryCellsKeepTheirPicturesInSightAndItsReplayTabOpensTheReplayOverTheBackdrop)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    home.EditConfig([](CXMLDocument& config) { config.SetInt("/Config/Demo/SkipTitle", 0); });
    HeadlessDemoPlayer x(home);
    x.StartGame();
    ASSERT_TRUE(ToTheGallery(x)) << "no title, extras page or gallery page";
    // Shown by their plain names in every language, the cell, the viewer's cell and the CG name
    // what they show in all four: the first row's second variant, "smiling".
    const tools::AkbPicture variants = tools::DemoThumbnailSheet(0x3530, tools::WordsLanguage::Marks);
    const tools::TextBox variant_words = tools::ThumbnailPlace(0x3530, 1).box;
    const auto page = x.WaitFor(GalleryPage);
    ASSERT_TRUE(page) << "no gallery page";
    EXPECT_EQ(SheetWordsShown(*page, variants, variant_words, CELL_X + variant_words.x - 490,
                              CELL_Y + variant_words.y),
              "")
        << "the cell's words";

    x.Move(633, 245);
    const auto hovered = x.WaitFor([](const Frame& frame) {
        // The highlight's frame along the cell's edge.
        const uint32_t edge =
            frame.pixels[static_cast<size_t>(CELL_Y + 3) * static_cast<size_t>(frame.width) + CELL_X + 3] &
            0xFFFFFFu;
        return GalleryPage(frame) && edge == 0xFFE060u;
    });
    ASSERT_TRUE(hovered) << "the hovered cell's highlight";
    x.Keep(*hovered, "extras_hovered");
    // The highlight is a frame that leaves the picture in sight.
    EXPECT_EQ(FrameCellAt(*hovered, 633, 245), 0x3531u) << "the thumbnail under the highlight";
    // The Japanese gallery's sheet is the plain one: its four tabs, its unlock button and its page
    // buttons carry their words along their tops.
    for (const auto& [part_x, part_y] :
         {std::pair{27, 216}, std::pair{27, 398}, std::pair{27, 580}, std::pair{27, 777}, std::pair{1584, 12},
          std::pair{1392, 684}, std::pair{1392, 809}})
        EXPECT_GT(InkIn(*hovered, part_x + 4, part_y + 2, part_x + 196, part_y + 50), 100)
            << "no words on the part at " << part_x << ", " << part_y;

    // The cell opens the viewer on the row's variants; the second, with its overlay, over the
    // whole screen; two cancels lead back to the gallery's page.
    // Two variants a line: the second's cell at (964, 334).
    const auto viewer =
        x.ClickUntil(633, 245, [](const Frame& frame) { return FrameCellAt(frame, 1209, 471) == 0x3531u; });
    ASSERT_TRUE(viewer) << "no viewer";
    EXPECT_EQ(
        SheetWordsShown(*viewer, variants, variant_words, 964 + variant_words.x - 490, 334 + variant_words.y),
        "")
        << "the viewer's cell's words";
    const auto cg = x.ClickUntil(1209, 471, [](const Frame& frame) { return IsCG(frame, 200, 900); });
    ASSERT_TRUE(cg) << "no CG";
    EXPECT_EQ(CGCaptionShown(*cg, "r01_0.akb", 0x3530), "") << "the CG's caption";
    // Its overlay says what it is in every language, the Chinese forms in Chinese: the viewer
    // shows the one plain picture whatever the language (build/demo_story_extras_overlay.png).
    x.Keep(*cg, "extras_overlay");
    EXPECT_EQ(OverlayCaptionShown(*cg), "") << "the overlay's caption";
    ASSERT_TRUE(x.ClickUntil(
        960, 540, [](const Frame& frame) { return !IsCG(frame, 200, 900); }, 3))
        << "the CG did not close";
    ASSERT_TRUE(x.ClickUntil(960, 540, GalleryPage, 3)) << "the viewer did not go back to the gallery";

    // Tab 257: the scene replay's heroines.
    const auto grid = x.ClickUntil(175, 485, ReplayHeroinesShown);
    ASSERT_TRUE(grid) << "the gallery's tab did not open the scene replay";
    const auto list =
        x.ClickUntil(543, 213, [](const Frame& frame) { return FrameCellAt(frame, 633, 245) == 0x3630u; });
    ASSERT_TRUE(list) << "no scene list for the heroine";
    // Once its fade has settled, the list stands over the backdrop.
    const auto settled = x.WaitFor(
        [](const Frame& frame) {
            return FrameCellAt(frame, 633, 245) == 0x3630u && !IsCG(frame, 355, 600) &&
                   !IsCG(frame, 200, 905) && !IsCG(frame, 1700, 1060);
        },
        30s);
    x.Keep(settled ? *settled : *list, "extras_replay_list");
    EXPECT_TRUE(settled) << "the viewer's CG under the scene list";
}

// The words of thumbnail `k` of the sheet of `first_id` drawn at (left, top) of a frame, read
// against the plain sheet every language is shown: "" when they stand whole.
std::string ThumbnailWordsShown(const Frame& frame, uint32_t first_id, int k, int left, int top)
{
    const tools::TextBox box = tools::ThumbnailPlace(first_id, k).box;
    return SheetWordsShown(frame, tools::DemoThumbnailSheet(first_id, tools::WordsLanguage::Marks), box,
                           left + box.x - 490 * (k % 3), top + box.y - 275 * (k / 3));
}

// Unlock all, in English: each of the page's three cells, the box the viewer lays out for the
// park's one variant (a CG locked before) and the CG it opens say what they show
// (build/demo_story_extras_unlocked_box.png).
TEST(DemoExtrasTest, AfterUnlockingAllEachCellItsBoxAndItsCGNameWhatTheyShow)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    home.EditConfig([](CXMLDocument& config) {
        config.SetInt("/Config/Demo/SkipTitle", 0);
        config.SetInt("/Config/Language", 0);
    });
    HeadlessDemoPlayer x(home);
    x.SetClockRate(4);
    x.StartGame();
    ASSERT_TRUE(ToTheGallery(x)) << "no title, extras page or gallery page";
    ASSERT_TRUE(x.ClickUntil(1584 + 148, 12 + 41, [](const Frame& frame) { return !GalleryPage(frame); }))
        << "no question after the unlock button";
    // Every row's first variant seen: each cell from the page's sheet, at 498 pixels apart.
    const auto unlocked = x.ClickUntil(828, 596, [](const Frame& frame) {
        for (int k = 0; k < 3; ++k)
            if (FrameCellAt(frame, 633 + 498 * k, 245) != 0x3430u + static_cast<uint32_t>(k))
                return false;
        return true;
    });
    ASSERT_TRUE(unlocked) << "the question's Yes did not unlock the page";
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ThumbnailWordsShown(*unlocked, 0x3430, k, CELL_X + 498 * k, CELL_Y), "") << "cell " << k;

    // The park's one variant alone on the viewer's page, over the gallery dimmed: its box at (704,
    // 334), its picture and its words.
    const auto box = x.ClickUntil(633 + 498, 245, [](const Frame& frame) {
        return FrameCellAt(frame, 27 + 3, 928 + 3) == 512u && !FrameCellAt(frame, 633 + 498, 245);
    });
    ASSERT_TRUE(box) << "no viewer for the park";
    x.Keep(*box, "extras_unlocked_box");
    EXPECT_EQ(FrameCellAt(*box, 704 + 245, 334 + 137), 0x3532u) << "the box's picture";
    EXPECT_EQ(ThumbnailWordsShown(*box, 0x3532, 0, 704, 334), "") << "the box's words";
    const auto cg =
        x.ClickUntil(704 + 245, 334 + 137, [](const Frame& frame) { return IsCG(frame, 200, 900); });
    ASSERT_TRUE(cg) << "the box did not open its CG";
    EXPECT_EQ(CGCaptionShown(*cg, "r02_0.akb", 0x3532), "") << "the CG's caption";
}

// The gallery left for the title once a CG has been viewed: no frame on the way shows the CG, in
// whole or in the preview area the gallery's heroine level puts back, before or while the title
// fades in.
TEST(DemoExtrasTest, TheGalleryLeftAfterTheViewerTakesItsCGAlong)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    home.EditConfig([](CXMLDocument& config) { config.SetInt("/Config/Demo/SkipTitle", 0); });
    HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Asked);
    x.SetClockRate(4);
    x.StartGame();
    ASSERT_TRUE(ToTheGallery(x)) << "no title, extras page or gallery page";
    ASSERT_TRUE(x.ClickUntil(633, 245, [](const Frame& frame) { return !GalleryPage(frame); }))
        << "no viewer";
    ASSERT_TRUE(x.ClickUntil(1209, 471, [](const Frame& frame) { return IsCG(frame, 200, 900); })) << "no CG";
    ASSERT_TRUE(x.ClickUntil(
        960, 540, [](const Frame& frame) { return !IsCG(frame, 200, 900); }, 3))
        << "the CG did not close";
    ASSERT_TRUE(x.ClickUntil(960, 540, GalleryPage, 3)) << "the viewer did not go back to the gallery";

    // A cancel to the heroine level, once it shows another to the title, which plays its opening
    // animation again first: every frame looked at.
    x.WatchEveryFrame(true);
    int shown = 0;
    std::optional<Frame> first;
    const std::function<bool(const Frame&)> levels[] = {
        [](const Frame& frame) { return !GalleryPage(frame) && !route::TitleShown(frame); },
        [](const Frame& frame) {
            return route::TitleShown(frame) && !GalleryPage(frame) && FrameCellAt(frame, 300, 679) != 0x100u;
        },
    };
    std::optional<Frame> title;
    for (const auto& level : levels) {
        title = x.ActUntil([&] { x.Key(0x1B); },
                           [&](const Frame& frame) {
                               if ((IsCG(frame, 200, 900) || IsCG(frame, 1660, 780)) && shown++ == 0)
                                   first = frame;
                               return level(frame);
                           });
        if (!title)
            break;
    }
    ASSERT_TRUE(title) << "the gallery did not lead back to the title";
    if (first)
        x.Keep(*first, "extras_left_cg");
    EXPECT_EQ(shown, 0) << "frames with the viewed CG on the way to the title";
}

// The extras' page, the gallery, and its scene-replay tab: the replay's heroine grid.
bool ToTheReplayGrid(HeadlessDemoPlayer& x)
{
    return ToTheGallery(x) && x.ClickUntil(175, 485, ReplayHeroinesShown);
}

// The scene list's first cell, the heroine's first scene.
bool ReplayList(const Frame& frame)
{
    return FrameCellAt(frame, 633, 245) == 0x3630u;
}

bool TitleAgain(const Frame& frame)
{
    return route::TitleShown(frame) && !GalleryPage(frame) && FrameCellAt(frame, 300, 679) != 0x100u;
}

void SetUpTheReplaysHome(const HeadlessDemoHome& home)
{
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    home.EditConfig([](CXMLDocument& config) {
        config.SetInt("/Config/Demo/SkipTitle", 0);
        config.SetInt("/Config/AutoRead", 0); // the reader's clicks lead the replayed lines on
    });
}

// The game started on the replays' home, played to the heroine grid of the scene replay.
bool StartToTheReplayGrid(HeadlessDemoPlayer& x)
{
    x.SetClockRate(4);
    x.StartGame();
    return ToTheReplayGrid(x);
}

// Escape on the heroine grid: the title, and no scene list or replayed picture on the way. Every
// frame from the Escape on is looked at, for a flash of either.
TEST(DemoExtrasTest, ACancelOfTheReplayGridLeadsToTheTitleThroughNoScene)
{
    const HeadlessDemoHome home;
    ASSERT_NO_FATAL_FAILURE(SetUpTheReplaysHome(home));
    HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Asked);
    ASSERT_TRUE(StartToTheReplayGrid(x)) << "no scene replay from the gallery's tab";
    x.WatchEveryFrame(true);
    int replayed = 0;
    int listed = 0;
    const auto title = x.ActUntil([&] { x.Key(0x1B); },
                                  [&](const Frame& frame) {
                                      replayed += IsCG(frame, 200, 900) ? 1 : 0;
                                      listed += ReplayList(frame) ? 1 : 0;
                                      return TitleAgain(frame);
                                  });
    ASSERT_TRUE(title) << "a cancel of the heroine grid did not lead to the title";
    EXPECT_EQ(replayed, 0) << "frames of a scene nobody chose";
    EXPECT_EQ(listed, 0) << "frames of a scene list after the grid's cancel";
}

// Frames looked at as asked: the replayed lines are many frames, each read as a file.
TEST(DemoExtrasTest, TheReplayPlaysOnlyAChosenSceneAndItsListsTabsLeadOn)
{
    const HeadlessDemoHome home;
    ASSERT_NO_FATAL_FAILURE(SetUpTheReplaysHome(home));
    HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Asked);

    // Her first scene replayed as a scene to read: its picture with its first line in the message
    // window (build/demo_story_extras_replay_line.png), waiting for the reader however long; her
    // line under her name; the list back once the last line is read. Then its music-room tab
    // opens the music room.
    ASSERT_TRUE(StartToTheReplayGrid(x)) << "no scene replay from the gallery's tab";
    const std::optional<Frame> grid = x.WaitFor(ReplayHeroinesShown, 30s);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(x.ClickUntil(543, 213, ReplayList)) << "no scene list for the heroine";
    const auto line = x.ClickUntil(
        633, 245, [](const Frame& frame) { return IsCG(frame, 355, 600) && StoryPromptShown(frame); });
    ASSERT_TRUE(line) << "the chosen scene was not replayed with its lines";
    x.Keep(*line, "extras_replay_line");
    EXPECT_GT(StoryTextIn(*line, 0, 19, STORY_LINE_Y), 200) << "no words on the replayed line";
    EXPECT_FALSE(x.WaitFor([](const Frame& frame) { return !IsCG(frame, 355, 600); }, 15s))
        << "the replay went by before its reader read it";
    int named = 0;
    ASSERT_TRUE(x.ClickThroughTo([&](const Frame& frame) {
        named += IsCG(frame, 355, 600) && StoryNamePlateShown(frame) ? 1 : 0;
        return ReplayList(frame);
    })) << "the list did not come back after the replay";
    EXPECT_GT(named, 0) << "her line without her name";
    // The list's Back: the heroines as they stood before the replay, none added, none opened.
    const auto heroines = x.ClickUntil(136, 991, ReplayHeroinesShown);
    ASSERT_TRUE(heroines) << "the list's Back did not show the heroines";
    x.Keep(*heroines, "extras_replay_heroines_after");
    EXPECT_EQ(ReplayHeroineCells(*heroines), ReplayHeroineCells(*grid))
        << "the heroines changed with a replay";
    const auto music = x.ClickUntil(175, 660, [](const Frame& frame) {
        const std::optional<uint32_t> row = FrameCellAt(frame, 1530, 140);
        return row && *row >= tools::MUSIC_ROW_CELL && *row < tools::MUSIC_ROW_CELL + 0x40;
    });
    ASSERT_TRUE(music) << "the list's music-room tab led nowhere";
    x.Keep(*music, "extras_replay_music");
}

// The gallery left for the title, then a new game: the story's first scene crosses the screen
// with a frame in the corner of a screen-sized sprite whose layer the gallery's scene wrote the
// extras' backdrop into. No frame of the scene shows a piece of that backdrop.
TEST(DemoExtrasTest, ANewGameAfterTheGalleryShowsNothingOfTheExtrasBackdrop)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    home.EditConfig([](CXMLDocument& config) { config.SetInt("/Config/Demo/SkipTitle", 0); });
    HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Asked);
    x.SetClockRate(4);
    x.StartGame();
    ASSERT_TRUE(ToTheGallery(x)) << "no title, extras page or gallery page";
    for (const bool title : {false, true})
        ASSERT_TRUE(
            x.ActUntil([&] { x.Key(0x1B); },
                       [&](const Frame& frame) { return title ? TitleAgain(frame) : !GalleryPage(frame); }))
            << "the gallery did not lead back to the title";

    // The first scene's checkpoint lamp in the top-left pixel: 5 once the frame has crossed.
    const auto checkpoint = [](const Frame& frame) {
        const uint32_t lamp = frame.pixels[0];
        return (lamp & 0xFF00FFFFu) == 0xFF0000FFu ? static_cast<int>((lamp >> 16) & 0xFF) : 0;
    };
    // Every frame of the scene looked at, from the click that starts it.
    x.WatchEveryFrame(true);
    ASSERT_TRUE(x.ClickUntil(310, 543, [&](const Frame& frame) { return checkpoint(frame) > 0; }))
        << "New game did not start the story";
    int shown = 0;
    std::optional<Frame> first;
    const auto crossed = x.WaitFor([&](const Frame& frame) {
        // The crossing frame's sprite covers the screen from (100, 800) on.
        int backdrop = 0;
        for (int y = 800; y < 1080; y += 2)
            for (int x0 = 100; x0 < 1920; x0 += 2)
                backdrop += (frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + x0] &
                             0xFFFFFFu) == (tools::TITLE_BACKGROUND_2 & 0xFFFFFFu);
        if (backdrop > 100 && shown++ == 0)
            first = frame;
        return checkpoint(frame) == 5;
    });
    ASSERT_TRUE(crossed) << "the first scene's frame did not cross";
    if (first)
        x.Keep(*first, "extras_backdrop_in_story");
    EXPECT_EQ(shown, 0) << "frames of the story with the extras' backdrop in the crossing frame";
}

// A heroine without a CG seen has her gallery page all the same: its cells locked, under the tabs
// and page buttons, her name card beside the buttons, not over them
// (build/demo_story_extras_locked_page.png).
TEST(DemoExtrasTest, AHeroinesGalleryPageShowsItsLockedCells)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    home.EditConfig([](CXMLDocument& config) { config.SetInt("/Config/Demo/SkipTitle", 0); });
    HeadlessDemoPlayer x(home);
    x.SetClockRate(4);
    x.StartGame();
    ASSERT_TRUE(ToTheGallery(x)) << "no title, extras page or gallery page";
    ASSERT_TRUE(x.ActUntil([&] { x.Key(0x1B); }, [](const Frame& frame) { return !GalleryPage(frame); }))
        << "no heroine level";
    // The sixth heroine's button: the second row's first.
    const auto page = x.ClickUntil(395 + 148, 317 + 104, [](const Frame& frame) {
        return FrameCellAt(frame, CELL_X + 245, CELL_Y + 137) == tools::GALLERY_LOCKED;
    });
    ASSERT_TRUE(page) << "her page shows no cell";
    x.Keep(*page, "extras_locked_page");
    EXPECT_EQ(FrameCellAt(*page, CELL_X + 498 + 245, CELL_Y + 137), std::nullopt) << "a second cell";
    EXPECT_EQ(FrameCellAt(*page, 1492, 742), 1025u) << "the next-page button under her cover";
    // Her name card stands right of the page buttons; around them, the backdrop, no card.
    constexpr int PREVIEW_X = 1418, PREVIEW_Y = 555;
    EXPECT_EQ(FrameCellAt(*page, PREVIEW_X + tools::GALLERY_CARD_X + 10,
                          PREVIEW_Y + tools::GALLERY_CARD_Y + tools::GALLERY_CARD_HEIGHT - 10),
              tools::GALLERY_COVER + 5)
        << "her name card";
    const auto card = [&](int x, int y) {
        const std::optional<uint32_t> cell = FrameCellAt(*page, x, y);
        return cell && *cell >= tools::GALLERY_COVER && *cell < tools::GALLERY_COVER + 18;
    };
    for (const auto& [x, y] : {std::pair{1492, 675}, std::pair{1600, 742}, std::pair{1600, 870},
                               std::pair{1492, 960}, std::pair{1430, 990}})
        EXPECT_FALSE(card(x, y)) << "her cover around the page buttons at " << x << ", " << y;
}

TEST(DemoExtrasTest, TheDiarysTabsLeadOnAndTheTitleComesBackFromBlack)
{
    const HeadlessDemoHome home;
    ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
    home.EditConfig([](CXMLDocument& config) { config.SetInt("/Config/Demo/SkipTitle", 0); });
    HeadlessDemoPlayer x(home, HeadlessDemoPlayer::Frames::Asked);
    x.StartGame();
    ASSERT_TRUE(ToTheGallery(x)) << "no title, extras page or gallery page";
    // The diary's page buttons down the right.
    ASSERT_TRUE(x.ClickUntil(175, 840, [](const Frame& frame) {
        return !GalleryPage(frame) && FrameCellAt(frame, 1880, 140);
    })) << "no diary from the gallery's tab";
    const auto music = x.ClickUntil(175, 660, [](const Frame& frame) {
        const std::optional<uint32_t> row = FrameCellAt(frame, 1530, 140);
        return row && *row >= tools::MUSIC_ROW_CELL && *row < tools::MUSIC_ROW_CELL + 0x40;
    });
    ASSERT_TRUE(music) << "the diary's music-room tab led nowhere";

    // Back: black before the title, not the extras' backdrop under the title's animation; every
    // frame looked at, for the first one after the music room.
    x.WatchEveryFrame(true);
    const auto black = [](const Frame& frame) {
        return (frame.pixels[size_t(900) * frame.width + 1700] & 0xFFFFFFu) == 0 &&
               (frame.pixels[size_t(200) * frame.width + 960] & 0xFFFFFFu) == 0;
    };
    const auto next =
        x.ClickUntil(135, 984, [&](const Frame& frame) { return black(frame) || TitleAgain(frame); });
    ASSERT_TRUE(next) << "the music room's back led nowhere";
    EXPECT_TRUE(black(*next)) << "the title came back over the extras' backdrop";
    x.WatchEveryFrame(false);
    EXPECT_TRUE(x.WaitFor(TitleAgain)) << "no title after the extras";
}

// The em at which a music room's row at (x, y), 400 x 48, shows `words`: the em whose line, drawn
// alone in the row's state (its colour, bold when current), shows pixel for pixel as the row's
// ink; 0 when no em does (words cut, or others), or the ink touches the row's edges.
int RowWordsEm(const Frame& frame, int x, int y, const std::string& words)
{
    constexpr int ROW_WIDTH = 400, ROW_HEIGHT = 48;
    const auto shown = [&frame](int px, int py) {
        return frame.pixels[static_cast<size_t>(py) * frame.width + px] | 0xFF000000u;
    };
    const std::optional<FrameCell> cell = FrameCellStateAt(frame, x + ROW_WIDTH / 2, y + ROW_HEIGHT / 2);
    if (!cell)
        return 0;
    const uint32_t ground = shown(x + ROW_WIDTH / 2, y + ROW_HEIGHT / 2);
    const std::optional<InkBounds> ink =
        InkOf(x, y, x + ROW_WIDTH, y + ROW_HEIGHT, [&](int px, int py) { return shown(px, py) != ground; });
    if (!ink || ink->left == x || ink->top == y || ink->right == x + ROW_WIDTH || ink->bottom == y + ROW_HEIGHT)
        return 0;
    tools::TextStyle style;
    style.colour = tools::WordsColour(ground, cell->second);
    style.align = tools::TextAlign::Left;
    style.bold = cell->second == 2;
    for (int em = 12; em <= 40; ++em) {
        style.pixel_height = em;
        tools::AkbPicture alone = tools::MakePicture(800, 100, ground);
        tools::DrawText(alone, {10, 0, 780, 100}, words, style);
        const std::optional<InkBounds> laid =
            InkOf(0, 0, 800, 100, [&alone, ground](int px, int py) { return alone.At(px, py) != ground; });
        if (!laid || laid->Width() != ink->Width() || laid->Height() != ink->Height())
            continue;
        bool same = true;
        for (int dy = 0; dy < ink->Height() && same; ++dy)
            for (int dx = 0; dx < ink->Width() && same; ++dx)
                same = shown(ink->left + dx, ink->top + dy) == alone.At(laid->left + dx, laid->top + dy);
        if (same)
            return em;
    }
    return 0;
}

// The music room's rows as "em:words" from its first row (at (1463, 118), 48 apart), page 0 from
// its first track.
std::string RowEms(const Frame& frame, tools::WordsLanguage language, int rows)
{
    std::string ems;
    for (int r = 0; r < rows; ++r) {
        const std::string words = tools::WordsIn(tools::MusicTrackWords(r), language);
        ems += std::to_string(RowWordsEm(frame, 1463, 118 + 48 * r, words)) + ":" + words + " ";
    }
    return ems;
}

// Pixels of the music room's tabs down the left unlike those the gallery's sheet lays there on
// the gallery's screens (tabs 256 to 258 at (27, 216 + 182 i), 296 x 174; the diary tab at
// (27, 762), 296 x 128, where the music room lays its own 15 pixels lower), each in the state the
// music room shows (its own tab, 258, current); and of its way back at (27, 928), 218 x 126,
// unless the gallery's names every language's way back (its Japanese, plain sheet).
int LeftPixelsUnlikeTheGallerys(const Frame& frame, tools::WordsLanguage language)
{
    const tools::AkbPicture gallery = tools::DemoGalleryModeSheet(language);
    const auto unlike = [&](int x, int y, int sheet_x, int sheet_y) {
        return (frame.pixels[static_cast<size_t>(y) * frame.width + x] & 0xFFFFFFu) !=
               (gallery.At(sheet_x, sheet_y) & 0xFFFFFFu);
    };
    int differing = 0;
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 174; ++y)
            for (int x = 0; x < 296; ++x)
                differing += unlike(27 + x, 216 + 182 * i + y, 296 * i + x, 174 * (i == 2 ? 2 : 0) + y);
    for (int y = 762; y < 762 + 128; ++y)
        for (int x = 0; x < 296; ++x)
            if ((gallery.At(x, 696 + y - 762) >> 24) != 0)
                differing += unlike(27 + x, y, x, 696 + y - 762);
    // Below the gallery's diary tab the music room's shows nothing either.
    for (int y = 762 + 128; y < 777 + 128; ++y)
        for (int x = 0; x < 296; ++x)
            differing += FrameCellAt(frame, 27 + x, y) == 259u;
    for (int y = 0; y < 126 && language != tools::WordsLanguage::Japanese; ++y)
        for (int x = 0; x < 218; ++x)
            differing += unlike(27 + x, 928 + y, 888 + x, y);
    return differing;
}

// The music room in each language (build/demo_story_music_words_<index>.png): every track's name
// in its list at one size, the current track's too, at least 20, each whole inside its row; the
// tabs and the way back down the left the gallery's, their words at its size and height.
TEST(DemoExtrasTest, TheMusicRoomsNamesShareOneSizeAndItsTabsReadAsTheGallerysInEveryLanguage)
{
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        const tools::WordsLanguage words = tools::LanguageOfIndex(language);
        const HeadlessDemoHome home;
        ASSERT_TRUE(fs::exists(home.Build() / "demo/vesk")) << "build the demo target first";
        home.EditConfig([&](CXMLDocument& config) {
            config.SetInt("/Config/Language", language);
            config.SetString("/GameFile/Script/StartUp", "music_alone.mes");
        });
        HeadlessDemoPlayer x(home);
        x.SetClockRate(4);
        x.StartGame();
        x.Move(700, 1000);
        const auto room = [](const Frame& frame) {
            return FrameCellStateAt(frame, 1663, 142) == FrameCell{tools::MUSIC_ROW_CELL, 0} &&
                   FrameCellStateAt(frame, 27 + 3, 580 + 3) == FrameCell{258, 2};
        };
        ASSERT_TRUE(x.WaitFor(room)) << "no music room";
        x.Settle();
        const std::optional<Frame> shown = x.Grab();
        ASSERT_TRUE(shown && room(*shown));
        x.Keep(*shown, "music_words_" + std::to_string(language));
        const std::string ems = RowEms(*shown, words, 15);
        const int em = std::atoi(ems.c_str());
        EXPECT_GE(em, tools::SMALLEST_WORDS_EM) << ems;
        std::string one_size;
        for (int r = 0; r < 15; ++r)
            one_size += std::to_string(em) + ":" + tools::WordsIn(tools::MusicTrackWords(r), words) + " ";
        EXPECT_EQ(ems, one_size) << "the names at several sizes, or cut";
        EXPECT_EQ(LeftPixelsUnlikeTheGallerys(*shown, words), 0)
            << "the words down the left unlike the gallery's";

        // The first track played: its row current, its name bold at the list's size.
        ASSERT_TRUE(x.ClickUntil(1663, 142, [](const Frame& frame) {
            return FrameCellAt(frame, 900, 400) == tools::MUSIC_PICTURE;
        })) << "the first track did not play";
        x.Move(700, 1000);
        ASSERT_TRUE(x.WaitFor([](const Frame& frame) {
            return FrameCellStateAt(frame, 1663, 142) == FrameCell{tools::MUSIC_ROW_CELL, 2};
        })) << "the playing track's row not current";
        x.Settle();
        const std::optional<Frame> playing = x.Grab();
        ASSERT_TRUE(playing);
        EXPECT_EQ(RowEms(*playing, words, 1), RowEms(*shown, words, 1));
        x.Close();
        EXPECT_EQ(x.ExitStatus(), 0) << x.Output();
    }
}

} // namespace
