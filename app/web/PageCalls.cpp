// What the page's own screens (the grown-ups' settings form, the report, the content check) ask the
// game's C++, so that no rule of the settings, the content or the report is written again in
// TypeScript. Each returns text that stays valid until the next call of the same function.
#include "app/web/PageCalls.h"

#include "check/ContentChecker.h"
#include "check/SessionReport.h"

#include "app/web/PageOptions.h"
#include "model/ContentError.h"
#include "model/ContentReader.h"
#include "model/SessionLog.h"

#include <unicode/udata.h>

#include <cstdio>
#include <emscripten.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace QEL
{

bool LoadIcuData(const char* path)
{
    static std::vector<char> data; // ICU reads it for as long as the page runs
    if (!data.empty())
        return true;
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    UErrorCode status = U_ZERO_ERROR;
    if (!data.empty())
        udata_setCommonData(data.data(), &status);
    if (data.empty() || U_FAILURE(status))
    {
        std::fprintf(stderr, "qel: cannot load the text data %s: %s\n", path, u_errorName(status));
        data.clear();
        return false;
    }
    return true;
}

} // namespace QEL

namespace
{

std::string Json(const QEL::CheckReport& report)
{
    std::ostringstream out;
    report.PrintJson(out);
    return out.str();
}

} // namespace

// The profile folder of ?child=NAME in `dataDir`, as the game takes it (the data folder for no child),
// for the page's own reads of the child's settings; "" for a name the game refuses.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_profile_dir(const char* dataDir, const char* child)
{
    static std::string dir;
    std::string error;
    const std::optional<QEL::PageOptions> options =
        QEL::PageOptions::Parse(child[0] == '\0' ? std::vector<std::string>{std::string("datadir=") + dataDir}
                                                 : std::vector<std::string>{std::string("datadir=") + dataDir,
                                                                            std::string("child=") + child},
                                error);
    dir = options ? options->ProfileDir() : "";
    return dir.c_str();
}

// The settings' JSON Schema (schema/settings.schema.json, packed with the page), from which the form
// takes its labels, explanations, defaults and limits; "" if it is missing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_settings_schema()
{
    static std::string text;
    try
    {
        text = QEL::ContentReader::ReadFile("/schema/settings.schema.json");
    }
    catch (const QEL::ContentError& e)
    {
        std::fprintf(stderr, "qel: %s\n", e.what());
        text.clear();
    }
    return text.c_str();
}

// The problems of a settings.json text as `qel-content check --json` gives them ("[]" when none):
// each bad value, which the game would replace by its default, and settings that together leave
// touch no way to play.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_check_settings(const char* json)
{
    static std::string text;
    QEL::LoadIcuData();
    text = Json(QEL::ContentChecker::CheckSettings(json));
    return text.c_str();
}

// `qel-content check --json DATA --profile PROFILE` (an empty profile: the data folder's settings).
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_check(const char* dataDir, const char* profileDir)
{
    static std::string text;
    QEL::LoadIcuData();
    text = Json(QEL::ContentChecker::Check(dataDir, true, std::numeric_limits<size_t>::max(), profileDir));
    return text.c_str();
}

// `qel-content report`'s page of the profile folder's session logs; `since` ("" or YYYY-MM-DD) leaves
// out the sessions that started before it ("" for a date it cannot read). A log line that cannot be read is
// said on standard error and skipped, as the command does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_report(const char* profileDir, const char* since)
{
    static std::string text;
    std::vector<std::string> warnings;
    const std::vector<QEL::LogSession> sessions = QEL::SessionLog::Read(profileDir, &warnings);
    for (const std::string& w : warnings)
        std::fprintf(stderr, "qel: report: %s\n", w.c_str());
    std::optional<double> from;
    if (since[0] != '\0' && !(from = QEL::SessionLog::ParseTime(since)))
    {
        std::fprintf(stderr, "qel: report: expected a date YYYY-MM-DD, got %s\n", since);
        text.clear();
        return text.c_str();
    }
    text = QEL::SessionReport::Build(sessions, from).Html();
    return text.c_str();
}
