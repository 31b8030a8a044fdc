#include "model/SymbolIdComparer.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>

namespace QEL
{
namespace
{

// Built once; a frozen collator may be used from any thread. Should ICU fail to give one,
// comparison falls back to exact equality rather than failing every match.
const icu::Collator* TheCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status))
            c.reset();
        return c;
    }();
    return collator.get();
}

} // namespace

bool SymbolIdComparer::Equal(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    const icu::Collator* collator = TheCollator();
    if (collator == nullptr)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return U_SUCCESS(status) && result == UCOL_EQUAL;
}

bool SymbolIdComparer::Equal(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (!a.has_value() || !b.has_value())
        return a.has_value() == b.has_value();
    return Equal(std::string_view(*a), std::string_view(*b));
}

} // namespace QEL
