#pragma once

#include "core/tav_exception.h"

#include <QList>
#include <QString>

#include <compare>
#include <cstdint>
#include <variant>

namespace tav {

// A text that is not a version.
class VersionFormatException : public TavException {
public:
    explicit VersionFormatException(const QString& text)
        : TavException(QStringLiteral("FormatException"), QStringLiteral("not a valid version: \"%1\"").arg(text)) {}
};

// MAJOR.MINOR.PATCH with optional pre-release and build identifiers. Each
// identifier is a number when it is all decimal digits, else text. It prints
// as the text it was parsed from.
struct SemanticVersion {
    using Identifier = std::variant<std::uint64_t, QString>;

    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    QList<Identifier> preRelease;
    QList<Identifier> build;
    QString text;

    const QString& toString() const { return text; }

    // Major, minor and patch; then a version without pre-release identifiers is
    // newer than one with them; then a version with build identifiers is newer
    // than one without; identifier lists compare element by element, a missing
    // element before any, a number before a text, numbers numerically and texts
    // by UTF-16 code units.
    friend std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
    friend bool operator==(const SemanticVersion& a, const SemanticVersion& b) { return (a <=> b) == 0; }
};

// Parses a version after trimming white space at both ends; leading zeros are
// accepted. Throws VersionFormatException when the text is not a version.
SemanticVersion parseVersionLenient(const QString& text);

} // namespace tav
