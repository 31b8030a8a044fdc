/*
 * Parses the command line of qel-content, runs the one subcommand given and returns its exit
 * status. Run declares the options, then hands their values to the class that does the work, with
 * the standard streams for its messages. main wraps Run and turns the status into a failure when
 * the printed output could not be written.
 */
#include "check/ContentChecker.h"
#include "check/FontReport.h"
#include "check/SessionReport.h"

#include "platform/graphics/Resources.h"
#include "tools/BoardImporter.h"
#include "tools/ConversationPlayer.h"
#include "tools/DataFolderInit.h"
#include "tools/PicturePrefetcher.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <unistd.h>

namespace
{

// The options are bound to local variables by reference, so these hold their final values only
// after parse() and must stay alive until then. Subcommands are told apart afterwards by which one
// was parsed.
int Run(int argc, char** argv)
{
    CLI::App app{"qel-content: tools for content authors"};
    // Exactly one subcommand must be given. The last return of this function relies on it.
    app.require_subcommand(1);

    // Several subcommands share these variables. That works because a single one runs, so no two
    // can fill the same variable in one call.
    std::string dataDir;
    std::string profileDir;
    bool json = false;
    CLI::App* check = app.add_subcommand("check", "report every problem in DATA_DIR/content/ in one run");
    check->add_option("DATA_DIR", dataDir, "the data folder, holding content/")->required();
    check->add_flag("--json", json, "print the problems as a JSON array");
    check->add_option("--profile", profileDir,
                      "the player's folder whose settings.json is checked (default: DATA_DIR)");

    std::string name;
    size_t pick = 0;
    CLI::App* play = app.add_subcommand("play", "play a conversation of convs.json without a screen");
    play->add_option("DATA_DIR", dataDir, "the data folder, holding content/")->required();
    play->add_option("NAME", name, "the conversation's name")->required();
    play->add_option("--pick", pick, "when no option on offer is correct, take the one at this index")
        ->capture_default_str();

    CLI::App* init = app.add_subcommand("init", "write a minimal data folder to start from into DATA_DIR");
    init->add_option("DATA_DIR", dataDir, "the new data folder")->required();

    std::vector<std::string> localSources;
    CLI::App* prefetch =
        app.add_subcommand("prefetch", "put every picture the content names into DATA_DIR/images");
    prefetch->add_option("DATA_DIR", dataDir, "the data folder, holding content/")->required();
    prefetch->add_option(
        "--local", localSources,
        "PREFIX=FOLDER: take pictures whose URL starts with PREFIX from FOLDER instead of the "
        "network (repeatable)");

    CLI::App* fonts = app.add_subcommand(
        "fonts", "list each script in DATA_DIR's texts with its font, and every character no font has");
    fonts->add_option("DATA_DIR", dataDir, "the data folder, holding content/")->required();
    // FILE and DATA_DIR go straight into the import options. The locale and topic are parsed into
    // strings of their own and copied over only when given.
    QEL::BoardImporter::Options importOptions;
    std::string locale;
    std::string topic;
    CLI::App* import = app.add_subcommand(
        "import", "add Open Board Format boards (FILE.obf or FILE.obz) to DATA_DIR's content as topics and "
                  "conversations");
    import->add_option("FILE", importOptions.file, "an .obf board or an .obz package of boards")->required();
    import->add_option("DATA_DIR", importOptions.dataDir, "the data folder to add to (made when missing)")
        ->required();
    import->add_option("--locale", locale, "the language of labels and prompts (default: the root board's)");
    import->add_option("--topic", topic,
                       "an existing topic to put the boards under (default: the top level)");
    std::string since, htmlOut, oblOut, lamOut;
    CLI::App* reportCmd = app.add_subcommand(
        "report", "a progress page of the session logs in DATA_DIR/logs (or the profile's)");
    reportCmd->add_option("DATA_DIR", dataDir, "the data folder")->required();
    reportCmd->add_option(
        "--profile", profileDir,
        "the player's folder, holding logs/, as qel --profile takes it (default: DATA_DIR)");
    reportCmd->add_option("--since", since,
                          "leave out sessions that started before this date (YYYY-MM-DD, UTC)");
    reportCmd->add_option("--out", htmlOut, "the HTML page to write (default PROFILE/report.html)");
    reportCmd->add_option("--obl", oblOut, "also export the sessions as one open board log document");
    reportCmd->add_option("--lam", lamOut, "also export the cards in the Language Activity Monitor format");

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // A request for help also arrives here as an exception, with status 0. exit() prints the
        // help or the error message; CLI11's various error codes all become 2, the status used for
        // failures elsewhere in this file.
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }

    // A subcommand converts to true when it was named on the command line.
    if (*check)
    {
        QEL::CheckReport report =
            QEL::ContentChecker::Check(dataDir, true, std::numeric_limits<size_t>::max(), profileDir);
        if (json)
            report.PrintJson(std::cout);
        else
            report.PrintText(std::cout);
        return report.ExitStatus();
    }
    if (*fonts)
    {
        // Checked up front, so a mistyped folder gives an error instead of a font report.
        if (!std::filesystem::is_directory(std::filesystem::path(dataDir) / "content"))
        {
            std::cerr << "error: " << dataDir << "/content is not a folder\n";
            return 2;
        }
        return QEL::FontReport::Of(dataDir,
                                   Platform::Resources::FontPathIn(Platform::Resources::DefaultRoot()))
            .Print(std::cout);
    }
    if (*init)
        return QEL::DataFolderInit::Write(dataDir, QEL_DEMO_DIR, std::cout, std::cerr);
    if (*prefetch)
    {
        std::vector<QEL::PicturePrefetcher::LocalSource> local;
        for (const std::string& mapping : localSources)
        {
            // Splits at the first "=", so the folder may contain further ones but the prefix may
            // not: "a=b=c" gives prefix "a" and folder "b=c". An empty prefix is refused, since
            // every URL starts with it.
            size_t eq = mapping.find('=');
            if (eq == std::string::npos || eq == 0)
            {
                std::cerr << "error: --local takes PREFIX=FOLDER, got " << mapping << "\n";
                return 2;
            }
            local.push_back({mapping.substr(0, eq), mapping.substr(eq + 1)});
        }
        // The last argument tells whether standard output is a terminal rather than a file or a
        // pipe.
        return QEL::PicturePrefetcher::Prefetch(dataDir, local, std::cout, std::cerr,
                                                ::isatty(STDOUT_FILENO) != 0);
    }
    if (*import)
    {
        // Counting the option tells "not given" from "given as an empty text", which the string
        // alone cannot. When it is not given, the field keeps its initial state.
        if (import->count("--locale") != 0)
            importOptions.locale = locale;
        if (import->count("--topic") != 0)
            importOptions.topic = topic;
        return QEL::BoardImporter::Import(importOptions, std::cout, std::cerr);
    }
    // Without --profile the data folder itself is taken as the player's folder, and the logs are
    // read from there.
    if (*reportCmd)
        return QEL::SessionReport::Run(profileDir.empty() ? dataDir : profileDir, since, htmlOut, oblOut,
                                       lamOut, std::cout, std::cerr);
    // Only "play" is left: parsing made sure of one subcommand, and the others have returned
    // above. A new subcommand needs its own branch before this line, or it would end up here.
    return QEL::ConversationPlayer::Play(dataDir, name, pick, std::cout, std::cerr);
}

} // namespace

// The output check comes after Run because buffered text may fail to be written only when it is
// flushed. A failed write replaces Run's status, whatever it was.
int main(int argc, char** argv)
{
    const int status = Run(argc, argv);
    // What was printed must have reached its file: a report lost on a full disk is a failure, not a
    // clean run.
    std::cout.flush();
    // Comes after the flush of std::cout, which by default passes its text on to stdout; flushing
    // stdout first could leave that text in the buffer.
    const bool flushed = std::fflush(stdout) == 0;
    // The stream states are tested as well as the flush, because an earlier write may have failed
    // even though this last flush succeeded. The message goes to stderr, as stdout is what failed.
    if (!std::cout.good() || !flushed || std::ferror(stdout) != 0)
    {
        std::fputs("qel-content: cannot write the standard output; what it printed is incomplete\n", stderr);
        return 2;
    }
    return status;
}
