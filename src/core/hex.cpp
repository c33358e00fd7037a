/*
 * Converts between bytes and hexadecimal text; the reader takes digits in pairs and gives up at
 * the first bad one, dropping the bytes read before it.
 */
#include "core/hex.h"

namespace tav {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString hexWithPrefix(const QByteArray& bytes) { return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex()); }

std::optional<QByteArray> lenientHexBytes(QStringView text, qsizetype* badAt)
{
    // Only a lower-case prefix is removed, so "0X12" fails at offset 0. Offsets count from after
    // the prefix: "0x12zz" reports 2.
    if (text.startsWith(u"0x"))
        text = text.mid(2);
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            if (badAt)
                *badAt = i;
            return std::nullopt;
        }
        bytes.append(char(high * 16 + low));
    }
    return bytes;
}

} // namespace tav
