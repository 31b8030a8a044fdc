#pragma once

#include "model/RecordReader.h"

#include <optional>
#include <string_view>

namespace QEL::ContentReading
{

// Reads a large conversations file in runs of elements, a few parts at once, each with a small parser
// of its own: a parser sized for the whole file was most of the memory, and so of the page faults, of
// a first read. The runs are read as they are cut, by whichever part is free, while this thread goes
// on cutting (the cut alone is a third of a first read). Nothing when the text is not one valid array;
// the caller then reads it in one go. Each run keeps its own messages, joined in file order; when
// throwing, the first error of the file is the one thrown, as when reading in one go, and every run
// is still parsed, as a JSON error of the file comes before any content error.
// With `released` given, the memory of `json` is handed back to the system a run at a time, once each
// run is copied for its parse, and `*released` says whether any was: the text's bytes are then gone
// (read as zeros), and when nothing is returned the caller must read the file again to read it whole.
std::optional<std::vector<std::shared_ptr<Conversation>>> ReadConversationsInChunks(
    const Reader& reader, std::string_view json, bool namesRequired, std::vector<ContentError>* problems,
    bool* released = nullptr);

} // namespace QEL::ContentReading
