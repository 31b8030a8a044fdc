#include "app/Shell.h"
#include "app/ShellOptions.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // The frame loop logs and survives what its hooks throw; anything else that escapes is a fault
    // of the shell itself: said in one line, with the status for an internal software error.
    try
    {
        int exitCode = 0;
        std::optional<QEL::ShellOptions> options = QEL::ShellOptions::Parse(argc, argv, exitCode);
        if (!options)
            return exitCode;
        return QEL::Shell(std::move(*options)).Run();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "qel: internal error: %s\n", e.what());
    }
    catch (...)
    {
        std::fprintf(stderr, "qel: internal error: an exception that is not a std::exception\n");
    }
    return 70;
}
