#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/HeadlessDriver.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace Platform;

namespace
{

struct Window
{
    double rms = 0.0;
    double hz = 0.0;
};

// The first channel of a recording.
struct Recording
{
    std::vector<double> samples;
    int rate = 44100;
};

Recording Read(const std::string& path)
{
    Recording recording;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return recording;
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    recording.rate = info.samplerate;
    for (sf_count_t i = 0; i < read; ++i)
        recording.samples.push_back(frames[static_cast<std::size_t>(i * info.channels)]);
    return recording;
}

// Splits the recording into 0.1 s windows; each gets its RMS level and its frequency from the
// positive zero crossings (interpolated between samples).
std::vector<Window> Measure(const Recording& recording)
{
    const std::vector<double>& x = recording.samples;
    const std::size_t size = static_cast<std::size_t>(recording.rate / 10);
    std::vector<Window> windows;
    for (std::size_t start = 0; start + size <= x.size(); start += size)
    {
        double power = 0.0;
        double first = -1.0;
        double last = -1.0;
        int crossings = 0;
        for (std::size_t i = start; i < start + size; ++i)
        {
            power += x[i] * x[i];
            if (i > start && x[i - 1] < 0.0 && x[i] >= 0.0)
            {
                double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
                if (first < 0.0)
                    first = t;
                last = t;
                ++crossings;
            }
        }
        Window w;
        w.rms = std::sqrt(power / static_cast<double>(size));
        if (crossings > 2)
            w.hz = (crossings - 1) / ((last - first) / recording.rate);
        windows.push_back(w);
    }
    return windows;
}

// The median level of the windows at that frequency: a window in which the mixer changed has the
// new pitch but only part of the new gain, and must not count.
double MedianRms(const std::vector<Window>& windows, double hz)
{
    std::vector<double> levels;
    for (const Window& w : windows)
        if (std::fabs(w.hz - hz) < hz * 0.01)
            levels.push_back(w.rms);
    if (levels.size() < 4)
        return 0.0;
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2),
                     levels.end());
    return levels[levels.size() / 2];
}

double MeanHz(const std::vector<Window>& windows, double nearHz)
{
    double sum = 0.0;
    int n = 0;
    for (const Window& w : windows)
    {
        if (std::fabs(w.hz - nearHz) < nearHz * 0.03)
        {
            sum += w.hz;
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// OpenAL's wave-file backend, recording the real output to a file in real time. OpenAL reads its
// configuration once per process, so each test that uses it needs a process of its own (ctest runs
// every test alone).
class AudioWave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (AudioDevice::Get().EverTried())
            GTEST_SKIP() << "OpenAL was configured earlier in this process; run this test alone (ctest does)";
        dir = std::filesystem::temp_directory_path() / ("qel-wave-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        wav = dir / "out.wav";
        std::filesystem::path conf = dir / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = 44100\n[wave]\nfile = " << wav.string()
                            << "\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::unsetenv("ALSOFT_DRIVERS");
    }

    void TearDown() override
    {
        if (!dir.empty() && std::getenv("QEL_KEEP_WAVE") == nullptr)
            std::filesystem::remove_all(dir);
    }

    // Steps frames while `seconds` of real time pass: the recording runs in real time, and a
    // streamed clip is topped up at each frame.
    void PlayFor(float seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            driver.StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Ends the recording and reads it back.
    Recording Finish()
    {
        AudioDevice::Get().Close();
        EXPECT_TRUE(std::filesystem::exists(wav)) << "the wave backend wrote no file";
        return Read(wav.string());
    }

    std::filesystem::path dir;
    std::filesystem::path wav;
    HeadlessDriver driver;
};

} // namespace

// Records the real output through OpenAL's wave-file backend: the music source plays a 440 Hz
// tone through the mixer at (-8.4 dB, pitch 1), then the mixer goes to (-10.75 dB, pitch 0.75):
// 2.35 dB quieter and a quarter lower.
TEST_F(AudioWave, MixerFadeIsQuieterAndSlowerInTheRecording)
{
    ASSERT_TRUE(AudioDevice::Get().Available());

    std::vector<std::int16_t> tone(88200);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(12000.0 *
                                            std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 44100.0));
    AudioMixer mixer;
    mixer.Expose("MusicVolume", AudioMixer::Target::GainDb, -8.4f);
    mixer.Expose("MusicPitch", AudioMixer::Target::Pitch, 1.0f);
    auto& music = driver.GetScene().CreateObject("music")->AddComponent<AudioSource>();
    music.SetClip(AudioClip::FromSamples(std::move(tone), 1, 44100, "tone"));
    music.SetLoop(true);
    music.SetOutput(&mixer);

    // Three parts told apart by their pitch: a reference at 0 dB (pitch 1.5, 660 Hz), the normal
    // music (440 Hz) and the faded music (330 Hz).
    mixer.SetFloat("MusicVolume", 0.0f);
    mixer.SetFloat("MusicPitch", 1.5f);
    music.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    mixer.SetFloat("MusicVolume", -8.4f);
    mixer.SetFloat("MusicPitch", 1.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    mixer.SetFloat("MusicVolume", -10.75f);
    mixer.SetFloat("MusicPitch", 0.75f);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    music.Stop();

    std::vector<Window> windows = Measure(Finish());
    ASSERT_GE(windows.size(), 12u) << "the recording is too short";

    double referenceHz = MeanHz(windows, 660.0);
    double normalHz = MeanHz(windows, 440.0);
    double fadedHz = MeanHz(windows, 330.0);
    ASSERT_GT(referenceHz, 0.0) << "no 660 Hz part in the recording";
    ASSERT_GT(normalHz, 0.0) << "no 440 Hz part in the recording";
    ASSERT_GT(fadedHz, 0.0) << "no 330 Hz part in the recording";
    EXPECT_NEAR(normalHz / referenceHz, 1.0 / 1.5, 0.005);
    EXPECT_NEAR(fadedHz / normalHz, 0.75, 0.005);

    double reference = MedianRms(windows, referenceHz);
    double normal = MedianRms(windows, normalHz);
    double faded = MedianRms(windows, fadedHz);
    ASSERT_GT(reference, 0.0);
    ASSERT_GT(normal, 0.0);
    ASSERT_GT(faded, 0.0);
    EXPECT_NEAR(20.0 * std::log10(normal / reference), -8.4, 0.1);
    EXPECT_NEAR(20.0 * std::log10(faded / normal), -2.35, 0.1);
}

// A streamed clip much shorter than the queue ahead of it, looping: it must sound on without a gap or
// a click across each of its ends, for longer than the first fill of the queue lasts (so the frames
// kept it fed), and the mixer's gain and pitch must reach it. The tone is 441 Hz, a whole number of
// periods long, so that the loop joins smoothly.
TEST_F(AudioWave, StreamedMusicLoopsWithoutAGapAndFollowsTheMixer)
{
    constexpr int kFrames = 20000; // 0.45 s, 200 periods
    std::vector<std::int16_t> tone(kFrames);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * static_cast<double>(i) / 100.0));
    std::string path = (dir / "tone.wav").string();
    SF_INFO format{};
    format.samplerate = 44100;
    format.channels = 1;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &format);
    ASSERT_NE(file, nullptr);
    sf_writef_short(file, tone.data(), kFrames);
    sf_close(file);

    ASSERT_TRUE(AudioDevice::Get().Available());
    auto clip = AudioClip::Load(path, 0.0f);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->Streamed());

    AudioMixer mixer;
    mixer.Expose("MusicVolume", AudioMixer::Target::GainDb, 0.0f);
    mixer.Expose("MusicPitch", AudioMixer::Target::Pitch, 1.0f);
    auto& music = driver.GetScene().CreateObject("music")->AddComponent<AudioSource>();
    music.SetClip(clip);
    music.SetLoop(true);
    music.SetOutput(&mixer);
    music.Play();
    PlayFor(1.7f);
    mixer.SetFloat("MusicVolume", -6.0f);
    mixer.SetFloat("MusicPitch", 0.75f);
    PlayFor(1.7f);
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();

    Recording recording = Finish();
    std::vector<Window> windows = Measure(recording);
    const double normalHz = MeanHz(windows, 441.0);
    const double slowHz = MeanHz(windows, 330.75);
    ASSERT_GT(normalHz, 0.0) << "no 441 Hz part in the recording";
    ASSERT_GT(slowHz, 0.0) << "no slowed part in the recording";
    EXPECT_NEAR(slowHz / normalHz, 0.75, 0.005);

    // The windows of the unslowed part, less the first and the last, which may be cut.
    std::size_t first = windows.size();
    std::size_t last = 0;
    int slowWindows = 0;
    for (std::size_t i = 0; i < windows.size(); ++i)
    {
        if (std::fabs(windows[i].hz - normalHz) < normalHz * 0.01)
        {
            first = std::min(first, i);
            last = i;
        }
        if (std::fabs(windows[i].hz - slowHz) < slowHz * 0.01)
            ++slowWindows;
    }
    ASSERT_LT(first + 1, last);
    ++first;
    --last;
    EXPECT_GE(static_cast<double>(last - first + 1) * 0.1, 2.5 * clip->Length())
        << "it played more than twice";
    EXPECT_GE(slowWindows, 10) << "the queue was kept fed after its first fill";

    const double normal = MedianRms(windows, normalHz);
    ASSERT_GT(normal, 0.0);
    double peak = 0.0;
    double biggestStep = 0.0;
    const std::size_t size = static_cast<std::size_t>(recording.rate / 10);
    for (std::size_t w = first; w <= last; ++w)
    {
        EXPECT_NEAR(windows[w].rms / normal, 1.0, 0.02) << "window " << w << " has a gap";
        for (std::size_t i = w * size; i < (w + 1) * size; ++i)
        {
            peak = std::max(peak, std::fabs(recording.samples[i]));
            biggestStep = std::max(biggestStep, std::fabs(recording.samples[i + 1] - recording.samples[i]));
        }
    }
    // A sine moves at most 2 pi / 100 of its peak from one sample to the next at 441 Hz.
    EXPECT_LT(biggestStep, 0.08 * peak) << "a click where the loop joins";

    const double slow = MedianRms(windows, slowHz);
    ASSERT_GT(slow, 0.0);
    EXPECT_NEAR(20.0 * std::log10(slow / normal), -6.0, 0.1);
}
