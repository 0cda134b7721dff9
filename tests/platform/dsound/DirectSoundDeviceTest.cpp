/*
 * Tests the DirectSound interface as served by the headless null audio device. The fixture creates
 * a device at the priority level and takes the null device. It turns off clock driving and starts
 * capture, so each test steps the mix by hand with Advance and reads back interleaved 16-bit
 * stereo samples. The fixture tests check how samples come out (volume, pan, rate, sample
 * formats), notifications, cursors, locking, effects and error codes. The
 * NullAudioDeviceThreadTest cases leave the device following the layer clock and check when
 * changes, rests and wakes happen. The last test checks which environment variables choose
 * headless audio.
 */
#include "platform/dsound/AudioDevice.h"
#include "platform/dsound/DSoundApi.h"
#include "platform/dsound/SecondarySoundBuffer.h"
#include "platform/dsound/null/NullAudioDevice.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/LayerClock.h"
#include "platform/kernel/SyncApi.h"

#include "platform/kernel/VirtualClock.h"
#include "support/TempDir.h"
#include "support/ThreadTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Block alignment is bytes per frame: 2 channels of 16 bits give 4, so the average byte rate at
// 44100 Hz is 176400.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits)
{
    const WORD block = static_cast<WORD>(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * block, block, bits, 0};
}

// A 16-bit stereo buffer whose every sample is 1000; null when it could not be made.
IDirectSoundBuffer* SteadyBuffer(IDirectSound8* device, DWORD flags, DWORD size)
{
    // 44100 Hz 16-bit stereo takes 4 bytes per frame, so `size` bytes hold size / 4 frames; 176400
    // bytes is one second.
    WAVEFORMATEX format = Pcm(2, 44100, 16);
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), flags, size, 0, &format, GUID_NULL};
    IDirectSoundBuffer* buffer = nullptr;
    void* part = nullptr;
    DWORD bytes = 0;
    // On failure the caller gets null and asserts on it.
    if (device->CreateSoundBuffer(&description, &buffer, nullptr) != DS_OK)
        return nullptr;
    // Only the first part is asked for, since a lock from offset 0 of the whole buffer does not
    // wrap; if the lock fails, the buffer is still returned, unfilled.
    if (buffer->Lock(0, size, &part, &bytes, nullptr, nullptr, 0) == DS_OK) {
        // Each 16-bit sample is two bytes, so the locked length is halved for the sample count.
        std::fill_n(static_cast<int16_t*>(part), bytes / 2, int16_t{1000});
        buffer->Unlock(part, bytes, nullptr, 0);
    }
    return buffer;
}

// Buffers made by MakeBuffer and events made by MakeEvent are owned by the fixture and freed in
// TearDown; any other objects are released by the test that made them.
class DirectSoundDeviceThreadTest : public ThreadTest
{
protected:
    void SetUp() override
    {
        // Set before the device is created, so that creation picks the null device that
        // GetNullAudioDevice then returns.
        setenv("VESK_HEADLESS", "1", 1);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_device, nullptr), DS_OK);
        ASSERT_EQ(m_device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        m_null = platform::GetNullAudioDevice();
        ASSERT_NE(m_null, nullptr);
        m_null->SetClockDriven(false); // stepped by hand
        m_null->SetClockDriven(false); // stepped by hand
        // Without capture, TakeCapture in Mix would have no mixed frames to hand back.
        m_null->StartCapture();
    }
    void TearDown() override
    {
        for (IDirectSoundBuffer8* buffer : m_buffers)
            buffer->Release();
        for (HANDLE event : m_events)
            CloseHandle(event);
        m_device->Release();
    }

    // The description takes a non-const format pointer, hence the copy. The first interface is
    // released once the version-8 interface is held, so each buffer keeps exactly one reference,
    // the one TearDown releases.
    IDirectSoundBuffer8* MakeBuffer(const WAVEFORMATEX& format, DWORD bytes, DWORD flags)
    {
        WAVEFORMATEX copy = format;
        DSBUFFERDESC description{sizeof(DSBUFFERDESC), flags, bytes, 0, &copy, GUID_NULL};
        IDirectSoundBuffer* first = nullptr;
        EXPECT_EQ(m_device->CreateSoundBuffer(&description, &first, nullptr), DS_OK);
        IDirectSoundBuffer8* buffer = nullptr;
        EXPECT_EQ(first->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&buffer)), DS_OK);
        first->Release();
        m_buffers.push_back(buffer);
        return buffer;
    }

    // A lock that runs past the end of the ring comes back in two parts; the source is copied into
    // the first part and then carries on into the second.
    static void Write(IDirectSoundBuffer8* buffer, DWORD offset, const void* bytes, DWORD size)
    {
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        ASSERT_EQ(buffer->Lock(offset, size, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
        std::memcpy(part1, bytes, bytes1);
        if (part2)
            std::memcpy(part2, static_cast<const uint8_t*>(bytes) + bytes1, bytes2);
        ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    }

    HANDLE MakeEvent()
    {
        // Manual reset and initially clear: once a notification sets it, it stays set until
        // ResetEvent, so IsSet can look at it any number of times.
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_events.push_back(event);
        return event;
    }

    // A zero timeout only looks at the state and never waits.
    static bool IsSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

    // One frame of the capture: {left, right}.
    std::vector<int16_t> Mix(uint32_t frames)
    {
        // Advance mixes exactly `frames` frames; the capture then holds two samples per frame.
        m_null->Advance(frames);
        return m_null->TakeCapture();
    }

    IDirectSound8* m_device = nullptr;
    platform::NullAudioDevice* m_null = nullptr;
    std::vector<IDirectSoundBuffer8*> m_buffers;
    std::vector<HANDLE> m_events;
};

// These flags do not include DSBCAPS_CTRLFX, so a buffer made with them alone refuses SetFX.
constexpr DWORD BASIC =
    DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPOSITIONNOTIFY;

// Distinct quiet values, so a misplaced frame shows.
std::vector<int16_t> Pattern(size_t samples)
{
    // A linear congruential sequence from a fixed seed, so every run sees the same values.
    std::vector<int16_t> out(samples);
    uint32_t state = 12345;
    for (int16_t& s : out) {
        // Unsigned arithmetic wraps modulo 2^32, giving the same sequence on every platform.
        state = state * 1103515245u + 12345u;
        // The upper 16 bits modulo 6001, less 3000, lie in [-3000, 3000], well away from clipping.
        s = static_cast<int16_t>(static_cast<int>((state >> 16) % 6001) - 3000);
    }
    return out;
}

} // namespace

TEST_F(DirectSoundDeviceThreadTest, PlaysSamplesUnchangedAndWrapsWhenLooping)
{
    // 4000 bytes is 1000 frames, or 2000 samples.
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 4000, BASIC);
    const std::vector<int16_t> data = Pattern(2000);
    Write(buffer, 0, data.data(), 4000);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 2500 frames is two and a half passes of the ring, 5000 samples; sample i must equal data[i %
    // 2000], with no gain at volume 0 and pan 0 and no resampling at 44100 Hz.
    const std::vector<int16_t> out = Mix(2500);
    ASSERT_EQ(out.size(), 5000u);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], data[i % 2000]) << "sample " << i;
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

// 3000 frames at 4 bytes each make 12000 data bytes behind a 44-byte header; the RIFF size field
// counts the 36 header bytes after it plus the data.
TEST_F(DirectSoundDeviceThreadTest, TheDumpIsAWavFileOfWhatWasMixed)
{
    TempDir dir;
    const std::string path = dir.PathOf("dump.wav");
    ASSERT_TRUE(m_null->StartDump(path));
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 4000, BASIC);
    const std::vector<int16_t> data = Pattern(2000);
    Write(buffer, 0, data.data(), 4000);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const std::vector<int16_t> out = Mix(3000);
    // Readable at any time, not only once the device is gone.
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep the declaration from being read as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 12000u);
    // Assembles a little-endian 32-bit field; offset 24 holds the sample rate and offset 40 the
    // data length.
    auto le32 = [&](size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(le32(4), 36 + 12000);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(24), 44100);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(le32(40), 12000);
    // The dump bytes must match the captured samples exactly.
    EXPECT_EQ(std::memcmp(bytes.data() + 44, out.data(), 12000), 0);
}

TEST_F(DirectSoundDeviceThreadTest, VolumeAndPanAreHundredthsOfADecibel)
{
    // 400 bytes is 100 frames, all at 10000.
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 400, BASIC);
    std::vector<int16_t> loud(200, 10000);
    Write(buffer, 0, loud.data(), 400);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    struct Case
    {
        LONG volume;
        LONG pan;
        int16_t left;
        int16_t right;
    };
    // -6 dB is 10^(-600/2000) = 0.50119 of the amplitude: 10000 -> 5012.
    const Case cases[] = {{0, 0, 10000, 10000},   {-600, 0, 5012, 5012}, {-10000, 0, 0, 0},
                          {0, 10000, 0, 10000},   {0, -10000, 10000, 0}, {0, -600, 10000, 5012},
                          {-600, 600, 2512, 5012}};
    // Pan lowers only the opposite side, by its magnitude. With volume -600 and pan 600, the left
    // side gets -1200 in all: 10000 x 10^(-1200/2000) = 2512, while the right side stays at 5012.
    // At -10000 the gain is 10^-5, so 10000 becomes 0.
    for (const Case& c : cases) {
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        const std::vector<int16_t> out = Mix(10);
        EXPECT_EQ(out[0], c.left) << c.volume << "/" << c.pan;
        EXPECT_EQ(out[1], c.right) << c.volume << "/" << c.pan;
    }
    // Volume is accepted only from -10000 to 0 and pan only from -10000 to 10000; a rejected call
    // leaves the stored value alone.
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
    LONG volume = 1;
    buffer->GetVolume(&volume);
    // The last case set the volume to -600.
    EXPECT_EQ(volume, -600); // the last value set
}

// A silent voice, muted or stopped, adds nothing yet keeps its place; a voice before them is heard.
TEST_F(DirectSoundDeviceThreadTest, SilentVoicesAddNothingAndKeepTheirPlace)
{
    IDirectSoundBuffer8* heard = MakeBuffer(Pcm(2, 44100, 16), 4000, BASIC);
    IDirectSoundBuffer8* muted = MakeBuffer(Pcm(2, 44100, 16), 4000, BASIC);
    IDirectSoundBuffer8* stopped = MakeBuffer(Pcm(2, 44100, 16), 4000, BASIC);
    const std::vector<int16_t> data = Pattern(2000);
    for (IDirectSoundBuffer8* buffer : {muted, stopped, heard})
        Write(buffer, 0, data.data(), 4000);
    // The voices are written in a different order from the one they are played in, so the output
    // shows whether only `heard` contributes.
    ASSERT_EQ(muted->SetVolume(DSBVOLUME_MIN), DS_OK);
    ASSERT_EQ(muted->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 300 frames of a voice at minimum volume add nothing to the mix.
    EXPECT_EQ(Mix(300), std::vector<int16_t>(600, 0));
    DWORD play = 0;
    muted->GetCurrentPosition(&play, nullptr);
    // The muted voice still advanced by 300 frames x 4 bytes.
    EXPECT_EQ(play, 1200u);
    ASSERT_EQ(heard->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 700 frames are 1400 samples, and they must equal `heard`'s data from its start, because the
    // muted voice and the stopped voice add nothing.
    const std::vector<int16_t> out = Mix(700);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], data[i]) << "sample " << i;
}

TEST_F(DirectSoundDeviceThreadTest, MonoPlaysOnBothSidesAndEightBitCentresOn128)
{
    // A mono 16-bit buffer: 200 bytes is 100 frames.
    IDirectSoundBuffer8* mono = MakeBuffer(Pcm(1, 44100, 16), 200, BASIC);
    std::vector<int16_t> value(100, 1234);
    Write(mono, 0, value.data(), 200);
    mono->Play(0, 0, DSBPLAY_LOOPING);
    std::vector<int16_t> out = Mix(4);
    EXPECT_EQ(out, (std::vector<int16_t>{1234, 1234, 1234, 1234, 1234, 1234, 1234, 1234}));
    // Stopped so that only the 8-bit buffer is heard next.
    mono->Stop();

    // Mono 8-bit, one byte per frame; frames 0, 1 and 2 hold 0xC0, 0x80 and 0x00.
    IDirectSoundBuffer8* bytes = MakeBuffer(Pcm(1, 44100, 8), 100, BASIC);
    std::vector<uint8_t> data(100, 0xC0);
    data[1] = 0x80;
    data[2] = 0x00;
    Write(bytes, 0, data.data(), 100);
    bytes->Play(0, 0, DSBPLAY_LOOPING);
    out = Mix(3);
    // (0xC0 - 128) x 256 = 16384; 0x80 is silence; 0x00 is -32768.
    EXPECT_EQ(out, (std::vector<int16_t>{16384, 16384, 0, 0, -32768, -32768}));
}

TEST_F(DirectSoundDeviceThreadTest, FrequencyResamplesBetweenFrames)
{
    // Mono at 22050 Hz: 2000 bytes is 1000 frames; frame i holds i * 10.
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(1, 22050, 16), 2000, BASIC);
    std::vector<int16_t> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i * 10);
    Write(buffer, 0, ramp.data(), 2000);
    DWORD frequency = 0;
    buffer->GetFrequency(&frequency);
    // A new buffer reports the rate of its format.
    EXPECT_EQ(frequency, 22050u);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    // At the mixer's 44100 Hz the read position moves half a frame per output frame: 0, 0.5, 1,
    // 1.5, 2. Interpolation gives 0, 5, 10, 15, 20, each put on both sides.
    std::vector<int16_t> out = Mix(5);
    // Half the mixer's rate: every second output frame lies halfway between two frames.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 5, 5, 10, 10, 15, 15, 20, 20}));

    // Back at the mixer's rate the half frame is dropped and stored samples come out unchanged.
    ASSERT_EQ(buffer->SetFrequency(44100), DS_OK);
    // Mixing resumes from position 2.5, which at a whole-frame step reads frames 2, 3 and 4: 20,
    // 30 and 40.
    out = Mix(3);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[2], 30);
    EXPECT_EQ(out[4], 40);
    // Zero puts the rate back to the format's own, 22050.
    ASSERT_EQ(buffer->SetFrequency(0), DS_OK);
    buffer->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 22050u);
    // 99 lies below the accepted range.
    EXPECT_EQ(buffer->SetFrequency(99), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundDeviceThreadTest, NotificationsFireOncePerPassStartingAtOffsetZero)
{
    // 16000 bytes is 4000 frames; the byte offsets 4000, 8000 and 12000 fall at frames 1000, 2000
    // and 3000.
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 16000, BASIC); // 4000 frames
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), DS_OK);
    HANDLE at[4] = {MakeEvent(), MakeEvent(), MakeEvent(), MakeEvent()};
    HANDLE stopped = MakeEvent();
    const DSBPOSITIONNOTIFY positions[] = {
        {0, at[0]}, {4000, at[1]}, {8000, at[2]}, {12000, at[3]}, {DSBPN_OFFSETSTOP, stopped}};
    ASSERT_EQ(notify->SetNotificationPositions(5, positions), DS_OK);

    buffer->Play(0, 0, DSBPLAY_LOOPING);
    // Positions can be set only while the buffer is stopped.
    EXPECT_EQ(notify->SetNotificationPositions(5, positions), DSERR_INVALIDCALL);
    // Playing frame 0 fires the notification at offset 0.
    Mix(1);
    EXPECT_TRUE(IsSet(at[0])) << "the position play starts from";
    EXPECT_FALSE(IsSet(at[1]));
    // After 1000 frames only frames 0 to 999 have played.
    Mix(999);
    EXPECT_FALSE(IsSet(at[1])) << "frame 1000 has not played yet";
    Mix(1);
    EXPECT_TRUE(IsSet(at[1]));
    for (HANDLE event : at)
        ResetEvent(event);
    // 1 + 999 + 1 + 2999 makes 4000 frames, so frames 2000 and 3000 have played but frame 0 has
    // not played again.
    Mix(2999); // to the end of the first pass
    EXPECT_FALSE(IsSet(at[0]));
    EXPECT_FALSE(IsSet(at[1])) << "once per pass";
    EXPECT_TRUE(IsSet(at[2]));
    EXPECT_TRUE(IsSet(at[3]));
    // Frame 4000 wraps to frame 0 of the second pass.
    Mix(1);
    EXPECT_TRUE(IsSet(at[0])) << "the second pass";
    EXPECT_FALSE(IsSet(stopped));
    // Stop fires the DSBPN_OFFSETSTOP event, and only Stop does: it was still clear after a whole
    // loop.
    buffer->Stop();
    EXPECT_TRUE(IsSet(stopped));
    notify->Release();

    // Offset 16000 equals the buffer size, one past its last byte.
    const DSBPOSITIONNOTIFY outside[] = {{16000, at[0]}};
    IDirectSoundNotify* again = nullptr;
    // The first interface has been released, so a new one is asked for.
    buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&again));
    EXPECT_EQ(again->SetNotificationPositions(1, outside), DSERR_INVALIDPARAM);
    again->Release();
}

TEST_F(DirectSoundDeviceThreadTest, StopKeepsThePositionAndTheWriteCursorLeadsWhilePlaying)
{
    // 16000 bytes, filled with 8000 distinct samples.
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 16000, BASIC);
    const std::vector<int16_t> data = Pattern(8000);
    Write(buffer, 0, data.data(), 16000);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    Mix(300);
    DWORD play = 0;
    DWORD write = 0;
    buffer->GetCurrentPosition(&play, &write);
    // 300 frames x 4 bytes.
    EXPECT_EQ(play, 1200u);
    // While playing, the write cursor is PERIOD_FRAMES frames ahead of the play cursor.
    EXPECT_EQ(write, (300u + platform::NullAudioDevice::PERIOD_FRAMES) * 4);
    buffer->Stop();
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 1200u);
    // Once stopped, both cursors stand at the play position.
    EXPECT_EQ(write, 1200u);
    EXPECT_EQ(Mix(5), std::vector<int16_t>(10, 0)) << "a stopped buffer is silent";
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    const std::vector<int16_t> out = Mix(2);
    // Play resumes from byte 1200, frame 300, whose samples start at index 600.
    EXPECT_EQ(out, std::vector<int16_t>(data.begin() + 600, data.begin() + 604));
}

TEST_F(DirectSoundDeviceThreadTest, AnUnloopedBufferStopsAtItsEnd)
{
    // 400 bytes is 100 frames, 200 samples of 700.
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 400, BASIC);
    IDirectSoundNotify* notify = nullptr;
    buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify));
    HANDLE stopped = MakeEvent();
    const DSBPOSITIONNOTIFY positions[] = {{DSBPN_OFFSETSTOP, stopped}};
    notify->SetNotificationPositions(1, positions);
    notify->Release();
    std::vector<int16_t> data(200, 700);
    Write(buffer, 0, data.data(), 400);
    buffer->Play(0, 0, 0);
    // 150 frames run past the end: sample 199 is the last of frame 99, and sample 200 is already
    // silent.
    const std::vector<int16_t> out = Mix(150);
    EXPECT_EQ(out[199], 700);
    EXPECT_EQ(out[200], 0);
    DWORD status = 1;
    buffer->GetStatus(&status);
    // Without DSBPLAY_LOOPING, reaching the end clears every status bit and fires the stop
    // notification.
    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(IsSet(stopped));
}

TEST_F(DirectSoundDeviceThreadTest, LockSplitsAtTheEndOfTheRing)
{
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 1000, BASIC);
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // The lock covers 200 bytes up to the end of the 1000-byte ring, and the other 200 bytes from
    // its start.
    ASSERT_EQ(buffer->Lock(800, 400, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 200u);
    EXPECT_EQ(bytes2, 200u);
    // The second part is the start of the ring, so the first part lies 800 bytes after it.
    EXPECT_EQ(static_cast<uint8_t*>(part1) - static_cast<uint8_t*>(part2), 800);
    buffer->Unlock(part1, bytes1, part2, bytes2);
    // One byte more than the ring holds is refused.
    EXPECT_EQ(buffer->Lock(0, 1001, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
}

// A writer that fell behind writes where the mixer reads: through the ring's own write the two
// never touch a byte at once (ThreadSanitizer sees the race a Lock and a copy make).
TEST_F(DirectSoundDeviceThreadTest, TheRingsOwnWriteNeverMeetsTheMixerHalfWay)
{
    // 4000 bytes, so each 4000-byte write in the loop covers the whole ring.
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 4000, BASIC);
    auto* ring = dynamic_cast<platform::SecondarySoundBuffer*>(buffer);
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::atomic<bool> done{false};
    // Advances the mix in 64-frame steps on a second thread while the main thread writes, so reads
    // and writes overlap.
    std::thread mixer([&] {
        while (!done)
            m_null->Advance(64);
    });
    std::vector<int16_t> frames(1000 * 2);
    for (int pass = 0; pass < 200; ++pass) {
        std::fill(frames.begin(), frames.end(), static_cast<int16_t>(pass * 100));
        // The start offset moves 16 bytes each pass and wraps within the ring, so each write also
        // wraps.
        EXPECT_EQ(ring->WriteRing(static_cast<DWORD>(pass * 16 % 4000), frames.data(), 4000), DS_OK);
    }
    done = true;
    mixer.join();
    // The offset must be below the ring size, and the length must not exceed it.
    EXPECT_EQ(ring->WriteRing(4000, frames.data(), 4), DSERR_INVALIDPARAM);
    EXPECT_EQ(ring->WriteRing(0, frames.data(), 4004), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundDeviceThreadTest, ThePrimaryBufferNeedsThePriorityLevelAndTakesAFormat)
{
    // A second device, still at its default cooperative level.
    IDirectSound8* other = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &other, nullptr), DS_OK);
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer* primary = nullptr;
    // A primary buffer is refused until the priority level is set.
    EXPECT_EQ(other->CreateSoundBuffer(&description, &primary, nullptr), DSERR_PRIOLEVELNEEDED);
    other->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    ASSERT_EQ(other->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
    const WAVEFORMATEX format = Pcm(2, 44100, 16);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    IDirectSoundBuffer8* eight = nullptr;
    // The primary buffer does not offer the version-8 buffer interface.
    EXPECT_EQ(primary->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&eight)),
              E_NOINTERFACE);
    DSCAPS caps{};
    caps.dwSize = sizeof(DSCAPS);
    EXPECT_EQ(other->GetCaps(&caps), DS_OK);
    // The largest secondary rate reported is DSBFREQUENCY_MAX.
    EXPECT_EQ(caps.dwMaxSecondarySampleRate, DSBFREQUENCY_MAX);
    primary->Release();
    other->Release();
}

TEST_F(DirectSoundDeviceThreadTest, NotificationNeedsItsCapability)
{
    // Only CTRLVOLUME is given: notification, pan and effects each need their own flag.
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 1000, DSBCAPS_CTRLVOLUME);
    IDirectSoundNotify* notify = nullptr;
    EXPECT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)),
              E_NOINTERFACE);
    EXPECT_EQ(buffer->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(buffer->SetFX(0, nullptr, nullptr), DSERR_CONTROLUNAVAIL);
}

// The chain the engine sets on every buffer, at the settings it leaves them: echo wet/dry 0,
// compressor gain 0, ten equaliser bands at gain 0. A quiet signal passes bit for bit.
TEST_F(DirectSoundDeviceThreadTest, TheEnginesEffectChainAtRestChangesNoSample)
{
    // 88200 bytes is half a second, 22050 frames, which is more than the 150 ms an effect buffer
    // needs.
    IDirectSoundBuffer8* buffer = MakeBuffer(Pcm(2, 44100, 16), 88200, BASIC | DSBCAPS_CTRLFX);
    DSEFFECTDESC effects[12];
    // All 12 start as parametric equalisers; the first two are then changed to the echo and the
    // compressor.
    for (auto& effect : effects)
        effect = DSEFFECTDESC{sizeof(DSEFFECTDESC), DSFX_LOCSOFTWARE, GUID_DSFX_STANDARD_PARAMEQ, 0, 0};
    effects[0].guidDSFXClass = GUID_DSFX_STANDARD_ECHO;
    effects[1].guidDSFXClass = GUID_DSFX_STANDARD_COMPRESSOR;
    DWORD codes[12] = {};
    ASSERT_EQ(buffer->SetFX(12, effects, codes), DS_OK);
    // The result code for the first effect says it runs in software.
    EXPECT_EQ(codes[0], DSFXR_LOCSOFTWARE);

    IDirectSoundFXEcho8* echo = nullptr;
    ASSERT_EQ(buffer->GetObjectInPath(GUID_DSFX_STANDARD_ECHO, 0, IID_IDirectSoundFXEcho8,
                                      reinterpret_cast<void**>(&echo)),
              DS_OK);
    DSFXEcho echo_parameters{};
    echo->GetAllParameters(&echo_parameters);
    EXPECT_EQ(echo_parameters.fWetDryMix, 50.0f); // a new echo is half wet
    echo_parameters.fWetDryMix = 0;
    EXPECT_EQ(echo->SetAllParameters(&echo_parameters), DS_OK);
    echo->Release();
    IDirectSoundFXCompressor8* compressor = nullptr;
    // The index counts instances of a class within the chain, so the only compressor is index 0.
    ASSERT_EQ(buffer->GetObjectInPath(GUID_DSFX_STANDARD_COMPRESSOR, 0, IID_IDirectSoundFXCompressor8,
                                      reinterpret_cast<void**>(&compressor)),
              DS_OK);
    DSFXCompressor compressor_parameters{};
    compressor->GetAllParameters(&compressor_parameters);
    EXPECT_EQ(compressor_parameters.fThreshold, -20.0f);
    EXPECT_EQ(compressor_parameters.fRatio, 3.0f);
    // A ratio of 101 lies above the accepted range.
    compressor_parameters.fRatio = 101;
    EXPECT_EQ(compressor->SetAllParameters(&compressor_parameters), DSERR_INVALIDPARAM);
    compressor->Release();
    const float centres[10] = {80, 160, 320, 600, 1000, 3000, 6000, 12000, 14000, 16000};
    // The equalisers are indexes 0 to 9 of their own class, even though they sit at positions 2 to
    // 11 of the chain.
    for (DWORD band = 0; band < 10; ++band) {
        IDirectSoundFXParamEq8* eq = nullptr;
        ASSERT_EQ(buffer->GetObjectInPath(GUID_DSFX_STANDARD_PARAMEQ, band, IID_IDirectSoundFXParamEq8,
                                          reinterpret_cast<void**>(&eq)),
                  DS_OK);
        DSFXParamEq p{};
        eq->GetAllParameters(&p);
        p.fCenter = centres[band];
        EXPECT_EQ(eq->SetAllParameters(&p), DS_OK);
        eq->Release();
    }
    void* none = nullptr;
    // A tenth index of the class does not exist.
    EXPECT_EQ(buffer->GetObjectInPath(GUID_DSFX_STANDARD_PARAMEQ, 10, IID_IDirectSoundFXParamEq8, &none),
              DSERR_OBJECTNOTFOUND);
    // The echo is found, but it does not offer the equaliser interface.
    EXPECT_EQ(buffer->GetObjectInPath(GUID_DSFX_STANDARD_ECHO, 0, IID_IDirectSoundFXParamEq8, &none),
              E_NOINTERFACE);

    const std::vector<int16_t> data = Pattern(44100);
    Write(buffer, 0, data.data(), 88200);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(buffer->SetFX(0, nullptr, nullptr), DSERR_INVALIDCALL) << "effects change only while stopped";
    // 22050 frames is one whole pass, 44100 samples, and they must equal what was written.
    const std::vector<int16_t> out = Mix(22050);
    EXPECT_EQ(out, data);
}

TEST_F(DirectSoundDeviceThreadTest, AnEffectBufferMustHoldAtLeast150Milliseconds)
{
    WAVEFORMATEX format = Pcm(2, 44100, 16);
    // 176400 / 10 bytes is 100 ms at 176400 bytes per second, which is under 150 ms.
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_CTRLFX, 176400 / 10, 0, &format, GUID_NULL};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(m_device->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_BUFFERTOOSMALL);
    // Six channels are refused even without the effects flag.
    WAVEFORMATEX odd = Pcm(6, 44100, 16);
    description.dwFlags = 0;
    description.lpwfxFormat = &odd;
    EXPECT_EQ(m_device->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_BADFORMAT);
}

// Left to itself the null device plays as the layer clock moves, so a headless run hears its
// sounds start and end without a test stepping it.
using NullAudioDeviceThreadTest = ThreadTest;

TEST_F(NullAudioDeviceThreadTest, FollowsTheLayerClockByDefault)
{
    setenv("VESK_HEADLESS", "1", 1);
    // From here on the layer clock moves only when Advance is called on it.
    platform::VirtualClock::Enable(5000);
    IDirectSound8* device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    WAVEFORMATEX format = Pcm(2, 44100, 16);
    // One second, not looping, so 100 ms of play stays within the buffer.
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), 0, 176400, 0, &format, GUID_NULL};
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    buffer->Play(0, 0, 0);
    platform::VirtualClock::Advance(100);
    DWORD play = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The device's own thread mixes as the clock moves, so the position is polled; the ten seconds
    // only bound a hang.
    while (play != 4410 * 4 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::yield();
        buffer->GetCurrentPosition(&play, nullptr);
    }
    // 4410 frames of 4 bytes is 17640 bytes.
    EXPECT_EQ(play, 4410u * 4) << "100 ms of the clock is 4410 frames";
    buffer->Release();
    device->Release();
    platform::VirtualClock::Disable();
}

// A change to a voice lands in the mix at the clock time it was made, however late the device's
// thread would have mixed the time before it: a volume step of a fade is not heard early.
TEST_F(NullAudioDeviceThreadTest, AChangeIsMixedAtTheTimeItWasMade)
{
    setenv("VESK_HEADLESS", "1", 1);
    platform::VirtualClock::Enable(5000);
    IDirectSound8* device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    platform::NullAudioDevice* null = platform::GetNullAudioDevice();
    ASSERT_NE(null, nullptr);
    // One second of samples at 1000, with volume control.
    IDirectSoundBuffer* buffer = SteadyBuffer(device, DSBCAPS_CTRLVOLUME, 176400);
    ASSERT_NE(buffer, nullptr);
    null->StartCapture();
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    // 100 ms heard, then silenced at once: no thread gets to mix in between.
    platform::VirtualClock::Advance(100);
    // The clock does not move between the two Advance calls, so the volume change belongs at the
    // 100 ms mark.
    buffer->SetVolume(DSBVOLUME_MIN);
    platform::VirtualClock::Advance(100);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until the device thread has mixed both 100 ms spans, 8820 frames.
    while (null->FramesAdvanced() < 8820 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::vector<int16_t> heard = null->TakeCapture();
    buffer->Release();
    device->Release();
    platform::VirtualClock::Disable();
    ASSERT_GE(heard.size(), 8820u * 2);
    // Capture starts before Play, at clock time zero of the voice, so the first 4410 frames are
    // the voice at full volume and the next 4410 are silence.
    EXPECT_EQ(std::count(heard.begin(), heard.begin() + 4410 * 2, int16_t{1000}), 4410 * 2)
        << "the first 100 ms at full volume";
    EXPECT_EQ(std::count(heard.begin() + 4410 * 2, heard.begin() + 8820 * 2, int16_t{0}), 4410 * 2)
        << "the next 100 ms silenced";
}

// On the real clock the device rests while nothing plays. A voice started during a rest begins in
// the output at the clock time it was started: the rest before it is silence, not its first frames.
TEST_F(NullAudioDeviceThreadTest, AVoiceStartedDuringARestBeginsWhenItWasStarted)
{
    setenv("VESK_HEADLESS", "1", 1);
    TempDir dir;
    const std::string path = dir.PathOf("rest.wav");
    // Polls every millisecond up to ten seconds, and returns the condition's final value.
    auto wait_for = [](auto done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    // The rest lasts until the start: a busy machine cannot let it run out first.
    platform::NullAudioDevice::SetSilentRestLimit(std::chrono::minutes(1));
    // The deleter puts the one-second limit back when the test leaves this scope, even through a
    // failed ASSERT.
    const std::shared_ptr<void> restore(
        nullptr, [](void*) { platform::NullAudioDevice::SetSilentRestLimit(std::chrono::seconds(1)); });
    // The variable is read when the device is created, and then cleared so that no later device
    // dumps.
    setenv("VESK_SOUND_DUMP", path.c_str(), 1); // everything mixed from the device's start
    // Layer times just before and just after creation bound when the dump began.
    const uint64_t created_from = platform::GetLayerTime();
    IDirectSound8* device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    const uint64_t created_to = platform::GetLayerTime();
    unsetenv("VESK_SOUND_DUMP");
    device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    platform::NullAudioDevice* null = platform::GetNullAudioDevice();
    ASSERT_NE(null, nullptr);
    // 4000 bytes is 1000 frames of 1000; flags 0.
    IDirectSoundBuffer* buffer = SteadyBuffer(device, 0, 4000);
    ASSERT_NE(buffer, nullptr);

    EXPECT_TRUE(wait_for([&] { return null->IsResting(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a stretch of silence to keep
    // A start must end a rest, so this count must grow after Play.
    const uint64_t rests = null->RestsEndedByStart();
    // Layer times just before and just after Play bound the moment the voice started.
    const uint64_t play_from = platform::GetLayerTime();
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    const uint64_t play_to = platform::GetLayerTime();
    DWORD played = 0;
    EXPECT_TRUE(
        wait_for([&] { return buffer->GetCurrentPosition(&played, nullptr) == DS_OK && played > 0; }));
    EXPECT_TRUE(wait_for([&] { return null->RestsEndedByStart() > rests; })) << "the start ended no rest";
    buffer->Release();
    device->Release(); // closes the dump

    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(wav.size(), 44u);
    // Counts leading frames whose left sample is zero; each frame is 4 bytes after the 44-byte
    // header.
    size_t first = 0;
    while (44 + first * 4 + 2 <= wav.size() && wav[44 + first * 4] == 0 && wav[45 + first * 4] == 0)
        ++first;
    ASSERT_LT(44 + first * 4, wav.size()) << "the voice was never heard";
    // Layer time is in milliseconds, so the silence must last at least from the end of creation to
    // the start of Play, converted to frames. The + 1 allows for rounding.
    EXPECT_GE(first + 1, (play_from - created_to) * 44100 / 1000);
    // It may last at most from the start of creation to the end of Play, converted to frames, plus
    // one.
    EXPECT_LE(first, (play_to - created_from) * 44100 / 1000 + 1);
}

// A looping stereo buffer on the headless device, notified at its start and its middle, playing
// from its start; `bytes` long, with `flags` besides the notification's.
struct NotifiedLoop
{
    // Stops at the first call that fails, leaving `ready` false; the destructor frees whatever was
    // made.
    explicit NotifiedLoop(DWORD bytes, DWORD flags = 0)
        : middle_offset(bytes / 2)
    {
        setenv("VESK_HEADLESS", "1", 1);
        if (DirectSoundCreate8(nullptr, &device, nullptr) != DS_OK)
            return;
        device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        null = platform::GetNullAudioDevice();
        WAVEFORMATEX format = Pcm(2, 44100, 16);
        DSBUFFERDESC description{
            sizeof(DSBUFFERDESC), DSBCAPS_CTRLPOSITIONNOTIFY | flags, bytes, 0, &format, GUID_NULL};
        if (device->CreateSoundBuffer(&description, &buffer, nullptr) != DS_OK ||
            buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)) != DS_OK)
            return;
        // The events come from the default member initializers, which run before this body.
        DSBPOSITIONNOTIFY positions[] = {{0, start}, {middle_offset, middle}};
        if (notify->SetNotificationPositions(2, positions) == DS_OK)
            ready = buffer->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
    }
    ~NotifiedLoop()
    {
        // Stopped before the notification interface and the buffer are released.
        if (buffer != nullptr)
            buffer->Stop();
        if (notify != nullptr)
            notify->Release();
        if (buffer != nullptr)
            buffer->Release();
        CloseHandle(start);
        CloseHandle(middle);
        if (device != nullptr)
            device->Release();
    }

    // Declared first, so it is set before the other members are initialised.
    const DWORD middle_offset;
    IDirectSound8* device = nullptr;
    platform::NullAudioDevice* null = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSoundNotify* notify = nullptr;
    // Auto-reset: each wait consumes one firing, so every wait in the tests needs a new
    // notification.
    HANDLE start = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE middle = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    bool ready = false;
};

// On the real clock, while a voice plays, the device mixes where its notifications fall, not every
// few milliseconds: nothing is heard, and a look or change mixes up to its moment anyway.
TEST_F(NullAudioDeviceThreadTest, WhileAVoicePlaysTheDeviceWakesForItsNotifications)
{
    // Half a second: an event every quarter second.
    NotifiedLoop loop(88200);
    // 88200 bytes is half a second, and the middle falls at 44100 bytes, a quarter of a second in.
    ASSERT_TRUE(loop.ready && loop.null != nullptr);
    // Three passes of the buffer, each event awaited (a hang's bound, not a pace).
    ASSERT_EQ(WaitForSingleObject(loop.middle, 10'000), WAIT_OBJECT_0);
    // Counted from the first middle event onward, so that start-up wakes are left out.
    const uint64_t wakes = loop.null->FollowWakes();
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(WaitForSingleObject(loop.start, 10'000), WAIT_OBJECT_0) << pass;
        ASSERT_EQ(WaitForSingleObject(loop.middle, 10'000), WAIT_OBJECT_0) << pass;
    }
    // Six events; a wake that came a moment early rests again for the rest of the way.
    EXPECT_LE(loop.null->FollowWakes() - wakes, 14u);
}

// A loop that asks each turn whether its music plays, a refill or a volume step leaves the
// device's rest alone; a change that brings a notification nearer ends it.
TEST_F(NullAudioDeviceThreadTest, OnlyAChangeThatBringsAnEventNearerEndsTheDevicesRest)
{
    // Four seconds: the device rests until the next event, a second at the most.
    NotifiedLoop loop(705600, DSBCAPS_CTRLVOLUME);
    ASSERT_TRUE(loop.ready && loop.null != nullptr);
    platform::NullAudioDevice& null = *loop.null;
    IDirectSoundBuffer& buffer = *loop.buffer;
    ASSERT_EQ(WaitForSingleObject(loop.start, 10'000), WAIT_OBJECT_0);
    // Polls until the device rests while a voice plays, bounded at ten seconds.
    const auto rests = [&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!null.IsRestingWhilePlaying() && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        return null.IsRestingWhilePlaying();
    };
    // Each look, refill and volume step made while the device rests; one rest may end at its
    // time on a slow machine.
    ASSERT_TRUE(rests());
    const uint64_t wakes = null.FollowWakes();
    // The loop stops early once the device is no longer resting, so a rest ended by its own time
    // does not go on counting wakes.
    for (int turn = 0; turn < 20 && rests(); ++turn) {
        DWORD status = 0;
        DWORD play = 0;
        buffer.GetStatus(&status);
        buffer.GetCurrentPosition(&play, nullptr);
        void* part = nullptr;
        DWORD bytes = 0;
        ASSERT_EQ(buffer.Lock(0, 4096, &part, &bytes, nullptr, nullptr, 0), DS_OK);
        buffer.Unlock(part, bytes, nullptr, 0);
        // Volumes from 0 to -190 stay within the accepted range.
        buffer.SetVolume(-turn * 10);
    }
    // At most one wake in the whole loop, the rest that may run out on a slow machine.
    EXPECT_LE(null.FollowWakes() - wakes, 1u);
    // Just before the middle: its notification is due at once, and the rest ends for it.
    ASSERT_TRUE(rests());
    const uint64_t before_move = null.FollowWakes();
    // 4 x 441 bytes is 441 frames, 10 ms before the middle.
    buffer.SetCurrentPosition(loop.middle_offset - 4 * 441);
    // Passes if the rest has ended, or if a wake has already happened and the device is resting
    // again.
    EXPECT_TRUE(!null.IsRestingWhilePlaying() || null.FollowWakes() != before_move);
    EXPECT_EQ(WaitForSingleObject(loop.middle, 10'000), WAIT_OBJECT_0);
}

TEST(AudioDevice, HeadlessRunsChooseTheNullDevice)
{
    // Copied into strings, because a later setenv may invalidate the pointers getenv returned.
    const char* saved_headless = std::getenv("VESK_HEADLESS");
    const char* saved_driver = std::getenv("SDL_AUDIODRIVER");
    const std::string headless = saved_headless ? saved_headless : "";
    const std::string driver = saved_driver ? saved_driver : "";
    unsetenv("VESK_HEADLESS");
    // The dummy SDL driver counts as headless even without VESK_HEADLESS.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(platform::IsHeadlessAudio());
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    EXPECT_FALSE(platform::IsHeadlessAudio());
    // VESK_HEADLESS=1 makes audio headless even with a real driver named.
    setenv("VESK_HEADLESS", "1", 1);
    EXPECT_TRUE(platform::IsHeadlessAudio());
    // A value of 0 does not make audio headless.
    setenv("VESK_HEADLESS", "0", 1);
    EXPECT_FALSE(platform::IsHeadlessAudio());
    // Each variable is restored, or unset if it was not set before.
    if (saved_headless)
        setenv("VESK_HEADLESS", headless.c_str(), 1);
    else
        unsetenv("VESK_HEADLESS");
    if (saved_driver)
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
