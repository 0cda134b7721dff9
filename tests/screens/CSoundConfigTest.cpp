#include "screens/system/CSoundConfig.h"

#include "screens/system/CConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/CGameWork.h"
#include "app/CVeskDoc.h"
#include "foundation/CLangTextTable.h"
#include "mapwrite/MapTableWriter.h"
#include "movie/CMediaStream.h"
#include "movie/CMoviePlayer.h"
#include "movie/MovieVolumeRecord.h"
#include "platform/d3d/null/NullPresenter.h"
#include "screens/ScreenFixture.h"
#include "sheetgen/SheetGenerator.h"
#include "sound/IWaveManager.h"
#include "sound/SoundChannels.h"
#include "support/ResidentPages.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using Cell = std::pair<uint32_t, int32_t>;

// A channel that records volumes and plays, and plays from PlayFile until stopped.
class TestChannel final : public IWaveManager
{
public:
    void SetVolume(int32_t volume) override { volumes.push_back(volume); }
    void PlayFile(CStringUTF8 name) override
    {
        plays.push_back(name.GetText());
        playing = true;
    }
    bool Stop(bool) override
    {
        ++stops;
        playing = false;
        return true;
    }
    bool IsPlaying() override { return playing; }
    std::vector<int32_t> volumes;
    std::vector<std::string> plays;
    int stops = 0;
    bool playing = false;
};

std::vector<tools::ArchiveEntry> SoundPictures()
{
    const auto sheet = tools::EncodeAkb(
        tools::BuildSheet(tools::CONFIG_SHEET_WIDTH, tools::CONFIG_SHEET_HEIGHT, tools::ConfigSheetCells()),
        {});
    const auto cover = tools::EncodeAkb(tools::MakePicture(SOUND_PANEL_WIDTH, SOUND_PANEL_HEIGHT, 0), {});
    return {{"SYSTEMSOUND_P.AKB", sheet},
            {"SOUND_COVER.AKB", cover},
            {"SOUND_COVER_EN.AKB", cover},
            {"SOUND_BG.AKB",
             tools::EncodeAkb(
                 tools::BuildSheet(1920, 1080, {{0, 0, 1920, 1080, tools::CONFIG_SHEET_BACKGROUND, 0, ""}}),
                 {})}};
}

class CSoundConfigThreadTest : public ScreenFixture
{
protected:
    CSoundConfigThreadTest()
        : ScreenFixture({{"CONFIG01.AREA", tools::BuildAreaFile(tools::SoundConfigAreas())},
                         {"CONFIG00.AREA", tools::BuildAreaFile(tools::ConfigAreas())}},
                        SoundPictures())
    {
        auto& lists = GetGameSoundChannels();
        for (size_t kind : {SOUND_GROUP_MUSIC, SOUND_GROUP_VOICE}) {
            lists[kind].clear();
            for (int i = 0; i < 2; ++i) {
                auto channel = std::make_unique<TestChannel>();
                (kind == SOUND_GROUP_MUSIC ? m_music : m_voice).push_back(channel.get());
                lists[kind].push_back(std::move(channel));
            }
        }
        EXPECT_EQ(m_sound.CreateParts(), 1);
    }

    int32_t LastVolume(TestChannel* channel)
    {
        return channel->volumes.empty() ? 1 : channel->volumes.back();
    }

    int32_t RunPage(std::function<void(int)> step) { return RunScreen(m_sound, std::move(step)); }

    int32_t RunScreen(ISelect& screen, std::function<void(int)> step)
    {
        m_escape_at = -10;
        OnPump([&](int pump) {
            step(pump);
            if (pump == 400)
                m_escape_at = pump;
            if (pump == m_escape_at)
                m_keyboard.down = {1};
            if (pump == m_escape_at + 2)
                m_keyboard.down.clear();
        });
        PointAt(0, 0);
        ScriptValue out = ScriptValue::FromInteger(99);
        screen.Run(&out);
        OnPump(nullptr);
        m_keyboard.down.clear();
        m_mouse.left_down = 0;
        return out.Integer;
    }

    // The white pixels of the help line in the newest frame the game presented: its text's.
    static int HelpWhite()
    {
        const auto frame = platform::GetNullPresenter()->GetLastFrame();
        if (!frame)
            return -1;
        int white = 0;
        for (int y = 1004 * frame->height / 1080; y < 1044 * frame->height / 1080; ++y)
            for (int x = 109 * frame->width / 1920; x < 1109 * frame->width / 1920; ++x) {
                const uint8_t* pixel = &frame->pixels[(static_cast<size_t>(y) * frame->width + x) * 4];
                white += pixel[0] >= 0xF0 && pixel[1] >= 0xF0 && pixel[2] >= 0xF0;
            }
        return white;
    }

    CSoundConfig m_sound;
    std::vector<TestChannel*> m_music; // owned by the document
    std::vector<TestChannel*> m_voice;
    int m_escape_at = -10;
};

TEST_F(CSoundConfigThreadTest, SliderValuesFollowThePointer)
{
    struct Case
    {
        int32_t dx;
        float value;
    } cases[] = {{0, 0.0f}, {26, 0.0f}, {26 + 28, 0.05f}, {26 + 280, 0.5f}, {586, 1.0f}, {900, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CSoundConfig::SliderValue(118 + c.dx, 118), c.value) << c.dx;
}

TEST_F(CSoundConfigThreadTest, VolumesReachTheLiveChannels)
{
    CMoviePlayer* player = GetDocument()->GetMoviePlayer();
    ASSERT_NE(player, nullptr);
    struct Case
    {
        const char* name;
        int32_t enabled, group;
        float value;
        uint32_t movie_kind;
        int32_t music, voice, movie; // 1: left alone
    } cases[] = {
        {"music at its far left", 1, 1, 0.0f, 0, -5000, 1, 1},
        {"music off", 0, 1, 1.0f, 0, -10000, 1, 1},
        {"master at half", 1, 0, 0.5f, 1, -2500, 1, -2000},
        {"master while no movie of the command plays", 1, 0, 1.0f, 0, 0, 1, 1},
        {"voice at half", 1, 3, 0.5f, 0, 1, -2250, 1},
        {"character voice", 1, 6, 0.5f, 0, 1, -2250, 1},
    };
    for (const Case& c : cases) {
        m_sound.SoundEnable = m_sound.MusicEnable = m_sound.EffectEnable = 1;
        m_sound.MasterVolume = m_sound.MusicVolume = m_sound.VoiceVolume = 1.0f;
        m_sound.CharVoiceVolume[0] = 1.0f;
        for (TestChannel* channel : m_music)
            channel->volumes.clear();
        for (TestChannel* channel : m_voice)
            channel->volumes.clear();
        for (auto& stream : player->Streams)
            stream->Volume = 1;
        GetGameWork()->m_movie_volume->Kind = c.movie_kind;
        m_sound.ApplyVolume(c.enabled, c.group, c.value);
        EXPECT_EQ(LastVolume(m_music[1]), c.music) << c.name;
        EXPECT_EQ(LastVolume(m_voice[1]), c.voice) << c.name;
        EXPECT_EQ(player->Streams[0]->Volume, c.movie) << c.name;
    }
    GetGameWork()->m_movie_volume->Kind = 0;
}

// The panel and its cover's copy are drawn again on each open: closed, the page holds none of
// their pages, nor of the shared view, mask, image and work layers, and the next open shows its
// tab again.
TEST_F(CSoundConfigThreadTest, AClosedPageGivesItsPanelAndCoverCopyBack)
{
    for (int round = 0; round < 2; ++round) {
        size_t panel = 0, cover = 0;
        std::vector<size_t> unshown;
        Cell tab{};
        RunPage([&](int pump) {
            if (pump == 30) {
                panel = ResidentBytes(m_sound.GetPanelLayer());
                cover = ResidentBytes(m_sound.GetCoverCopyLayer());
                for (ILayer* layer : ISystemParts::GetUnshownPixels())
                    unshown.push_back(ResidentBytes(layer));
                Capture();
                tab = ShownCell(1800, 580);
                m_escape_at = 32;
            }
        });
        EXPECT_GT(panel, 0u) << "round " << round;
        EXPECT_GT(cover, 0u) << "round " << round;
        EXPECT_EQ(tab, Cell(0x0E01, 2)) << "round " << round;
        EXPECT_EQ(ResidentBytes(m_sound.GetPanelLayer()), 0u) << "round " << round;
        EXPECT_EQ(ResidentBytes(m_sound.GetCoverCopyLayer()), 0u) << "round " << round;
        // Faded out, the shared view and mask are copied in whole on the next entry.
        EXPECT_EQ(ResidentBytes(ISystemParts::GetViewPixels()), 0u) << "round " << round;
        EXPECT_EQ(ResidentBytes(ISystemParts::GetMaskPixels()), 0u) << "round " << round;
        // The page drew its first picture into the image layers and its background into the
        // work layer; the next entry draws them again.
        EXPECT_THAT(unshown, testing::Each(testing::Gt(0u))) << "round " << round;
        for (ILayer* layer : ISystemParts::GetUnshownPixels())
            EXPECT_EQ(ResidentBytes(layer), 0u) << "round " << round;
    }
}

TEST_F(CSoundConfigThreadTest, ThePageShowsPercentagesScrollsAndPlaysItsTestSound)
{
    m_app.Config().SetInt("/Config/Master/Volume", 5);
    m_app.Config().SetInt("/Config/Music/Volume", 100);
    m_app.Config().SetInt("/Config/Effect/Volume", 50);
    m_app.Config().SetInt("/Config/TopPage", 0);
    struct Check
    {
        int x, y;
        Cell cell;
    };
    const std::vector<Check> checks{
        {320 + 46 + 11, 124 + 15, {tools::CONFIG_SHEET_DIGIT + 5, 0}},  // 5 %: the units place
        {320 + 69 + 11, 124 + 15, {tools::CONFIG_SHEET_DIGIT + 10, 0}}, // and the sign
        {320 + 23 + 11, 124 + 15, {tools::CONFIG_SHEET_BACKGROUND, 0}}, // no tens
        {1132 + 11, 124 + 15, {tools::CONFIG_SHEET_DIGIT + 1, 0}},      // 100 %
        {1155 + 11, 124 + 15, {tools::CONFIG_SHEET_DIGIT + 0, 0}},
        {1178 + 11, 124 + 15, {tools::CONFIG_SHEET_DIGIT + 0, 0}},
        {1800, 580, {0x0E01, 2}}, // this page's tab
        {1664, 58, {0x0D00, 3}},  // up arrow disabled
    };
    std::vector<int32_t> offsets;
    auto owned = std::make_unique<TestChannel>();
    TestChannel* chime = owned.get();
    GetGameSoundChannels()[SOUND_GROUP_EFFECT][4] = std::move(owned);
    std::vector<std::string> drag_calls;
    int stops = 0;
    float effect_after_drag = -1;
    const int32_t result = RunPage([&](int pump) {
        if (pump == 30) {
            Capture("sound_settings.png");
            for (const Check& c : checks)
                EXPECT_EQ(ShownCell(c.x, c.y), c.cell) << c.x << "," << c.y;
            PointAt(118 + 26 + 100, 254 + 40 + 27);
        }
        if (pump == 31)
            m_mouse.left_down = 1;
        if (pump == 34)
            PointAt(118 + 26 + 300, 254 + 40 + 27);
        if (pump == 37)
            PointAt(118 + 26 + 400, 254 + 40 + 27);
        if (pump == 40)
            m_mouse.left_down = 0;
        if (pump == 43)
            PointAt(0, 0);
        if (pump == 45) {
            drag_calls = chime->plays;
            stops = chime->stops;
            effect_after_drag = m_sound.EffectVolume;
        }
        if (pump > 50 && pump <= 90)
            m_mouse.wheel = pump % 2 == 0 ? -1 : 0;
        if (pump > 50 && pump <= 92 && pump % 2 == 0)
            offsets.push_back(m_sound.GetScrollOffset());
        if (pump == 95)
            m_escape_at = pump;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(m_app.Config().GetInt("/Config/TopPage", -1), 1) << "Escape";
    EXPECT_EQ(m_app.Config().GetInt("/Config/Effect/Volume", -1), 71) << "400 of 560, saved on the way out";
    EXPECT_NEAR(effect_after_drag, 400.0f / 560, 1e-6);
    EXPECT_EQ(drag_calls, std::vector<std::string>{"CHIME.wav"}) << "played once while it plays";
    EXPECT_GE(stops, 1) << "stopped at the end";
    ASSERT_FALSE(offsets.empty());
    EXPECT_EQ(offsets.back(), SOUND_SCROLL_RANGE) << "20 wheel steps";
}

TEST_F(CSoundConfigThreadTest, TheSettingsTabKeepsTheTopPage)
{
    m_app.Config().SetInt("/Config/TopPage", 0);
    const int32_t result = RunPage([&](int pump) {
        if (pump == 30)
            PointAt(1800, 400);
        if (pump == 31)
            m_mouse.left_down = 1;
        if (pump == 33)
            m_mouse.left_down = 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_sound.KeepView, 1);
    EXPECT_EQ(m_app.Config().GetInt("/Config/TopPage", -1), 0);
}

// The game ended over the page keeps what the page shows, as leaving it does.
TEST_F(CSoundConfigThreadTest, TheGamesEndFromThePageKeepsWhatItShows)
{
    m_app.Config().SetInt("/Config/CharVoice/04/Volume", 90);
    bool ended = false;
    try {
        RunPage([&](int pump) {
            if (pump == 30)
                PointAt(450, 792); // character 4's slider, 41 %
            m_mouse.left_down = pump >= 31 && pump < 33 ? 1 : 0;
            if (pump == 40)
                GetGameWork()->QuitWithoutAsking();
        });
    } catch (CVeskDoc::tagDOCUMENT_CODE code) {
        ended = code == CVeskDoc::DOCUMENT_QUIT;
    }
    OnPump(nullptr);
    m_mouse.left_down = 0;
    EXPECT_TRUE(ended);
    EXPECT_EQ(m_app.Config().GetInt("/Config/CharVoice/04/Volume", -1), 41);
}

// The game ended over either page, by the close box or a TERM, stores the player's change there
// over what is stored then: the exit question's tick and an untouched 53 stay.
TEST_F(CSoundConfigThreadTest, TheGamesEndFromAPageStoresOnlyWhatThePlayerChanged)
{
    CConfig config;
    ASSERT_EQ(config.CreateParts(), 1);
    for (int run = 0; run < 4; ++run) {
        const bool sound = run < 2, term = run % 2 == 1;
        const char* key = sound ? "/Config/CharVoice/04/Volume" : "/Config/MesWnd/KutoutenWait";
        m_app.Config().SetInt(key, sound ? 90 : 1);
        m_app.Config().SetInt("/Config/MesWnd/Speed", 53);
        m_app.Config().SetInt("/Config/Dialog/02/Enable", 1);
        const auto change_then_end = [&](int pump) {
            if (pump == 30)
                PointAt(sound ? 450 : 756, sound ? 792 : 388); // character 4's slider at 41 %, a switch
            m_mouse.left_down = pump >= 31 && pump < 33 ? 1 : 0;
            if (pump == 40) {
                m_app.Config().SetInt("/Config/Dialog/02/Enable", 0); // the exit question's tick
                term ? GetGameWork()->QuitWithoutAsking() : GetGameWork()->ConfirmExit();
            }
        };
        EXPECT_THROW(RunScreen(sound ? static_cast<ISelect&>(m_sound) : config, change_then_end),
                     CVeskDoc::tagDOCUMENT_CODE);
        OnPump(nullptr);
        m_mouse.left_down = 0;
        EXPECT_EQ(m_app.Config().GetInt(key, -1), sound ? 41 : 0) << run;
        EXPECT_EQ(m_app.Config().GetInt("/Config/MesWnd/Speed", -1), 53) << run;
        EXPECT_EQ(m_app.Config().GetInt("/Config/Dialog/02/Enable", -1), 0) << run;
    }
}

// Every way out of either page stores what it shows for each control the player acted on, even
// one set back as it was read, and the page it was left on; every other key keeps what was
// written meanwhile: the exit question's tick, F1's auto mode, the menu's read skip and window
// lock. The sound page's defaults are the sound keys alone.
TEST_F(CSoundConfigThreadTest, EveryWayOutOfAPageStoresWhatItShowsForEachControlActedOn)
{
    CConfig config;
    ASSERT_EQ(config.CreateParts(), 1);
    const auto centre = [](const std::vector<tools::AreaRecord>& areas, uint32_t id) {
        const auto area = std::find_if(areas.begin(), areas.end(), [id](const auto& a) { return a.id == id; });
        return POINT{(area->left + area->right) / 2, (area->top + area->bottom) / 2};
    };
    // Written as the page opens, then by the other writers while it is open.
    const char* others[] = {"/Config/Dialog/02/Enable", "/Config/AutoRead", "/Config/OneMes",
                            "/Config/MesWnd/IsMove"};
    const int read[] = {1, 0, 0, 1}, meanwhile[] = {0, 1, 1, 0};
    const POINT defaults = centre(tools::ConfigAreas(), 0x0F00);
    const POINT autoread{756, 605 - 357}, quitting{672, 1130 - 357}; // ten wheel steps down
    struct Case
    {
        const char* what;
        bool sound;
        int wheel;
        std::vector<POINT> clicks;
        const char* key;
        int before, meanwhile, after; // meanwhile: written over the key while the page is open, -1 none
        unsigned shown; // the others stored as the page shows them, one bit each
    } cases[] = {
        {"a switch", false, 0, {{756, 388}}, "/Config/MesWnd/KutoutenWait", 1, -1, 0, 0},
        {"defaults", false, 0, {defaults}, "/Config/MesWnd/KutoutenWait", 0, -1, 1, 0xF},
        {"switches set back", false, -10, {autoread, autoread, quitting, quitting},
         "/Config/MesWnd/KutoutenWait", 1, -1, 1, 0x3},
        // Character 4's slider at 41 %, then at 52 % over a stored 53 (shown 52 %), and its switch.
        {"a slider", true, 0, {{450, 792}}, "/Config/CharVoice/04/Volume", 90, -1, 41, 0},
        {"a slider within the percent", true, 0, {{509, 792}}, "/Config/CharVoice/04/Volume", 53, -1, 52, 0},
        {"a switch set back", true, 0, {{726, 735}, {726, 735}}, "/Config/CharVoice/04/Enable", 1, 0, 1, 0},
        {"sound defaults", true, 0, {defaults}, "/Config/CharVoice/04/Volume", 50, -1, 90, 0},
    };
    enum Way { BACK, TAB, ESCAPE, RIGHT_CLICK };
    for (const Case& c : cases) {
        for (const Way way : {BACK, TAB, ESCAPE, RIGHT_CLICK}) {
            SCOPED_TRACE(std::string(c.what) + ", way " + std::to_string(way));
            m_app.Config().SetInt(c.key, c.before);
            for (size_t i = 0; i < std::size(others); ++i)
                m_app.Config().SetInt(others[i], read[i]);
            m_app.Config().SetInt("/Config/TopPage", 5);
            const POINT button = centre(c.sound ? tools::SoundConfigAreas() : tools::ConfigAreas(),
                                        way == TAB ? (c.sound ? 0x0E00 : 0x0E01) : 0x1000);
            const bool clicked = way == BACK || way == TAB;
            RunScreen(c.sound ? static_cast<ISelect&>(m_sound) : config, [&](int pump) {
                if (pump == 20) {
                    for (size_t i = 0; i < std::size(others); ++i)
                        m_app.Config().SetInt(others[i], meanwhile[i]);
                    if (c.meanwhile >= 0)
                        m_app.Config().SetInt(c.key, c.meanwhile);
                    m_mouse.wheel = c.wheel;
                }
                const size_t click = static_cast<size_t>(pump / 10 - 3);
                if (pump >= 30 && click < c.clicks.size() && pump % 10 == 0)
                    PointAt(c.clicks[click].x, c.clicks[click].y);
                if (pump == 80 && clicked)
                    PointAt(button.x, button.y);
                if (pump == 80 && way == ESCAPE)
                    m_escape_at = pump;
                const bool down = (pump >= 30 && click < c.clicks.size()) || (clicked && pump >= 80);
                m_mouse.left_down = down && pump % 10 >= 1 && pump % 10 < 3 ? 1 : 0;
                m_mouse.right_down = way == RIGHT_CLICK && pump >= 80 && pump < 82 ? 1 : 0;
            });
            m_mouse.right_down = 0;
            EXPECT_EQ(m_app.Config().GetInt(c.key, -1), c.after);
            for (size_t i = 0; i < std::size(others); ++i)
                EXPECT_EQ(m_app.Config().GetInt(others[i], -1), (c.shown >> i) & 1 ? read[i] : meanwhile[i])
                    << others[i];
            EXPECT_EQ(m_app.Config().GetInt("/Config/TopPage", -1), way == TAB ? 5 : c.sound ? 1 : 0);
        }
    }
}

// Untouched levels are not written back: truncated, 53 and 59 would come back one lower.
TEST_F(CSoundConfigThreadTest, OpeningAndLeavingBothPagesKeepsEveryStoredLevel)
{
    std::vector<std::string> keys{"/Config/MesWnd/Speed",  "/Config/OneMesSpeed",   "/Config/AutoMesSpeed",
                                  "/Config/MesWnd/Alpha",  "/Config/MesWnd/Red",    "/Config/MesWnd/Green",
                                  "/Config/MesWnd/Blue",   "/Config/Master/Volume", "/Config/Music/Volume",
                                  "/Config/Effect/Volume", "/Config/Voice/Volume"};
    for (int k = 0; k < 16; ++k) {
        char key[40];
        std::snprintf(key, sizeof key, "/Config/CharVoice/%02d/Volume", k);
        keys.push_back(key);
    }
    CConfig config;
    ASSERT_EQ(config.CreateParts(), 1);
    const auto leave_at_30 = [&](int pump) {
        if (pump == 30)
            m_escape_at = pump;
    };
    for (int base = 0; base <= 100; base += static_cast<int>(keys.size())) {
        for (size_t i = 0; i < keys.size(); ++i)
            m_app.Config().SetInt(keys[i].c_str(), std::min(100, base + static_cast<int>(i)));
        RunScreen(config, leave_at_30);
        RunScreen(m_sound, leave_at_30);
        for (size_t i = 0; i < keys.size(); ++i) {
            const int stored = std::min(100, base + static_cast<int>(i));
            EXPECT_EQ(m_app.Config().GetInt(keys[i].c_str(), -1), stored) << keys[i];
        }
    }
}

// A key aims only where the list's window shows: at the top, Down from character 6's slider
// (towards character 8's switch, wholly under the window) leaves the slider hovered; a wheel step
// down shows the switch's top rows, and Down goes there and Return turns it off.
TEST_F(CSoundConfigThreadTest, KeysReachOnlyWhatTheListsWindowShows)
{
    m_app.Config().SetInt("/Config/CharVoice/08/Enable", 1);
    std::vector<int32_t> hovered;
    const auto key = [&](int pump, int at, uint32_t code) {
        if (pump == at)
            m_keyboard.down = {code};
        if (pump == at + 2)
            m_keyboard.down.clear();
        if (pump == at + 6)
            hovered.push_back(m_sound.GetHovered());
    };
    RunPage([&](int pump) {
        if (pump == 20)
            PointAt(400, 462 + 40 + 396 + 27); // character 6's slider
        key(pump, 22, 208);
        if (pump == 30)
            m_mouse.wheel = -1;
        key(pump, 40, 208);
        key(pump, 50, 28);
        if (pump == 60)
            m_escape_at = pump;
    });
    EXPECT_EQ(m_sound.GetScrollOffset(), 26);
    EXPECT_EQ(hovered, (std::vector<int32_t>{0x0606, 0x0508, 0x0508}));
    EXPECT_EQ(m_app.Config().GetInt("/Config/CharVoice/08/Enable", -1), 0);
}

// A knob centred on the window's edge row is reached on the row above it: at offset 96 (the bar
// dragged) Down from character 8's switch hovers her slider, half of it shown.
TEST_F(CSoundConfigThreadTest, AKeyTowardsAHalfShownKnobTakesItsShownRows)
{
    int32_t hovered = -1;
    RunPage([&](int pump) {
        // The bar's thumb dragged 119 rows down, then the pointer on her switch.
        if (pump < 30)
            PointAt(1660, pump < 23 ? 200 : 319);
        m_mouse.left_down = pump >= 21 && pump < 26 ? 1 : 0;
        if (pump == 30)
            PointAt(726, 410 + 4 * 132 + 40 - 96 + 21);
        TapKey(pump, 32, 208);
        if (pump == 38) {
            hovered = m_sound.GetHovered();
            m_escape_at = pump;
        }
    });
    EXPECT_EQ(m_sound.GetScrollOffset(), 96);
    EXPECT_EQ(hovered, 0x0608);
    EXPECT_EQ(m_mouse.position.y, 960);
}

} // namespace

TEST_F(CSoundConfigThreadTest, OpeningDropsTheCursorShapeAndATouchDragWaitsOnlyForSlidersAndGroups)
{
    m_mouse.shapes.clear();
    // Pumps spent inside OnDrag over each control; the button is let go five pumps in.
    std::vector<std::pair<int32_t, int>> waits;
    // A character's switch, its slider, a group's switch.
    const std::vector<POINT> points{{726, 471}, {300, 529}, {726, 139}};
    int drag_start = -1;
    int current = 0;
    int next = 30;
    size_t k = 0;
    RunPage([&](int pump) {
        current = pump;
        if (drag_start >= 0) {
            if (pump == drag_start + 5)
                m_mouse.left_down = 0;
            return;
        }
        if (pump != next)
            return;
        if (k == points.size()) {
            m_escape_at = pump + 1;
            next = -1;
            return;
        }
        // Point first; the drag comes on a later pump, once the page has taken the hover.
        if (m_mouse.position.x != points[k].x || m_mouse.position.y != points[k].y) {
            PointAt(points[k].x, points[k].y);
        } else {
            m_mouse.left_down = 1;
            drag_start = pump;
            m_sound.OnDrag();
            waits.emplace_back(m_sound.GetHovered(), current - drag_start);
            drag_start = -1;
            m_mouse.left_down = 0;
            ++k;
        }
        next = current + 2;
    });
    ASSERT_FALSE(m_mouse.shapes.empty());
    EXPECT_EQ(m_mouse.shapes.front(), -1);
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[0].first, 0x0500);
    EXPECT_EQ(waits[0].second, 0) << "a character's switch does not wait";
    EXPECT_EQ(waits[1].first, 0x0600);
    EXPECT_GE(waits[1].second, 5);
    EXPECT_EQ(waits[2].first, 0x0000);
    EXPECT_GE(waits[2].second, 5);
}

// The scroll bar's help line is shown while the pointer rests on the bar, as every control's is,
// not only once something else draws the page again.
TEST_F(CSoundConfigThreadTest, TheScrollBarShowsItsHelpLine)
{
    auto texts = std::make_unique<CLangTextTable>();
    const tools::MapText entries[] = {{87, u"Sound on or off"}, {307, u"Drag to scroll"}};
    for (int language = 0; language < LANGUAGE_COUNT; ++language)
        texts->AddEntries(tools::BuildMapTable(entries), language);
    std::swap(GetGameWork()->m_system_language, texts);
    int on_switch = 0;
    int on_nothing = -1;
    int on_bar = 0;
    RunPage([&](int pump) {
        if (pump == 20)
            PointAt(654 + 72, 78 + 40 + 21);
        if (pump == 30)
            on_switch = HelpWhite();
        if (pump == 32)
            PointAt(1000, 1070);
        if (pump == 42)
            on_nothing = HelpWhite();
        if (pump == 44)
            PointAt(1664, 600);
        if (pump == 54)
            on_bar = HelpWhite();
        if (pump == 56)
            m_escape_at = pump;
    });
    std::swap(GetGameWork()->m_system_language, texts);
    EXPECT_GT(on_switch, 50) << "the master switch's line";
    EXPECT_EQ(on_nothing, 0) << "cleared away from the controls";
    EXPECT_GT(on_bar, 50);
    EXPECT_NE(on_bar, on_switch) << "the bar's own line";
}
