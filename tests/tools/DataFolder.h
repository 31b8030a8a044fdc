#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace QEL::ToolFixtures
{

// A data folder of its own for one test: a copy of a fixture under tests/tools/fixtures/, whose content
// files a test may replace. Removed again at the end of the test.
class DataFolder
{
public:
    explicit DataFolder(const std::string& fixture = "minimal")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qel-tools-XXXXXX").string();
        _path = mkdtemp(pattern.data());
        std::filesystem::copy(std::string(QEL_TEST_DIR) + "/fixtures/" + fixture, _path,
                              std::filesystem::copy_options::recursive);
    }
    ~DataFolder() { std::filesystem::remove_all(_path); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    void Write(const std::string& file, const std::string& text) const
    {
        std::ofstream(_path / "content" / file, std::ios::binary) << text;
    }
    void Remove(const std::string& file) const { std::filesystem::remove(_path / "content" / file); }

    std::string Path() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

} // namespace QEL::ToolFixtures
