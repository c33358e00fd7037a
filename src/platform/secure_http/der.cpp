/*
 * Walks the DER bytes of a certificate to find its public key encoding and validity dates without
 * decoding the rest. readTlv() takes one element at an offset and checks its bounds; callers step
 * into an element with contentStart and over it with end(), both being offsets into the same
 * buffer. The two searches share firstTbsChild() and recognise a field by its shape, not its
 * position. Input that cannot be read gives nothing, and no state is kept between calls.
 */
#include "platform/secure_http/der.h"

#include <QCryptographicHash>

namespace tav::der {

namespace {

std::uint8_t byteAt(QByteArrayView data, qsizetype i) { return static_cast<std::uint8_t>(data[i]); }

// The TBSCertificate element of a certificate, or nothing.
std::optional<Element> tbsCertificate(QByteArrayView certificate)
{
    const auto outer = readTlv(certificate, 0);
    if (!outer || outer->tag != kTagSequence)
        return std::nullopt;
    const auto tbs = readTlv(certificate, outer->contentStart);
    if (!tbs || tbs->tag != kTagSequence)
        return std::nullopt;
    return tbs;
}

// The first value that pick gives for a child of the certificate's
// TBSCertificate, in order; nothing when none does or a child cannot be read.
template <typename T, typename Pick>
std::optional<T> firstTbsChild(QByteArrayView certificate, Pick pick)
{
    const auto tbs = tbsCertificate(certificate);
    if (!tbs)
        return std::nullopt;
    for (qsizetype at = tbs->contentStart; at < tbs->end();) {
        const auto child = readTlv(certificate, at);
        if (!child)
            return std::nullopt;
        if (auto picked = pick(*child))
            return picked;
        // An element takes at least two bytes, so the offset grows on every pass and the loop
        // ends.
        at = child->end();
    }
    return std::nullopt;
}

bool isTimeTag(std::uint8_t tag) { return tag == kTagUtcTime || tag == kTagGeneralizedTime; }

std::optional<int> digits(QByteArrayView text, qsizetype at, qsizetype count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<Element> readTlv(QByteArrayView data, qsizetype offset)
{
    if (offset < 0 || offset + 2 > data.size())
        return std::nullopt;
    Element e;
    e.start = offset;
    e.tag = byteAt(data, offset);
    const std::uint8_t first = byteAt(data, offset + 1);
    std::uint64_t length = first;
    qsizetype contentStart = offset + 2;
    if (first & 0x80) {
        const int count = first & 0x7F;
        // A count of 0 is the indefinite form, which DER forbids. With bytes 30 82 01 0A the count
        // is 2, the length becomes 0x010A = 266 and the content starts 4 bytes after the tag.
        if (count == 0 || count > 4 || contentStart + count > data.size())
            return std::nullopt;
        length = 0;
        for (int i = 0; i < count; ++i)
            length = (length << 8) | byteAt(data, contentStart + i);
        contentStart += count;
    }
    // Compared while still unsigned and 64 bits wide, so a four-byte length cannot turn negative
    // in the cast below.
    if (length > static_cast<std::uint64_t>(data.size() - contentStart))
        return std::nullopt;
    e.contentStart = contentStart;
    e.length = static_cast<qsizetype>(length);
    return e;
}

std::optional<QByteArray> extractSpki(QByteArrayView certificate)
{
    return firstTbsChild<QByteArray>(certificate, [&](const Element& child) -> std::optional<QByteArray> {
        if (child.tag != kTagSequence)
            return std::nullopt;
        const auto algorithm = readTlv(certificate, child.contentStart);
        if (!algorithm || algorithm->tag != kTagSequence)
            return std::nullopt;
        const auto key = readTlv(certificate, algorithm->end());
        // Other SEQUENCEs of a TBSCertificate fail the tag checks, since a name begins with a SET
        // and the validity with a time. readTlv() is bounded by the certificate, not by the child,
        // so the equal ends also prove that the key lies inside this child.
        if (!key || key->tag != kTagBitString || key->end() != child.end())
            return std::nullopt;
        return certificate.sliced(child.start, child.end() - child.start).toByteArray();
    });
}

std::optional<Validity> certValidity(QByteArrayView certificate)
{
    if (certificate.isEmpty() || byteAt(certificate, 0) != kTagSequence)
        return std::nullopt;
    // Returning nothing from the lambda means "try the next child". Two time elements with bad
    // text must end the search instead, so the lambda returns an empty Validity and this flag
    // turns it into nothing afterwards.
    bool unreadable = false;
    auto validity = firstTbsChild<Validity>(certificate, [&](const Element& child) -> std::optional<Validity> {
        if (child.tag != kTagSequence)
            return std::nullopt;
        const auto from = readTlv(certificate, child.contentStart);
        const auto until = from ? readTlv(certificate, from->end()) : std::nullopt;
        if (!from || !until || !isTimeTag(from->tag) || !isTimeTag(until->tag))
            return std::nullopt;
        auto notBefore = parseAsn1Time(from->tag, certificate.sliced(from->contentStart, from->length));
        auto notAfter = parseAsn1Time(until->tag, certificate.sliced(until->contentStart, until->length));
        if (!notBefore || !notAfter) {
            unreadable = true;
            return Validity{};
        }
        return Validity{*notBefore, *notAfter};
    });
    if (unreadable)
        return std::nullopt;
    return validity;
}

std::optional<QDateTime> parseAsn1Time(std::uint8_t tag, QByteArrayView text)
{
    qsizetype at = 0;
    int year = 0;
    if (tag == kTagUtcTime) {
        const auto yy = digits(text, 0, 2);
        if (!yy)
            return std::nullopt;
        // 49 gives 2049 and 50 gives 1950.
        year = *yy > 49 ? 1900 + *yy : 2000 + *yy;
        at = 2;
    } else if (tag == kTagGeneralizedTime) {
        const auto yyyy = digits(text, 0, 4);
        if (!yyyy)
            return std::nullopt;
        year = *yyyy;
        at = 4;
    } else {
        return std::nullopt;
    }
    const auto month = digits(text, at, 2);
    const auto day = digits(text, at + 2, 2);
    const auto hour = digits(text, at + 4, 2);
    const auto minute = digits(text, at + 6, 2);
    if (!month || !day || !hour || !minute)
        return std::nullopt;
    int second = 0;
    // The minute was read, so at least at + 8 characters exist. "2501311200Z" leaves one character
    // and the seconds stay 0; "250131120005Z" leaves three and gives 5.
    if (text.size() - (at + 8) >= 2) {
        const auto ss = digits(text, at + 8, 2);
        if (!ss)
            return std::nullopt;
        second = *ss;
    }
    const QDate date(year, *month, *day);
    const QTime time(*hour, *minute, second);
    // digits() checks characters, not ranges; a month 13 or a 30 February is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QString> spkiSha256FromDer(QByteArrayView certificate)
{
    const auto spki = extractSpki(certificate);
    if (!spki)
        return std::nullopt;
    // The hash covers the key's encoding alone, so a renewed certificate with the same key keeps
    // its pin.
    return QString::fromLatin1(QCryptographicHash::hash(*spki, QCryptographicHash::Sha256).toBase64());
}

} // namespace tav::der
