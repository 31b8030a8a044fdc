#include "model/SessionLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The game killed with SIGKILL in the middle of its third conversation: every line written before
// is there, and the report reads the sessions, the last one without its end.
TEST(SessionLogEndToEnd, AKilledGameLosesAtMostTheLineBeingWrittenAndTheReportReadsTheRest)
{
    const fs::path dir = fs::temp_directory_path() / ("qel-kill-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    for (const char* part : {"content", "images"})
        fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, dir / "data" / part, fs::copy_options::recursive);
    const std::string data = (dir / "data").string();

    const pid_t pid = ::fork();
    if (pid == 0)
    {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(QEL_BINARY, "qel", "--headless", "--autoplay", "50", "--seed", "4", "--data", data.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);

    // Waits for the third session's second event, then kills; the deadline only bounds a broken run.
    const fs::path logs = dir / "data" / "logs";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::string text;
    bool ready = false;
    while (!ready && std::chrono::steady_clock::now() < deadline)
    {
        text.clear();
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(logs, ec))
            text += ReadAll(f.path());
        const size_t third =
            Count(text, "\"record\":\"start\"") >= 3 ? text.rfind("\"record\":\"start\"") : 0;
        ready = third > 0 && Count(text.substr(third), "\"record\":\"event\"") >= 2;
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(ready) << "the game did not get to a third session in time";
    ASSERT_TRUE(WIFSIGNALED(status));

    std::vector<std::string> warnings;
    const std::vector<QEL::LogSession> sessions = QEL::SessionLog::Read(data, &warnings);
    EXPECT_LE(warnings.size(), 1u); // at most the line being written
    ASSERT_GE(sessions.size(), 3u);
    EXPECT_TRUE(sessions[0].ended.has_value());
    EXPECT_TRUE(sessions[1].ended.has_value());
    EXPECT_FALSE(sessions.back().ended.has_value());
    EXPECT_GE(sessions.back().events.size(), 1u);

    const std::string command = std::string(QEL_CONTENT_PROGRAM) + " report " + data + " --out " +
                                (dir / "report.html").string() + " --obl " + (dir / "all.obl").string() +
                                " >" + (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadAll(dir / "out.txt");
    EXPECT_NE(ReadAll(dir / "report.html").find("<svg"), std::string::npos);
    EXPECT_EQ(Count(ReadAll(dir / "all.obl"), "\"type\":\"log\""), sessions.size());
    fs::remove_all(dir);
}

// Recording must not change the game: the shuffles of a seeded run, and so its host messages, are
// the same with the session logs on and off (a recorder that asked a phrase for its shuffled options
// drew from the shared random source).
TEST(SessionLogEndToEnd, ASeededRunSendsTheSameMessagesWithTheLogsOnAndOff)
{
    const fs::path dir = fs::temp_directory_path() / ("qel-log-same-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string messages[2];
    for (bool log : {false, true})
    {
        const fs::path data = dir / (log ? "on" : "off");
        fs::create_directories(data);
        for (const char* part : {"content", "images"})
            fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, data / part, fs::copy_options::recursive);
        std::ofstream(data / "settings.json")
            << (log ? R"({"logSessions": true})" : R"({"logSessions": false})");
        const std::string command = std::string(QEL_BINARY) + " --headless --autoplay 4 --seed 11 --data " +
                                    data.string() + " --messages " + (data / "m.txt").string() +
                                    " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        messages[log ? 1 : 0] = ReadAll(data / "m.txt");
        EXPECT_EQ(fs::exists(data / "logs"), log);
    }
    EXPECT_FALSE(messages[0].empty());
    EXPECT_EQ(messages[0], messages[1]);
    fs::remove_all(dir);
}

// Two children over one data folder: each game takes its own profile's settings and keeps its
// sessions in that profile's logs/, none in the data folder (whose settings, which turn the logs off,
// are not read), and the report reads one profile's logs alone.
TEST(SessionLogEndToEnd, EachProfileKeepsItsOwnSettingsAndSessionsApartFromTheDataFolder)
{
    const fs::path dir = fs::temp_directory_path() / ("qel-profiles-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path data = dir / "data";
    fs::create_directories(data);
    for (const char* part : {"content", "images"})
        fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, data / part, fs::copy_options::recursive);
    std::ofstream(data / "settings.json") << R"({"logSessions": false})";
    const fs::path anna = dir / "profiles" / "anna";
    const fs::path ben = dir / "profiles" / "ben"; // not there yet: the game makes it
    fs::create_directories(anna);
    std::ofstream(anna / "settings.json") << R"({"anonymizeLogs": true})";

    for (const auto& [profile, conversations] : {std::pair{anna, 2}, std::pair{ben, 1}})
    {
        const std::string command = std::string(QEL_BINARY) + " --headless --seed 3 --autoplay " +
                                    std::to_string(conversations) + " --data " + data.string() +
                                    " --profile " + profile.string() + " 2>" + (dir / "err.txt").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir / "err.txt");
    }
    EXPECT_FALSE(fs::exists(data / "logs"));

    std::vector<std::string> warnings;
    const std::vector<QEL::LogSession> annas = QEL::SessionLog::Read(anna.string(), &warnings);
    const std::vector<QEL::LogSession> bens = QEL::SessionLog::Read(ben.string(), &warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(annas.size(), 2u);
    ASSERT_EQ(bens.size(), 1u);
    for (const QEL::LogSession& s : annas)
        EXPECT_TRUE(s.anonymized);
    EXPECT_FALSE(bens[0].anonymized);

    // The report as a backup's folders are given to it; its page lands in the profile by default.
    const std::string report = std::string(QEL_CONTENT_PROGRAM) + " report " + data.string() + " --profile " +
                               anna.string() + " >" + (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(report.c_str()), 0) << ReadAll(dir / "out.txt");
    EXPECT_NE(ReadAll(dir / "out.txt").find("report: 2 sessions -> " + (anna / "report.html").string()),
              std::string::npos)
        << ReadAll(dir / "out.txt");
    EXPECT_NE(ReadAll(anna / "report.html").find("<svg"), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
