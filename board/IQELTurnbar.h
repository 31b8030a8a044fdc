#pragma once

namespace QEL
{

// A marker interface for a turn bar; it declares no operations and nothing implements it yet.
class IQELTurnbar
{
public:
    virtual ~IQELTurnbar() = default;
};

} // namespace QEL
