/*
 * Parses the command line into shell options, then runs the shell or exits early.
 */
#include "app/Shell.h"
#include "app/ShellOptions.h"

int main(int argc, char** argv)
{
    int exitCode = 0;
    std::optional<QEL::ShellOptions> options = QEL::ShellOptions::Parse(argc, argv, exitCode);
    if (!options)
        return exitCode;
    return QEL::Shell(std::move(*options)).Run();
}
