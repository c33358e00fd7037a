// libFuzzer target: the minimum-version document and the version reader. The
// input is the body of the authentication service's answer, and is also read
// as a version text. A body is refused only with UpdaterException, a version
// only with VersionFormatException. A version prints as the (trimmed) text it
// was read from, reads back equal, and orders consistently against a set of
// versions: antisymmetric, transitive, and equal exactly when neither is less.
#include "services/updater/min_supported.h"
#include "qt_fuzz_support.h"

#include <array>
#include <optional>

namespace {

using namespace tav;

const std::array<SemanticVersion, 10>& references()
{
    static const std::array<SemanticVersion, 10> versions = {
        parseVersionLenient(QStringLiteral("0.0.0")),         parseVersionLenient(QStringLiteral("1.0.0-alpha")),
        parseVersionLenient(QStringLiteral("1.0.0-alpha.1")), parseVersionLenient(QStringLiteral("1.0.0-0.3.7")),
        parseVersionLenient(QStringLiteral("1.0.0")),         parseVersionLenient(QStringLiteral("1.0.0+build.1")),
        parseVersionLenient(QStringLiteral("1.0.9")),         parseVersionLenient(QStringLiteral("1.0.9+9")),
        parseVersionLenient(QStringLiteral("2.0.0-rc.1")),
        parseVersionLenient(QStringLiteral("18446744073709551615.0.0")),
    };
    return versions;
}

std::strong_ordering reversed(std::strong_ordering o)
{
    return o < 0 ? std::strong_ordering::greater : o > 0 ? std::strong_ordering::less : std::strong_ordering::equal;
}

void checkVersion(const SemanticVersion& v)
{
    const SemanticVersion again = parseVersionLenient(v.toString());
    FUZZ_CHECK(again.toString() == v.toString() && again == v);
    FUZZ_CHECK((v <=> v) == 0);
    for (const SemanticVersion& a : references()) {
        FUZZ_CHECK((v <=> a) == reversed(a <=> v));
        FUZZ_CHECK((v == a) == ((v <=> a) == 0));
        for (const SemanticVersion& b : references())
            if (v < a && a < b)
                FUZZ_CHECK(v < b);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = tav::fuzz::bytesOf(data, size);
    std::optional<MinSupported> answer;
    try {
        answer = parseMinSupported(body);
    } catch (const UpdaterException&) {
    }
    if (answer) {
        FUZZ_CHECK(!answer->minVersion.toString().isEmpty());
        checkVersion(answer->minVersion);
    }

    const QString text = QString::fromUtf8(body);
    std::optional<SemanticVersion> version;
    try {
        version = parseVersionLenient(text);
    } catch (const VersionFormatException&) {
    }
    if (version) {
        FUZZ_CHECK(version->toString() == text.trimmed());
        checkVersion(*version);
    }
    return 0;
}
