#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace QEL::Testing
{

// Open Board Format packages made for tests and benchmarks: entries written into a real zip file,
// and a generated package of many linked boards with what real packages carry.
struct BoardPackage
{
    std::vector<std::pair<std::string, std::string>> entries; // path in the package, bytes

    void Add(std::string path, std::string bytes) { entries.emplace_back(std::move(path), std::move(bytes)); }

    void Write(const std::string& file) const
    {
        int code = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (archive == nullptr)
            throw std::runtime_error("cannot create " + file);
        for (const auto& [path, bytes] : entries)
        {
            // libzip reads the bytes when the archive is closed: they must live until then, as they do here.
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            if (source == nullptr || zip_file_add(archive, path.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
            {
                zip_source_free(source);
                zip_discard(archive);
                throw std::runtime_error("cannot add " + path);
            }
        }
        if (zip_close(archive) != 0)
        {
            zip_discard(archive);
            throw std::runtime_error("cannot write " + file);
        }
    }

    // `boards` boards linked as a tree (each board links the next two), every fifth one linking back
    // to the root; each with six words in a 3 x 3 grid besides its links and a ":clear" button. The
    // pictures come from the package (PNG, and every third one SVG), by a URL with a space, or not at
    // all; ids are numbers; labels are in English, Devanagari, Arabic and Chinese, with Spanish
    // translations for the first word. The PNG pictures are `pngs`, taken in turn.
    static BoardPackage ManyBoards(int boards, const std::vector<std::string>& pngs)
    {
        static const char* const labels[] = {"apple", "सेब",  "تفاحة", "苹果", "ball", "किताब",
                                             "كتاب",  "书",  "water", "पानी", "ماء",  "水",
                                             "sun",   "सूरज", "شمس",   "太阳"};
        BoardPackage package;
        std::string manifestBoards;
        for (int b = 0; b < boards; ++b)
        {
            const std::string id = std::to_string(b + 1);
            std::string buttons, images, order;
            int button = 0;
            auto addButton = [&](const std::string& json) {
                buttons += std::string(buttons.empty() ? "" : ",") + json;
                ++button;
            };
            for (int w = 0; w < 6; ++w)
            {
                const int n = b * 6 + w;
                const std::string label = std::string(labels[n % 16]) + " " + std::to_string(b + 1);
                const int image = 1000 + n;
                addButton(R"({"id": )" + std::to_string(n + 1) + R"(, "label": ")" + label +
                          R"(", "image_id": )" + std::to_string(image) + "}");
                if (n % 3 == 2)
                {
                    images += std::string(images.empty() ? "" : ",") + R"({"id": )" + std::to_string(image) +
                              R"(, "path": "images/)" + std::to_string(image) +
                              R"(.svg", "content_type": "image/svg+xml"})";
                    // Each SVG its own colour, as each picture of a real package is its own.
                    char fill[8];
                    std::snprintf(fill, sizeof fill, "#%06x", (n * 2654435761u) & 0xFFFFFFu);
                    package.Add(
                        "images/" + std::to_string(image) + ".svg",
                        std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)") +
                            R"(<rect x="1" y="1" width="8" height="8" fill=")" + fill + R"("/></svg>)");
                }
                else if (n % 7 == 5)
                    images += std::string(images.empty() ? "" : ",") + R"({"id": )" + std::to_string(image) +
                              R"(, "url": "https://pictures.example.org/many boards/)" +
                              std::to_string(image) + R"(.png"})";
                else if (n % 11 != 4)
                {
                    images += std::string(images.empty() ? "" : ",") + R"({"id": )" + std::to_string(image) +
                              R"(, "path": "images/)" + std::to_string(image) +
                              R"(.png", "content_type": "image/png", "license": {"type": "CC-BY-SA"}})";
                    package.Add("images/" + std::to_string(image) + ".png",
                                pngs[static_cast<size_t>(n) % pngs.size()]);
                }
            }
            for (int child : {2 * b + 1, 2 * b + 2})
                if (child < boards)
                    addButton(R"({"id": "link-)" + std::to_string(child + 1) + R"(", "label": "more", )" +
                              R"("load_board": {"id": ")" + std::to_string(child + 1) +
                              R"(", "path": "boards/)" + std::to_string(child + 1) + R"(.obf"}})");
            if (b % 5 == 4)
                addButton(R"({"id": "home", "label": "home", "load_board": {"path": "boards/1.obf"}})");
            addButton(R"({"id": "clear", "label": "clear", "action": ":clear"})");
            for (int r = 0; r < 3; ++r)
            {
                order += std::string(r == 0 ? "" : ",") + "[";
                for (int c = 0; c < 3; ++c)
                {
                    const int cell = r * 3 + c;
                    std::string cellId = "null";
                    if (cell < 6)
                        cellId = std::to_string(b * 6 + cell + 1);
                    else if (cell == 6 && 2 * b + 1 < boards)
                        cellId = "\"link-" + std::to_string(2 * b + 2) + "\"";
                    else if (cell == 7 && 2 * b + 2 < boards)
                        cellId = "\"link-" + std::to_string(2 * b + 3) + "\"";
                    else if (cell == 8)
                        cellId = b % 5 == 4 ? "\"home\"" : "\"clear\"";
                    order += std::string(c == 0 ? "" : ",") + cellId;
                }
                order += "]";
            }
            const std::string first = std::string(labels[(b * 6) % 16]) + " " + id;
            package.Add(
                "boards/" + id + ".obf",
                R"({"format": "open-board-0.1", "id": )" + id + R"(, "locale": "en", "name": "Board )" + id +
                    R"(", "buttons": [)" + buttons + R"(], "images": [)" + images +
                    R"(], "grid": {"rows": 3, "columns": 3, "order": [)" + order +
                    R"(]}, "strings": {"es": {")" + first + R"(": "primero )" + id +
                    R"("}}, "license": {"type": "CC-BY", "author_name": "Board maker )" + id + "\"}}");
            manifestBoards +=
                std::string(manifestBoards.empty() ? "" : ",") + "\"" + id + "\": \"boards/" + id + ".obf\"";
        }
        package.Add("manifest.json",
                    R"({"format": "open-board-0.1", "root": "boards/1.obf", "paths": {"boards": {)" +
                        manifestBoards + "}}}");
        return package;
    }
};

} // namespace QEL::Testing
