#include "tools/ContentChecker.h"
#include "tools/ConversationPlayer.h"

#include <CLI/CLI.hpp>

#include <iostream>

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
    return QEL::ConversationPlayer::Play(dataDir, name, pick, std::cout, std::cerr);
}
