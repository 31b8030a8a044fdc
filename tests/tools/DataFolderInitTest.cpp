#include "tools/DataFolderInit.h"

#include "check/ContentChecker.h"

#include "model/PlaySettings.h"
#include "tools/ConversationPlayer.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using QEL::DataFolderInit;

class DataFolderInitTest : public ::testing::Test
{
protected:
    DataFolderInitTest() { fs::remove_all(dir); }
    ~DataFolderInitTest() override { fs::remove_all(dir); }

    int Init(std::string& said) const
    {
        std::ostringstream out;
        std::ostringstream err;
        const int status =
            DataFolderInit::Write(dir.string(), std::string(QEL_SOURCE_DIR) + "/demo", out, err);
        said = out.str() + err.str();
        return status;
    }

    fs::path dir = fs::temp_directory_path() / ("qel-init-" + std::to_string(::getpid()));
};

// The folder is clean to the checker, its conversation plays to the end with its question answered,
// and every picture it names is there.
TEST_F(DataFolderInitTest, WritesAFolderThatChecksCleanAndPlays)
{
    std::string said;
    ASSERT_EQ(Init(said), 0) << said;
    EXPECT_NE(said.find("7 of 7 pictures"), std::string::npos) << said;

    const QEL::CheckReport report = QEL::ContentChecker::Check(dir.string());
    for (const QEL::ContentProblem& p : report.Problems())
        ADD_FAILURE() << QEL::CheckReport::Line(p);

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(QEL::ConversationPlayer::Play(dir.string(), DataFolderInit::ConversationName, 1, out, err), 0)
        << err.str();
    EXPECT_NE(out.str().find("It is sunny"), std::string::npos) << out.str();

    // Every setting the schema documents is written, so that an author sees them all to change.
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string settings = read(dir / "settings.json");
    const std::string schema = read(fs::path(QEL_SOURCE_DIR) / "schema" / "settings.schema.json");
    simdjson::dom::parser parser;
    simdjson::dom::object properties;
    ASSERT_EQ(parser.parse(schema)["properties"].get(properties), simdjson::SUCCESS);
    for (auto [name, value] : properties)
        EXPECT_NE(settings.find("\"" + std::string(name) + "\":"), std::string::npos) << name;
    std::vector<QEL::ContentError> problems;
    QEL::PlaySettings::Parse(settings, &problems);
    EXPECT_TRUE(problems.empty());
}

// An author's folder is never overwritten: a second init, or one over a folder with a settings file
// alone, refuses with status 2 and leaves the files as they were.
TEST_F(DataFolderInitTest, RefusesAFolderThatHoldsContent)
{
    std::string said;
    ASSERT_EQ(Init(said), 0) << said;
    std::ofstream(dir / "content" / "convs.json") << "[]";
    EXPECT_EQ(Init(said), 2);
    EXPECT_NE(said.find("exists already"), std::string::npos) << said;
    std::ifstream in(dir / "content" / "convs.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[]");

    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{}";
    EXPECT_EQ(Init(said), 2);
    EXPECT_FALSE(fs::exists(dir / "content"));
}

} // namespace
