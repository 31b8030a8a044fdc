#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace Platform
{

// How every program of the game opens the files it reads and the files it writes, so that none of
// them waits on a pipe, reads a device for ever or takes in more than it can hold. Inputs (content,
// settings, logs, recordings, boards, pictures) are regular files of at most a stated size, checked
// before a byte is read; outputs are opened without waiting, and are regular files unless the user
// named the path. On failure `error` says why in words that follow "PATH: " ("it is not a regular
// file"). None of them throws.
class FileAccess
{
public:
    // A file descriptor that closes itself; -1 when there is none.
    class Descriptor
    {
    public:
        Descriptor() = default;
        explicit Descriptor(int fd) : _fd(fd) {}
        Descriptor(Descriptor&& other) noexcept : _fd(other.Release()) {}
        Descriptor& operator=(Descriptor&& other) noexcept;
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor();

        int Get() const { return _fd; }
        explicit operator bool() const { return _fd >= 0; }
        int Release(); // the descriptor, no longer closed by this

    private:
        int _fd = -1;
    };

    // What a kind of input may be: at most `maxBytes`, "a content file" in the message that says so.
    struct Limit
    {
        std::uint64_t maxBytes = 0;
        const char* what = "the file";
    };

    // `path` opened for reading: a regular file (a folder, pipe, socket or device is refused without
    // a wait) of at most `limit.maxBytes`; its size in `size`.
    static Descriptor OpenInput(const std::string& path, Limit limit, std::string& error,
                                std::uint64_t* size = nullptr);
    // The whole of such a file; nothing when it cannot be opened or read, or grows past the limit
    // while it is read.
    static std::optional<std::string> ReadInput(const std::string& path, Limit limit, std::string& error);

    enum class Mode
    {
        Replace, // from empty
        Append,
    };
    enum class Named
    {
        ByProgram, // a file of the program's own (a log in the data folder): a regular file only
        ByUser,    // a path the user gave: a device or a pipe that a program reads is taken too
    };
    // `path` opened for writing without waiting: a pipe that no program reads is refused, not waited
    // on, and a folder always; a device, a pipe or a socket only when the user named the path, a
    // symbolic link at its end never for a file of the program's own.
    static Descriptor OpenOutput(const std::string& path, Mode mode, Named named, std::string& error);
    // The same as a stdio stream (closed with fclose); nullptr on failure.
    static std::FILE* OpenOutputStream(const std::string& path, Mode mode, Named named, std::string& error);
};

} // namespace Platform
