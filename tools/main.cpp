#include "tools/ContentChecker.h"
#include "tools/ConversationPlayer.h"
#include "tools/PicturePrefetcher.h"
#include "tools/SessionReport.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    CLI::App app{"qel-content: tools for content authors"};
    app.require_subcommand(1);

    std::string dataDir;
    bool json = false;
    CLI::App* check = app.add_subcommand("check", "report every problem in DATA_DIR/content/ in one run");
    check->add_option("DATA_DIR", dataDir, "the data folder, holding content/")->required();
    check->add_flag("--json", json, "print the problems as a JSON array");

    std::string name;
    size_t pick = 0;
    CLI::App* play = app.add_subcommand("play", "play a conversation of convs.json without a screen");
    play->add_option("DATA_DIR", dataDir, "the data folder, holding content/")->required();
    play->add_option("NAME", name, "the conversation's name")->required();
    play->add_option("--pick", pick, "when no option on offer is correct, take the one at this index")
        ->capture_default_str();

    std::vector<std::string> localSources;
    CLI::App* prefetch =
        app.add_subcommand("prefetch", "put every picture the content names into DATA_DIR/images");
    prefetch->add_option("DATA_DIR", dataDir, "the data folder, holding content/")->required();
    prefetch->add_option(
        "--local", localSources,
        "PREFIX=FOLDER: take pictures whose URL starts with PREFIX from FOLDER instead of the "
        "network (repeatable)");

    std::string since, htmlOut, oblOut, lamOut;
    CLI::App* reportCmd =
        app.add_subcommand("report", "a progress page of the session logs in DATA_DIR/logs");
    reportCmd->add_option("DATA_DIR", dataDir, "the data folder, holding logs/")->required();
    reportCmd->add_option("--since", since,
                          "leave out sessions that started before this date (YYYY-MM-DD, UTC)");
    reportCmd->add_option("--out", htmlOut, "the HTML page to write (default DATA_DIR/report.html)");
    reportCmd->add_option("--obl", oblOut, "also export the sessions as one open board log document");
    reportCmd->add_option("--lam", lamOut, "also export the cards in the Language Activity Monitor format");

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }

    if (*check)
    {
        QEL::CheckReport report = QEL::ContentChecker::Check(dataDir);
        if (json)
            report.PrintJson(std::cout);
        else
            report.PrintText(std::cout);
        return report.ExitStatus();
    }
    if (*prefetch)
    {
        std::vector<QEL::PicturePrefetcher::LocalSource> local;
        for (const std::string& mapping : localSources)
        {
            size_t eq = mapping.find('=');
            if (eq == std::string::npos || eq == 0)
            {
                std::cerr << "error: --local takes PREFIX=FOLDER, got " << mapping << "\n";
                return 2;
            }
            local.push_back({mapping.substr(0, eq), mapping.substr(eq + 1)});
        }
        return QEL::PicturePrefetcher::Prefetch(dataDir, local, std::cout, std::cerr,
                                                ::isatty(STDOUT_FILENO) != 0);
    }
    if (*reportCmd)
        return QEL::SessionReport::Run(dataDir, since, htmlOut, oblOut, lamOut, std::cout, std::cerr);
    return QEL::ConversationPlayer::Play(dataDir, name, pick, std::cout, std::cerr);
}
