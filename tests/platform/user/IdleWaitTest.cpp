// The main thread's rest between loop turns: input, posts and frames from other threads end it
// at once, and Sleep(0) on the window thread rests in it.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/TerminationSignals.h"
#include "platform/dsound/MixerVoice.h"
#include "platform/kernel/IdleWait.h"
#include "platform/kernel/SyncApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/kernel/VirtualClock.h"
#include "platform/user/InputInjection.h"
#include "platform/user/MessageApi.h"
#include "platform/user/RecordingWindow.h"
#include "platform/user/WindowFrame.h"
#include "platform/user/WindowManager.h"
#include "support/ThreadTest.h"

namespace {

using namespace platform;
using test::RecordingWindow;
using IdleWake = WindowManager::IdleWake;
using RestBound = WindowManager::RestBound;

constexpr uint32_t LONG_WAIT_MS = 60'000; // far longer than any test runs: only the event ends it

class IdleWaitThreadTest : public ThreadTest
{
protected:
    void SetUp() override
    {
        m_view = m_window.Create(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 320, 240);
        ASSERT_NE(m_view, nullptr);
        // Settle: the window's first pictures and anything else pending are handled first.
        for (int turn = 0; turn < 1000; ++turn) {
            RecordingWindow::PumpAll();
            if (WindowManager::GetInstance().IdleWait(1) == IdleWake::Timeout)
                break;
        }
        m_window.Clear();
    }

    // Runs `act` on another thread once the main thread is inside the wait, past its last look at
    // the queues (an act before it is work found, not a wake), and waits.
    IdleWake WaitWhile(std::function<void()> act)
    {
        WindowManager& manager = WindowManager::GetInstance();
        std::atomic<bool> done{false};
        std::thread other([&] {
            while (!manager.IsIdleBlocked() && !done)
                std::this_thread::yield();
            act();
        });
        // A native event that is no input (the window's own, on a loaded machine late) may end a
        // wait early as a timeout: only the act's wake counts.
        IdleWake wake;
        do
            wake = manager.IdleWait(LONG_WAIT_MS);
        while (wake == IdleWake::Timeout);
        done = true;
        other.join();
        return wake;
    }

    // The rests a loop's turns took, by what set each one's length: the pacing's choices, which a
    // busy machine does not change. How often the thread wakes is measured in
    // bench/platform/IdleWaitBench.cpp: a preempted turn or a late wake changes that.
    struct Rests
    {
        uint64_t at_once = 0;
        uint64_t pace = 0;
        uint64_t note = 0;
        uint64_t long_bound = 0;

        Rests& operator+=(const Rests& more)
        {
            at_once += more.at_once;
            pace += more.pace;
            note += more.note;
            long_bound += more.long_bound;
            return *this;
        }
        friend std::ostream& operator<<(std::ostream& out, const Rests& rests)
        {
            return out << "at once " << rests.at_once << ", on the pace " << rests.pace << ", until the note "
                       << rests.note << ", the long bound " << rests.long_bound;
        }
    };
    static Rests RestsOf(const std::function<void()>& turns)
    {
        const auto& counts = WindowManager::GetInstance().IdleStatistics().rests;
        const auto of = [&](WindowManager::RestBound bound) {
            return counts[static_cast<size_t>(bound)].load();
        };
        const Rests before{of(RestBound::AtOnce), of(RestBound::Pace), of(RestBound::Note),
                           of(RestBound::Long)};
        turns();
        return {of(RestBound::AtOnce) - before.at_once, of(RestBound::Pace) - before.pace,
                of(RestBound::Note) - before.note, of(RestBound::Long) - before.long_bound};
    }
    // The rests of a loop that turns with Sleep(0) until `due`.
    static Rests RestsUntil(uint32_t due)
    {
        return RestsOf([due] {
            while (static_cast<int32_t>(timeGetTime() - due) < 0)
                Sleep(0);
        });
    }
    // Takes the notes whose time has come, as a rest would, so that none bounds the next rest.
    static void TakeNotesDue()
    {
        for (std::optional<uint32_t> note = TakeDueTime();
             note && static_cast<int32_t>(*note - timeGetTime()) <= 0; note = TakeDueTime()) {
        }
    }

    // The pace after the window's last picture (rests of 1, 2, 4, 8 and 16 ms) runs out, and no
    // note is left for the next rest.
    static void RunPaceOut()
    {
        TakeNotesDue();
        RecordingWindow::PumpAll(false);
        NoteFramePresented();
        const uint32_t quiet = timeGetTime() + 100;
        NoteDueTime(quiet);
        RestsUntil(quiet);
        TakeNotesDue();
    }

    RecordingWindow m_window;
    HWND m_view = nullptr;
};

TEST_F(IdleWaitThreadTest, InputPostsAndFramesFromAnotherThreadEndTheWaitAndSayWhich)
{
    EXPECT_EQ(WaitWhile([&] { PushKey(m_view, 'A', true); }), IdleWake::Input);
    RecordingWindow::PumpAll(false);
    ASSERT_EQ(m_window.Of(WM_KEYDOWN).size(), 1u);

    EXPECT_EQ(WaitWhile([&] { PostMessageW(m_view, WM_APP + 7, 0, 0); }), IdleWake::Posted);
    RecordingWindow::PumpAll(false);
    EXPECT_EQ(m_window.Of(WM_APP + 7).size(), 1u);

    auto frame = std::make_shared<WindowFrame>();
    EXPECT_EQ(WaitWhile([&] {
                  WindowManager::GetInstance().PublishFrame(m_view, frame);
                  NoteFramePresented();
              }),
              IdleWake::Frame);
}

// A frame presented on another thread (the click prompt's, from the task thread) ends the rest
// once; the loop's next rest shows it and rests on. A present noted after the loop had left its
// rest ended that next rest too, for nothing.
TEST_F(IdleWaitThreadTest, AFrameFromAnotherThreadEndsOneRestAndTheNextShowsItAndRests)
{
    WindowManager& manager = WindowManager::GetInstance();
    const auto& counts = manager.IdleStatistics();
    auto frame = std::make_shared<WindowFrame>();
    EXPECT_EQ(WaitWhile([&] {
                  manager.PublishFrame(m_view, frame);
                  // The present notes its frame once the loop has left its rest (a bound for a
                  // frame that woke no rest).
                  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
                  while (manager.IsIdleWaiting() && std::chrono::steady_clock::now() < limit)
                      std::this_thread::yield();
                  NoteFramePresented();
              }),
              IdleWake::Frame);
    const uint64_t presents = counts.presents.load();
    IdleWake wake = manager.IdleWait(20);
    if (wake == IdleWake::Frame) // the display's refresh held the frame first
        wake = manager.IdleWait(20);
    EXPECT_EQ(wake, IdleWake::Timeout);
    EXPECT_EQ(counts.presents.load(), presents + 1);

    // The rest ended for something else, and the present is noted only once the loop turns: the
    // loop's next rest shows the frame and rests on all the same.
    EXPECT_EQ(WaitWhile([&] {
                  manager.PublishFrame(m_view, frame);
                  PostMessageW(m_view, WM_APP + 9, 0, 0);
              }),
              IdleWake::Posted);
    std::thread([] { NoteFramePresented(); }).join();
    RecordingWindow::PumpAll(false);
    wake = manager.IdleWait(20);
    if (wake == IdleWake::Frame)
        wake = manager.IdleWait(20);
    EXPECT_EQ(wake, IdleWake::Timeout);
    EXPECT_EQ(counts.presents.load(), presents + 2);
}

TEST_F(IdleWaitThreadTest, WorkAlreadyWaitingEndsItBeforeItStarts)
{
    PostMessageW(m_view, WM_APP + 8, 0, 0);
    EXPECT_EQ(WindowManager::GetInstance().IdleWait(LONG_WAIT_MS), IdleWake::Pending);
    RecordingWindow::PumpAll(false);
    EXPECT_EQ(WindowManager::GetInstance().IdleWait(1), IdleWake::Timeout);
}

TEST_F(IdleWaitThreadTest, AWakeBeforeTheRestEndsItAtOnceAndOnlyOnce)
{
    // A task changed what the loop polls after the loop looked: the rest must not outlast it.
    WindowManager& manager = WindowManager::GetInstance();
    manager.WakeIdle();
    EXPECT_EQ(manager.IdleWait(LONG_WAIT_MS), IdleWake::Pending);
    EXPECT_EQ(manager.IdleWait(1), IdleWake::Timeout);
    // During the rest it ends it too (else the test would wait a minute), and is not kept for
    // the next one.
    std::thread other([&] {
        while (!manager.IsIdleWaiting())
            std::this_thread::yield();
        manager.WakeIdle();
    });
    manager.IdleWait(LONG_WAIT_MS);
    other.join();
    EXPECT_EQ(manager.IdleWait(1), IdleWake::Timeout);
}

TEST_F(IdleWaitThreadTest, SleepZeroRestsOnTheWindowThreadOnlyOnTheRealClock)
{
    const auto& counts = WindowManager::GetInstance().IdleStatistics();
    auto waits = [&] {
        uint64_t total = 0;
        for (const auto& count : counts.wakes)
            total += count;
        return total;
    };
    const uint64_t before = waits();
    Sleep(0);
    EXPECT_EQ(waits(), before + 1);

    std::thread([&] { Sleep(0); }).join(); // another thread keeps the yield
    EXPECT_EQ(waits(), before + 1);

    VirtualClock::Enable(1000);
    Sleep(0);
    VirtualClock::Disable();
    EXPECT_EQ(waits(), before + 1);
}

TEST_F(IdleWaitThreadTest, ANoteMadeAfterTheHeldOneFellDueFollowsItInsteadOfBeingLost)
{
    // A loop woke at its note and noted its next step before its rest took the old one.
    while (TakeDueTime())
        Sleep(1);
    const uint32_t now = timeGetTime();
    NoteDueTime(now);
    NoteDueTime(now + 600);
    NoteDueTime(now + 300); // the earlier of the later two
    EXPECT_EQ(TakeDueTime(), std::optional<uint32_t>(now));
    EXPECT_EQ(TakeDueTime(), std::optional<uint32_t>(now + 300));
    NoteDueTime(now + 400);
    EXPECT_EQ(TakeDueTime(), std::optional<uint32_t>(now + 300)) << "a later note keeps the earlier one";
    while (TakeDueTime())
        Sleep(1);
}

// A loop that pumps (Sleep(0)), steps when its noted time has come and notes the next, then rests
// (Sleep(1)), as the screens' loops do: from its first step on it rests once a step, until its
// note. A rest that lasted until the note is followed by the step; answering the old note again
// after it cost a millisecond's rest more each step, a second one the note bounded.
TEST_F(IdleWaitThreadTest, ALoopSteppingAtItsNotesRestsOnceAStep)
{
    constexpr uint32_t INTERVAL_MS = 30;
    constexpr int STEPS = 12;
    while (TakeDueTime())
        Sleep(1);
    RecordingWindow::PumpAll(false);
    // The pace of a frame runs out (rests of 1, 2, 4, 8 and 16 ms), so the first note falls due
    // in the pump's rest, and the rest before each later step has been that one.
    NoteFramePresented();
    for (int pace = 0; pace < 5; ++pace)
        Sleep(1);
    // Rests are counted from the second step.
    int steps = -1;
    Rests rests;
    uint32_t last_step = timeGetTime();
    NoteDueTime(last_step + INTERVAL_MS + 1);
    const auto rest = [&](DWORD ms) {
        const Rests taken = RestsOf([ms] { Sleep(ms); });
        if (steps >= 1)
            rests += taken;
    };
    while (steps < STEPS) {
        rest(0);
        RecordingWindow::PumpAll(false);
        const uint32_t now = timeGetTime();
        if (now - last_step > INTERVAL_MS) {
            last_step = now;
            ++steps;
        }
        NoteDueTime(last_step + INTERVAL_MS + 1);
        rest(1);
    }
    // A loop preempted past its note before it rests takes that note with the sleep's
    // millisecond, and its pump's rest, with no note left, only yields.
    EXPECT_EQ(rests.note, static_cast<uint64_t>(STEPS)) << rests;
    EXPECT_EQ(rests.pace, 0u) << rests;
    EXPECT_EQ(rests.long_bound, 0u) << rests;
    while (TakeDueTime())
        Sleep(1);
}

TEST_F(IdleWaitThreadTest, AFrameThatIsANotedStepRestsUntilTheNextStepAndAPolledOneKeepsTheFramesPace)
{
    TakeNotesDue();
    RecordingWindow::PumpAll(false);
    // A polled animation is looked at again within a frame's time (or at once, after a step due).
    const auto polled_frame = [] {
        NoteFramePresented();
        return RestsOf([] { Sleep(0); });
    };
    Rests rests = polled_frame();
    EXPECT_EQ(rests.pace + rests.at_once, 1u) << rests;
    // A step rests until its note, on no frame's pace.
    const uint32_t due = timeGetTime() + 400;
    NoteNextStep(due);
    NoteFramePresented();
    rests = RestsUntil(due);
    EXPECT_EQ(rests.pace, 0u) << rests;
    EXPECT_EQ(rests.note, 1u) << rests;
    // And the pace comes back for the next frame that is no step.
    TakeNotesDue();
    rests = polled_frame();
    EXPECT_EQ(rests.pace, 1u) << rests;
    // A step whose time has come when it is noted (the settings' sample at full speed types a
    // character each frame) wants the next turn at once, then the frames' pace: not a rest until
    // some later note. It rested the full long bound, a character a second.
    NoteNextStep(timeGetTime());
    NoteFramePresented();
    Sleep(1);
    rests = RestsOf([] {
        Sleep(0);
        Sleep(0);
    });
    EXPECT_EQ(rests.at_once, 1u) << rests;
    EXPECT_EQ(rests.pace, 1u) << rests;
}

// A step noted while an older note's time had come unanswered (the loop was busy past it, or its
// rest on the frames' pace was preempted past it) rests until the step all the same. The rest
// answers the older note a last time first; the step was judged by that note's time, taken for a
// step already due, and the loop turned at once and on the frames' pace: seven rests for one.
TEST_F(IdleWaitThreadTest, AStepNotedAfterAnOlderNoteCameUnansweredRestsUntilTheStep)
{
    TakeNotesDue();
    RecordingWindow::PumpAll(false);
    NoteDueTime(timeGetTime());
    const uint32_t due = timeGetTime() + 200;
    NoteNextStep(due);
    NoteFramePresented();
    const Rests rests = RestsUntil(due);
    EXPECT_EQ(rests.pace, 0u) << rests;
    EXPECT_EQ(rests.note, 1u) << rests;
    TakeNotesDue();
}

// The modal loops' shape: a turn notes when its step is due, then rests (Sleep(1)) and pumps
// (Sleep(0)) before it comes to the step. Held past its note before it rests (a busy machine
// preempts it), it has the note answered by the first sleep; the second, with no note left,
// rested the long bound, and the step already due waited a second.
TEST_F(IdleWaitThreadTest, ALoopHeldPastItsNoteTakesItsStepWithinTheFramesPace)
{
    RunPaceOut();
    const uint32_t due = timeGetTime() + 20;
    NoteDueTime(due);
    while (static_cast<int32_t>(timeGetTime() - due) < 3) {
    }
    const Rests rests = RestsOf([] {
        Sleep(1);
        Sleep(0);
    });
    EXPECT_LT(static_cast<int32_t>(timeGetTime() - due), 500) << "ms from the note to the step";
    EXPECT_EQ(rests.note, 1u) << rests;
    EXPECT_EQ(rests.at_once, 1u) << rests;
    EXPECT_EQ(rests.long_bound, 0u) << rests;
}

// The counts judge what set each rest's length; its length itself, loosely: a note 200 ms ahead
// ends the rest after its time and within 2 s, and the long bound's rest (a second) within 2 s.
TEST_F(IdleWaitThreadTest, ARestLastsUntilWhatBoundedIt)
{
    RunPaceOut();
    const uint32_t due = timeGetTime() + 200;
    NoteDueTime(due);
    uint64_t start = RealMicroseconds();
    EXPECT_EQ(RestsOf([] { Sleep(0); }).note, 1u);
    EXPECT_GE(static_cast<int32_t>(timeGetTime() - due), 0) << "the rest ended before its note";
    EXPECT_LT(RealMicroseconds() - start, 2'000'000u);
    // The rests after the note's answer keep the frames' pace; then one rests the long bound.
    for (int rest = 0; rest < 10; ++rest) {
        start = RealMicroseconds();
        if (RestsOf([] { Sleep(0); }).long_bound == 1)
            break;
    }
    EXPECT_LT(RealMicroseconds() - start, 2'000'000u);
}

// The settings' sample at full speed: a character each turn, its step noted already due. A turn
// costs the millisecond of the sleep after its step; the pump's rest before the next step only
// yields (it rested a frame's pace more, a millisecond and up).
TEST_F(IdleWaitThreadTest, ALoopSteppingAtOnceRestsOnlyItsSleepsMinimumATurn)
{
    while (TakeDueTime())
        Sleep(1);
    RecordingWindow::PumpAll(false);
    constexpr int STEPS = 20;
    Rests pump_rests;
    for (int step = 0; step < STEPS; ++step) {
        const Rests pumped = RestsOf([] { Sleep(0); });
        if (step > 0)
            pump_rests += pumped;
        NoteFramePresented();
        NoteNextStep(timeGetTime());
        Sleep(1);
    }
    EXPECT_EQ(pump_rests.at_once, static_cast<uint64_t>(STEPS - 1)) << pump_rests;
    while (TakeDueTime())
        Sleep(1);
}

// Music loops for as long as a screen stays open: a playing sound sets no pace of its own. A loop
// whose next turn is noted well ahead rests until then, as in silence (the loops that wait for a
// sound poll whether it plays, and its stop wakes the rest).
TEST_F(IdleWaitThreadTest, APlayingSoundKeepsNoPaceOfItsOwn)
{
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    MixerVoice music(format, 44100 * 4, 0);
    music.Play(true);
    while (TakeDueTime())
        Sleep(1);
    RecordingWindow::PumpAll(false);
    // The pace after the window's last picture (rests of 1, 2, 4, 8 and 16 ms) runs out first.
    NoteFramePresented();
    for (int pace = 0; pace < 5; ++pace)
        Sleep(0);
    const uint32_t due = timeGetTime() + 400;
    NoteDueTime(due);
    const Rests rests = RestsUntil(due);
    EXPECT_EQ(rests.pace, 0u) << rests;
    EXPECT_EQ(rests.note, 1u) << rests;
    music.Stop();
    while (TakeDueTime())
        Sleep(1);
}

// A game asked to end by a signal does not rest again before it ends: once its wake is spent, a
// rest ends at once. (In a child: a request cannot be taken back.)
TEST_F(IdleWaitThreadTest, NoRestOnceASignalAskedTheGameToEnd)
{
    const pid_t child = fork();
    if (child == 0) {
        InstallTerminationHandlers();
        raise(SIGTERM);
        WindowManager& manager = WindowManager::GetInstance();
        manager.IdleWait(LONG_WAIT_MS); // the signal's wake
        _exit(manager.IdleWait(LONG_WAIT_MS / 12) == IdleWake::Pending ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
