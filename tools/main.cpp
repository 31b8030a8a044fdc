#include "tools/ContentChecker.h"
#include "tools/ConversationPlayer.h"
#include "tools/DataFolderInit.h"
#include "tools/PicturePrefetcher.h"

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
    if (*init)
        return QEL::DataFolderInit::Write(dataDir, QEL_DEMO_DIR, std::cout, std::cerr);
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
    return QEL::ConversationPlayer::Play(dataDir, name, pick, std::cout, std::cerr);
}
