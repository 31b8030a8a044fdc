/*
 * Turns a severity into lower-case text, with "error" also for a value outside the enum.
 */
#include "check/ContentProblem.h"

namespace QEL
{

const char* ContentProblem::SeverityName(Severity s)
{
    switch (s)
    {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        return "note";
    }
    return "error";
}

} // namespace QEL
