#include "model/ChunkedRead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace QEL::ContentReading
{

using simdjson::dom::element_type;

namespace
{

// Large files are read in parts at once, in at most MaxParts, each part a run of whole elements of
// the top-level array of about ChunkBytes.
constexpr size_t ChunkedFrom = 4u << 20;
constexpr size_t ChunkBytes = 1u << 20;
constexpr size_t MaxParts = 4;

bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A run of whole elements of the top-level array: its text without the brackets, and how many
// elements it has by the commas between them, when the cut counted them.
struct Chunk
{
    std::string_view text;
    std::optional<size_t> count;
};

// Cuts the top-level array at commas between its elements, handing each run to `onChunk` as soon as
// it is cut (so that runs are read while the rest is still being cut); false when the text does not
// look like one array, or when `onChunk` says to stop. The cut needs no trust: the reader parses each run as
// an array of its own and checks its element count, and if a run fails, it reads the whole text in one go
// instead (whose messages then say what is wrong). When every run parses, their concatenation with a comma
// between is valid JSON with the same elements, so the text itself is.
template <class OnChunk> bool SplitTopLevelArray(std::string_view json, OnChunk&& onChunk)
{
    size_t i = 0;
    while (i < json.size() && IsJsonSpace(json[i]))
        ++i;
    if (i == json.size() || json[i] != '[')
        return false;
    size_t start = ++i;
    size_t depth = 0;  // inside the top-level array
    size_t commas = 0; // between elements of this chunk
    while (i < json.size())
    {
        const char c = json[i];
        if (c == '"')
        {
            // To the closing quote: one that an odd number of backslashes does not escape.
            size_t from = i + 1;
            while (true)
            {
                const void* quote = std::memchr(json.data() + from, '"', json.size() - from);
                if (quote == nullptr)
                    return false;
                const auto at = static_cast<size_t>(static_cast<const char*>(quote) - json.data());
                size_t backslashes = 0;
                while (at - backslashes > from && json[at - backslashes - 1] == '\\')
                    ++backslashes;
                from = at + 1;
                if (backslashes % 2 == 0)
                    break;
            }
            i = from;
            continue;
        }
        if (c == '[' || c == '{')
            ++depth;
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
        else if (c == ']')
        {
            for (size_t j = i + 1; j < json.size(); ++j)
            {
                if (!IsJsonSpace(json[j]))
                    return false;
            }
            onChunk(Chunk{json.substr(start, i - start), commas + 1});
            return true;
        }
        else if (c == ',' && depth == 0)
        {
            if (i - start >= ChunkBytes)
            {
                if (!onChunk(Chunk{json.substr(start, i - start), commas + 1}))
                    return false;
                commas = 0;
                start = i + 1;
            }
            else
                ++commas;
        }
        else if (c == '}')
            return false;
        ++i;
    }
    return false;
}

// How a text laid out one top-level element a line (or indented, as writers of JSON lay it out) is
// cut without a scan of all of it: a newline is never inside a string, so a line that starts with the
// first element's indentation and "{", after a comma, is where an element begins. Looks only at the
// lines after each ChunkBytes. Nothing is cut, and false is returned, when the text is not laid out so
// (then every byte is scanned instead); otherwise as SplitTopLevelArray, without the counts. A wrong
// cut (a file indented otherwise) leaves a run that does not parse as an array, and the whole text is
// then read in one go.
template <class OnChunk> bool SplitAtLines(std::string_view json, OnChunk&& onChunk, bool& laidOut)
{
    laidOut = false;
    auto nextNonSpace = [&](size_t from) {
        while (from < json.size() && IsJsonSpace(json[from]))
            ++from;
        return from;
    };
    const size_t open = nextNonSpace(0);
    if (open == json.size() || json[open] != '[')
        return false;
    const size_t firstElement = nextNonSpace(open + 1);
    if (firstElement == json.size() || json[firstElement] != '{')
        return false;
    const size_t lineStart = json.rfind('\n', firstElement);
    if (lineStart == std::string_view::npos || lineStart < open)
        return false;
    const std::string_view indent = json.substr(lineStart + 1, firstElement - lineStart - 1);
    size_t close = json.size();
    while (close > 0 && IsJsonSpace(json[close - 1]))
        --close;
    if (close == 0 || json[--close] != ']')
        return false;

    // The comma before the first element line at or after `from`; npos when there is none.
    auto cutAfter = [&](size_t from, size_t start) {
        for (size_t at = from; at < close;)
        {
            const void* found = std::memchr(json.data() + at, '\n', close - at);
            if (found == nullptr)
                break;
            const auto newline = static_cast<size_t>(static_cast<const char*>(found) - json.data());
            at = newline + 1;
            const size_t element = newline + 1 + indent.size();
            if (element >= close || json[element] != '{' || json.substr(newline + 1, indent.size()) != indent)
                continue;
            size_t back = newline;
            while (back > start && IsJsonSpace(json[back - 1]))
                --back;
            if (back > start && json[back - 1] == ',')
                return back - 1;
        }
        return std::string_view::npos;
    };
    size_t start = open + 1;
    size_t comma = cutAfter(start + ChunkBytes, start);
    if (comma == std::string_view::npos)
        return false;
    laidOut = true;
    while (comma != std::string_view::npos)
    {
        if (!onChunk(Chunk{json.substr(start, comma - start), std::nullopt}))
            return false;
        start = comma + 1;
        comma = cutAfter(std::min(start + ChunkBytes, close), start);
    }
    onChunk(Chunk{json.substr(start, close - start), std::nullopt});
    return true;
}

// The records take about this many times the bytes of the text they are read from.
constexpr size_t RecordBytesPerTextByte = 2;

// Grows this thread's heap by about `bytes` at once, ahead of the records of a run. A thread's heap otherwise
// grows a page at a time, each step a call into the kernel that every other reading thread waits on (it was
// most of a first read's time). Blocks below the size the allocator maps on their own come from the
// heap itself; freed, they leave it grown, and the records are then cut from it without the kernel.
void GrowThreadHeap(size_t bytes)
{
    constexpr size_t Block = 120u << 10;
    // Called by name rather than through new-expressions, which the compiler may leave out in pairs.
    std::vector<void*> blocks;
    try
    {
        blocks.reserve(bytes / Block + 1);
        for (size_t have = 0; have < bytes; have += Block)
            blocks.push_back(::operator new(Block));
    }
    catch (const std::bad_alloc&)
    {
        // Then the records will not fit either, and the read itself says so.
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        ::operator delete(*it);
}

// Hands the whole pages inside `text` back to the system; they read as zeros afterwards. Nothing
// where pages cannot be handed back so.
void Release(std::string_view text)
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<uintptr_t>(text.data()) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(text.data()) + text.size()) / page * page;
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    (void)text;
#endif
}

} // namespace

std::optional<std::vector<std::shared_ptr<Conversation>>> ReadConversationsInChunks(
    const Reader& reader, std::string_view json, bool namesRequired, std::vector<ContentError>* problems,
    bool* released)
{
    if (released != nullptr)
        *released = false;
    if (json.size() < ChunkedFrom)
        return std::nullopt;
    struct Run
    {
        Chunk chunk;
        bool parsed = false; // and then how many elements it has:
        size_t elements = 0;
        std::vector<std::shared_ptr<Conversation>> read;
        std::vector<ContentError> problems;
        std::exception_ptr error;
    };
    // A deque, so that the runs already handed out stay where they are while more are cut.
    std::deque<Run> runs;
    std::mutex mutex;
    std::condition_variable cut;
    size_t claimed = 0;
    bool splitEnded = false;
    std::atomic<bool> invalid{false};
    // The first run that threw: runs after it are parsed but not read.
    std::atomic<size_t> firstError{std::numeric_limits<size_t>::max()};

    auto work = [&] {
        simdjson::dom::parser parser;
        std::string text;
        const PathNode top;
        while (!invalid)
        {
            Run* run = nullptr;
            size_t index = 0;
            {
                std::unique_lock lock(mutex);
                cut.wait(lock, [&] { return claimed < runs.size() || splitEnded || invalid; });
                if (claimed == runs.size() || invalid)
                    return;
                index = claimed++;
                run = &runs[index];
            }
            const Chunk& chunk = run->chunk;
            text.assign("[");
            text.append(chunk.text);
            text.append("]");
            // The run's own text is not looked at again: the cut is past it and the parse has its copy.
            if (released != nullptr)
                Release(chunk.text);
            const size_t length = text.size();
            text.resize(length + simdjson::SIMDJSON_PADDING, '\0');
            element root;
            if (parser.parse(text.data(), length, false).get(root) || root.type() != element_type::ARRAY ||
                (chunk.count && ArrayOf(root).size() != *chunk.count))
            {
                {
                    const std::lock_guard lock(mutex);
                    invalid = true;
                }
                cut.notify_all();
                return;
            }
            // The index of its first element, once every run before it has been parsed (each is
            // parsed first by the thread that took it).
            size_t first = 0;
            {
                std::unique_lock lock(mutex);
                run->elements = ArrayOf(root).size();
                run->parsed = true;
                cut.notify_all();
                cut.wait(lock, [&] {
                    return invalid ||
                           std::all_of(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(index),
                                       [](const Run& r) { return r.parsed; });
                });
                if (invalid)
                    return;
                for (size_t k = 0; k < index; ++k)
                    first += runs[k].elements;
            }
            if (firstError < index)
                continue;
            GrowThreadHeap(chunk.text.size() * RecordBytesPerTextByte);
            Reader runReader = reader.WithProblems(problems != nullptr ? &run->problems : nullptr);
            runReader.StoreIn(std::make_shared<RecordStore>());
            run->read.reserve(run->elements);
            size_t i = first;
            try
            {
                for (element item : ArrayOf(root))
                {
                    const PathNode here = top.Element(i);
                    if (runReader.IsObject(item, here, "an object"))
                        run->read.push_back(runReader.ReadConversation(item, here, namesRequired));
                    ++i;
                }
            }
            catch (...)
            {
                run->error = std::current_exception();
                for (size_t seen = firstError;
                     index < seen && !firstError.compare_exchange_weak(seen, index);)
                {
                }
            }
            runReader.SealStore();
        }
    };
    const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency(), 1,
                                            std::min(MaxParts, json.size() / ChunkBytes + 1));
    std::vector<std::thread> threads;
    try
    {
        for (size_t started = 1; started < parts; ++started)
            threads.emplace_back(work);
    }
    catch (const std::system_error&)
    {
    }
    auto onChunk = [&](const Chunk& chunk) {
        {
            const std::lock_guard lock(mutex);
            runs.push_back(Run{chunk, false, 0, {}, {}, {}});
        }
        // All: a thread waiting for the runs before its own shares the signal.
        cut.notify_all();
        return !invalid;
    };
    if (released != nullptr)
        *released = true;
    bool laidOut = false;
    bool split = SplitAtLines(json, onChunk, laidOut);
    if (!laidOut)
        split = SplitTopLevelArray(json, onChunk);
    {
        const std::lock_guard lock(mutex);
        splitEnded = true;
        if (!split)
            invalid = true;
    }
    cut.notify_all();
    // This thread reads what is left, and all of it when no other could be started.
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (invalid)
        return std::nullopt;
    size_t total = 0;
    for (Run& run : runs)
    {
        if (run.error)
            std::rethrow_exception(run.error);
        if (problems != nullptr)
            problems->insert(problems->end(), std::make_move_iterator(run.problems.begin()),
                             std::make_move_iterator(run.problems.end()));
        total += run.read.size();
    }
    std::vector<std::shared_ptr<Conversation>> conversations;
    conversations.reserve(total);
    for (Run& run : runs)
    {
        for (auto& conversation : run.read)
        {
            if (conversation)
                conversations.push_back(std::move(conversation));
        }
    }
    return conversations;
}

} // namespace QEL::ContentReading
