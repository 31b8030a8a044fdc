#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace QEL
{

// Puts every picture that a data folder's content names (each conversation's vocabulary, each
// topic-tree entry's image) into DATA_DIR/images through the game's picture store, under the names
// the game looks for. Pictures whose URL starts with a local prefix are copied from a folder instead
// of downloaded, so that a demo folder can be filled without the network.
class PicturePrefetcher
{
public:
    struct LocalSource
    {
        std::string urlPrefix; // "https://pictures.example.org/"
        std::string folder;    // the rest of the URL is a path below this folder
    };

    // Exit status: 0 every picture is there, 1 some failed (listed on err), 2 no content could be read.
    static int Prefetch(const std::string& dataDir, const std::vector<LocalSource>& local, std::ostream& out,
                        std::ostream& err, bool showProgress);

    // The picture URLs of the content, each once, in the order the files give them.
    static std::vector<std::string> PictureUrls(const std::string& dataDir, std::ostream& err, bool& readAny);
};

} // namespace QEL
