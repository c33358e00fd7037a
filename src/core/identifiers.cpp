/*
 * Checks the shape of a UUID, 36 characters with hyphens at four fixed places, and turns a failed
 * check into an exception.
 */
#include "core/identifiers.h"

namespace tav {

namespace {
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}
} // namespace

bool isUuid(QStringView value)
{
    if (value.size() != 36)
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? value[i] != u'-' : !isHexDigit(value[i]))
            return false;
    }
    return true;
}

// The result refers to the argument itself, so it must not be kept when value was a temporary.
const QString& requireUuid(const QString& value, const QString& label)
{
    if (!isUuid(value))
        throw InvalidIdentifierException(label);
    return value;
}

} // namespace tav
