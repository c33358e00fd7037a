/*
 * Decodes base64 strictly: length, padding and letters are checked first, then the decoded bytes
 * are encoded again and compared with the input.
 */
#include "session/stored_base64.h"

#include "core/tav_exception.h"

namespace tav {

namespace {

bool isBase64Letter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'/';
}

} // namespace

QByteArray decodeStoredBase64(QStringView text)
{
    const auto fail = [] { return FormatException(QStringLiteral("not a base64 text")); };
    if (text.size() % 4 != 0)
        throw fail();
    // At most two "=" count as padding; a third, as in "A===", reaches the letter check and fails.
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text.at(text.size() - 1 - padding) == u'=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i)
        if (!isBase64Letter(text.at(i)))
            throw fail();
    // "QQ==" stands for the byte 'A'; "QR==" differs just in leftover bits and is refused, since
    // 'A' encodes to "QQ==".
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The bits that padding leaves over must be zero: one text for each bytes.
    if (!decoded || decoded.decoded.toBase64() != text.toLatin1())
        throw fail();
    return decoded.decoded;
}

} // namespace tav
