// How often the window thread wakes while its loop rests between steps, headless: the loops whose
// rests the idle-wait tests (tests/platform/user/IdleWaitTest.cpp) judge by what set each rest's
// length. The count of wakes is measured here rather than tested: a busy machine that preempts a
// turn past its note, or wakes a rest late, changes it. "wakes_per_step" is the thread's voluntary
// context switches (its sleeps that ended) over the loop's steps; a loop woken only for its steps
// has 1, and a rest that spins instead of sleeping has none, so each is aimed at 1 both ways.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include <sys/resource.h>

#include "platform/dsound/MixerVoice.h"
#include "platform/kernel/IdleWait.h"
#include "platform/kernel/SyncApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageApi.h"
#include "platform/user/WindowApi.h"

namespace {

using namespace platform;

constexpr uint32_t INTERVAL_MS = 10;

uint64_t ThreadWakes()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<uint64_t>(usage.ru_nvcsw);
}

void PumpAll()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
        if (message.message == WM_PAINT)
            ValidateRect(message.hwnd, nullptr);
    }
}

bool HasCome(uint32_t time)
{
    return static_cast<int32_t>(timeGetTime() - time) >= 0;
}

// The window whose thread rests, made once: its first pictures are pumped, and the pace after them
// runs out (rests of 1, 2, 4, 8 and 16 ms).
void RestingWindow()
{
    static const bool shown = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("VESK_HEADLESS", "1", 0);
        WNDCLASSW info{};
        info.lpfnWndProc = &DefWindowProcW;
        info.lpszClassName = u"IdleWaitBench";
        RegisterClassW(&info);
        CreateWindowExW(0, u"IdleWaitBench", u"Idle", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 320, 240,
                        nullptr, nullptr, nullptr, nullptr);
        PumpAll();
        return true;
    }();
    (void)shown;
    const uint32_t quiet = timeGetTime() + 100;
    NoteDueTime(quiet);
    while (!HasCome(quiet))
        Sleep(0);
    while (TakeDueTime()) {
    }
}

// Runs `step` once an iteration, each a step of the loop, and reports the thread's wakes per step.
template <class Step>
void MeasureSteps(benchmark::State& state, Step&& step)
{
    const uint64_t before = ThreadWakes();
    for (auto _ : state)
        step();
    state.counters["wakes_per_step"] =
        static_cast<double>(ThreadWakes() - before) / static_cast<double>(state.iterations());
}

// A loop that pumps (Sleep(0)), steps when its noted time has come and notes the next, then rests
// (Sleep(1)), as the screens' loops do.
void BM_IdleLoopSteppingAtItsNotes(benchmark::State& state)
{
    RestingWindow();
    uint32_t last_step = timeGetTime();
    NoteDueTime(last_step + INTERVAL_MS + 1);
    MeasureSteps(state, [&] {
        for (bool stepped = false; !stepped;) {
            Sleep(0);
            PumpAll();
            const uint32_t now = timeGetTime();
            stepped = now - last_step > INTERVAL_MS;
            if (stepped)
                last_step = now;
            NoteDueTime(last_step + INTERVAL_MS + 1);
            Sleep(1);
        }
    });
}
BENCHMARK(BM_IdleLoopSteppingAtItsNotes)->UseRealTime()->Unit(benchmark::kMillisecond);

// A loop whose frame is a step of its own (a caret's blink): it presents the step and notes the
// next, then turns until that.
void BM_IdleStepFramesRestUntilTheNextStep(benchmark::State& state)
{
    RestingWindow();
    uint32_t next = timeGetTime();
    NoteDueTime(next);
    MeasureSteps(state, [&] {
        for (bool stepped = false; !stepped;) {
            Sleep(0);
            PumpAll();
            stepped = HasCome(next);
            if (stepped) {
                next = timeGetTime() + INTERVAL_MS;
                NoteFramePresented();
                NoteNextStep(next);
            }
            Sleep(1);
        }
    });
}
BENCHMARK(BM_IdleStepFramesRestUntilTheNextStep)->UseRealTime()->Unit(benchmark::kMillisecond);

// The settings' sample at full speed: a character each turn, its step noted already due. The
// sleep after the step keeps its millisecond; the pump's rest before the next only yields.
void BM_IdleLoopSteppingAtOnce(benchmark::State& state)
{
    RestingWindow();
    MeasureSteps(state, [] {
        NoteFramePresented();
        NoteNextStep(timeGetTime());
        Sleep(1);
        Sleep(0);
        PumpAll();
    });
}
BENCHMARK(BM_IdleLoopSteppingAtOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

// Music loops while a screen stays open: a loop that notes its next turn rests until then.
void BM_IdleNoteWithMusicPlaying(benchmark::State& state)
{
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    MixerVoice music(format, 44100 * 4, 0);
    music.Play(true);
    RestingWindow();
    MeasureSteps(state, [] {
        const uint32_t due = timeGetTime() + INTERVAL_MS;
        NoteDueTime(due);
        while (!HasCome(due)) {
            Sleep(0);
            PumpAll();
        }
    });
    music.Stop();
}
BENCHMARK(BM_IdleNoteWithMusicPlaying)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
