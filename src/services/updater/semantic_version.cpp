/*
 * Turns version text into a SemanticVersion and puts two versions in order. parseVersionLenient
 * matches the trimmed text against one pattern, then passes the captured digits to number and the
 * dotted tails to identifiers. The comparison stops at the first part that differs, so it reaches
 * the identifier lists only when major, minor and patch are equal.
 */
#include "services/updater/semantic_version.h"

#include <QRegularExpression>

namespace tav {

namespace {

std::strong_ordering compareIdentifiers(const SemanticVersion::Identifier& a, const SemanticVersion::Identifier& b)
{
    const auto* an = std::get_if<std::uint64_t>(&a);
    const auto* bn = std::get_if<std::uint64_t>(&b);
    if (an && bn)
        return *an <=> *bn;
    if (an)
        return std::strong_ordering::less;
    if (bn)
        return std::strong_ordering::greater;
    return QString::compare(std::get<QString>(a), std::get<QString>(b), Qt::CaseSensitive) <=> 0;
}

std::strong_ordering compareLists(const QList<SemanticVersion::Identifier>& a, const QList<SemanticVersion::Identifier>& b)
{
    // Runs to the longer length so that a missing element decides: "rc" sorts before "rc.1". For
    // "rc.2" and "rc.10" the first elements tie and 2 < 10 decides, where a text comparison would
    // put "10" first.
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        if (i >= a.size())
            return std::strong_ordering::less;
        if (i >= b.size())
            return std::strong_ordering::greater;
        if (const auto order = compareIdentifiers(a[i], b[i]); order != 0)
            return order;
    }
    return std::strong_ordering::equal;
}

std::uint64_t number(const QString& digits, const QString& text)
{
    bool ok = false;
    // The pattern has already admitted digits only, so this fails on overflow:
    // 18446744073709551616 is one too large and rejects the whole version.
    const std::uint64_t value = digits.toULongLong(&ok, 10);
    if (!ok)
        throw VersionFormatException(text);
    return value;
}

QList<SemanticVersion::Identifier> identifiers(const QString& dotted)
{
    QList<SemanticVersion::Identifier> out;
    // Splitting an empty string yields one empty part, which would make a plain release look like
    // a pre-release.
    if (dotted.isEmpty())
        return out;
    for (const QString& part : dotted.split(u'.')) {
        bool ok = false;
        const std::uint64_t value = part.toULongLong(&ok, 10);
        const bool allDigits = std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        // A digit run too large for 64 bits stays text instead of rejecting the version. Leading
        // zeros vanish in a number, so "007" and "7" compare equal.
        if (ok && allDigits)
            out.append(value);
        else
            out.append(part);
    }
    return out;
}

} // namespace

std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b)
{
    if (const auto o = a.major <=> b.major; o != 0)
        return o;
    if (const auto o = a.minor <=> b.minor; o != 0)
        return o;
    if (const auto o = a.patch <=> b.patch; o != 0)
        return o;
    if (a.preRelease.isEmpty() != b.preRelease.isEmpty())
        return a.preRelease.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (const auto o = compareLists(a.preRelease, b.preRelease); o != 0)
        return o;
    if (a.build.isEmpty() != b.build.isEmpty())
        return a.build.isEmpty() ? std::strong_ordering::less : std::strong_ordering::greater;
    return compareLists(a.build, b.build);
}

SemanticVersion parseVersionLenient(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([0-9]+)\.([0-9]+)\.([0-9]+)(?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?(?:\+([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?$)"));
    const QString trimmed = text.trimmed();
    const auto match = pattern.match(trimmed);
    if (!match.hasMatch())
        throw VersionFormatException(text);
    SemanticVersion v;
    v.major = number(match.captured(1), text);
    v.minor = number(match.captured(2), text);
    v.patch = number(match.captured(3), text);
    v.preRelease = identifiers(match.captured(4));
    v.build = identifiers(match.captured(5));
    v.text = trimmed;
    return v;
}

} // namespace tav
