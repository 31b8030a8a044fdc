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

// Splits the recording's first channel into 0.1 s windows; each gets its RMS level and its
// frequency from the positive zero crossings (interpolated between samples).
std::vector<Window> Measure(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);

    const std::size_t size = static_cast<std::size_t>(info.samplerate / 10);
    std::vector<Window> windows;
    for (std::size_t start = 0; start + size <= static_cast<std::size_t>(read); start += size)
    {
        double power = 0.0;
        double first = -1.0;
        double last = -1.0;
        int crossings = 0;
        for (std::size_t i = start; i < start + size; ++i)
        {
            double x = frames[i * static_cast<std::size_t>(info.channels)];
            power += x * x;
            if (i > start)
            {
                double prev = frames[(i - 1) * static_cast<std::size_t>(info.channels)];
                if (prev < 0.0 && x >= 0.0)
                {
                    double t = static_cast<double>(i - 1) + prev / (prev - x);
                    if (first < 0.0)
                        first = t;
                    last = t;
                    ++crossings;
                }
            }
        }
        Window w;
        w.rms = std::sqrt(power / static_cast<double>(size));
        if (crossings > 2)
            w.hz = (crossings - 1) / ((last - first) / info.samplerate);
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

} // namespace

// Records the real output through OpenAL's wave-file backend: the music source plays a 440 Hz
// tone through the mixer at (-8.4 dB, pitch 1), then the mixer goes to (-10.75 dB, pitch 0.75):
// 2.35 dB quieter and a quarter lower.
TEST(AudioWave, MixerFadeIsQuieterAndSlowerInTheRecording)
{
    if (AudioDevice::Get().EverTried())
        GTEST_SKIP() << "OpenAL was configured earlier in this process; run this test alone (ctest does)";

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-wave-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::path wav = dir / "out.wav";
    std::filesystem::path conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = 44100\n[wave]\nfile = " << wav.string()
                        << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::unsetenv("ALSOFT_DRIVERS");

    HeadlessDriver driver;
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
    AudioDevice::Get().Close();

    ASSERT_TRUE(std::filesystem::exists(wav)) << "the wave backend wrote no file";
    std::vector<Window> windows = Measure(wav.string());
    if (std::getenv("QEL_KEEP_WAVE") == nullptr)
        std::filesystem::remove_all(dir);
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
