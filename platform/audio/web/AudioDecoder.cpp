/*
 * Opens a sound file as Ogg Vorbis or, when that fails, as 16-bit PCM WAV, and hands out
 * interleaved 16-bit samples. Open fills a File with the channels, rate and length found by either
 * route and refuses what is not mono or stereo. Read and Rewind then branch on its vorbis flag and
 * share its place in the sound, so each read goes on where the last one ended until a rewind.
 */
#include "platform/audio/AudioDecoder.h"

#include "platform/base/Log.h"

#include <cstdio>
#include <cstring>
#include <vorbis/vorbisfile.h>

// The page has no libsndfile: Ogg Vorbis through libvorbisfile, WAV (16-bit PCM) read here.
namespace Platform
{

struct AudioDecoder::File
{
    ~File()
    {
        if (vorbis)
            ov_clear(&ogg);
        if (wav != nullptr)
            std::fclose(wav);
    }

    // Set only after ov_fopen succeeds, so the destructor clears only a stream that was opened.
    bool vorbis = false;
    OggVorbis_File ogg{};
    std::FILE* wav = nullptr;
    long dataStart = 0;
    std::int64_t dataFrames = 0;
    // Frames read so far, counted for WAV only: libvorbisfile keeps its own place.
    std::int64_t position = 0;
    int channels = 0;
    int rate = 0;
};

namespace
{

std::uint32_t Le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The RIFF chunks up to "data": its format must be PCM of 16 bits.
struct WavLayout
{
    // Borrowed from the File, which closes it on every way out of Open.
    std::FILE* wav = nullptr;
    int channels = 0;
    int rate = 0;
    long dataStart = 0;
    std::int64_t dataFrames = 0;
};

bool OpenWav(WavLayout& f, std::string& why)
{
    unsigned char head[12];
    if (std::fread(head, 1, 12, f.wav) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return why = "not a WAV file", false;
    bool format = false;
    unsigned char chunk[8];
    while (std::fread(chunk, 1, 8, f.wav) == 8)
    {
        const std::uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16)
        {
            unsigned char fmt[16];
            if (std::fread(fmt, 1, 16, f.wav) != 16)
                break;
            const int tag = fmt[0] | fmt[1] << 8;
            f.channels = fmt[2] | fmt[3] << 8;
            f.rate = static_cast<int>(Le32(fmt + 4));
            const int bits = fmt[14] | fmt[15] << 8;
            if (tag != 1 || bits != 16)
                return why = "WAV not 16-bit PCM", false;
            format = true;
            // Skips the rest of a longer format chunk and the pad byte that follows an odd size:
            // of 18 bytes, 16 are read and 2 skipped.
            if (std::fseek(f.wav, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR) != 0)
                break;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!format || f.channels < 1)
                return why = "WAV data before its format", false;
            // The file now stands at the first sample, so the first Read needs no seek.
            f.dataStart = std::ftell(f.wav);
            // A frame takes 2 bytes per channel: 4000 bytes of stereo make 1000 frames, and an
            // incomplete last frame is dropped.
            f.dataFrames = size / (2 * static_cast<std::uint32_t>(f.channels));
            return true;
        }
        else if (std::fseek(f.wav, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0)
            break;
    }
    return why = "WAV without data", false;
}

} // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const std::string& path)
{
    auto file = std::make_unique<File>();
    // Stays empty on success; the check below tells failure by its text alone.
    std::string why;
    if (ov_fopen(path.c_str(), &file->ogg) == 0)
    {
        file->vorbis = true;
        const vorbis_info* info = ov_info(&file->ogg, -1);
        file->channels = info != nullptr ? info->channels : 0;
        file->rate = info != nullptr ? static_cast<int>(info->rate) : 0;
        file->dataFrames = ov_pcm_total(&file->ogg, -1);
    }
    else if ((file->wav = std::fopen(path.c_str(), "rb")) == nullptr)
        why = "cannot open it";
    else
    {
        WavLayout layout{file->wav};
        if (OpenWav(layout, why))
        {
            file->channels = layout.channels;
            file->rate = layout.rate;
            file->dataStart = layout.dataStart;
            file->dataFrames = layout.dataFrames;
        }
    }
    if (!why.empty())
    {
        Log::Warning("audio: cannot read " + path + ": " + why);
        return nullptr;
    }
    // ov_pcm_total returns a negative code on failure, which the frame test refuses as well.
    if (file->channels < 1 || file->channels > 2 || file->dataFrames <= 0)
    {
        Log::Warning("audio: " + path + " has " + std::to_string(file->channels) + " channels and " +
                     std::to_string(file->dataFrames) + " frames, expected mono or stereo sound");
        return nullptr;
    }
    return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(file)));
}

// The other members are read from _file, not from the emptied parameter, so the class must declare
// _file before them.
AudioDecoder::AudioDecoder(std::unique_ptr<File> file)
    : _file(std::move(file)), _channels(_file->channels), _sampleRate(_file->rate), _frames(_file->dataFrames)
{
}

AudioDecoder::~AudioDecoder() = default;

std::int64_t AudioDecoder::Read(std::int16_t* out, std::int64_t frames)
{
    if (frames <= 0)
        return 0;
    File& f = *_file;
    const std::int64_t want = frames * f.channels * 2;
    if (!f.vorbis)
    {
        // Keeps the read inside the data chunk, since other chunks may follow it. One fread item
        // is one frame, so n counts whole frames.
        const std::int64_t left = f.dataFrames - f.position;
        const std::int64_t n = static_cast<std::int64_t>(std::fread(
            out, static_cast<size_t>(2 * f.channels), static_cast<size_t>(std::min(frames, left)), f.wav));
        f.position += n;
        return n;
    }
    std::int64_t bytes = 0;
    auto* into = reinterpret_cast<char*>(out);
    // ov_read may give less than asked, so it is called again until the request is met or it
    // returns 0 or less; 1024 stereo frames ask for 4096 bytes.
    while (bytes < want)
    {
        int section = 0;
        const long n = ov_read(&f.ogg, into + bytes, static_cast<int>(want - bytes), 0, 2, 1, &section);
        if (n <= 0)
            break;
        bytes += n;
    }
    return bytes / (2 * f.channels);
}

bool AudioDecoder::Rewind()
{
    File& f = *_file;
    // Read works out what is left of a WAV from position, so it must go back together with the
    // file.
    f.position = 0;
    if (f.vorbis)
        return ov_pcm_seek(&f.ogg, 0) == 0;
    return std::fseek(f.wav, f.dataStart, SEEK_SET) == 0;
}

} // namespace Platform
