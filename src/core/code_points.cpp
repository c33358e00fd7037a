/*
 * Upper-cases the first code point as a string, so the result can be longer: "ß" gives "SS".
 */
#include "core/code_points.h"

namespace tav {

QString firstCharacterUpper(QStringView text)
{
    if (text.isEmpty())
        return {};
    const qsizetype length = text.front().isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate() ? 2 : 1;
    return text.left(length).toString().toUpper();
}

} // namespace tav
