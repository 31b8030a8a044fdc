/*
 * Replaces the stored play settings through Set alone, Load included, so the input's touch filter
 * changes with them.
 */
#include "layout/QELSettings.h"

#include "platform/core/Engine.h"

namespace QEL
{

void QELSettings::Set(PlaySettings values)
{
    _values = std::move(values);
    // Built from _values because `values` has been moved from.
    _engine.GetInput().SetTouchFilter({_values.holdTime, _values.ignoreRepeat, _values.releaseActivates});
}

std::vector<ContentError> QELSettings::Load(const std::string& profileFolder)
{
    std::vector<ContentError> problems;
    Set(PlaySettings::Read(profileFolder, &problems));
    return problems;
}

} // namespace QEL
