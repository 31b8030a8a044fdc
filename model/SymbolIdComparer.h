#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace QEL
{

// The one place where symbol ids are compared: culture-aware, as text is compared for sorting
// (ICU's collator for the current locale), equal when the collator reports no difference.
// Two absent ids are equal; an absent id differs from every present one, "" included.
class SymbolIdComparer
{
public:
    static bool Equal(std::string_view a, std::string_view b);
    static bool Equal(const std::optional<std::string>& a, const std::optional<std::string>& b);
};

} // namespace QEL
