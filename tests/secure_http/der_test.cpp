/*
 * Checks the DER helpers at three levels: reading one tag-length-value element, parsing the text
 * of an ASN.1 time, and taking the public key and the validity out of a whole certificate. The
 * first two run over tables of input written by hand, where an empty optional stands for a
 * refusal. The certificate tests get their input from test::selfSigned and compare the results
 * with those of QSslCertificate and test::opensslPin.
 */
#include "platform/secure_http/der.h"
#include "test_certs.h"

#include <gtest/gtest.h>

#include <QSslCertificate>

using namespace tav;

namespace {

// Takes ints because values such as 0x82 or 0xFF in a braced list of char would be a narrowing
// error where char is signed; the cast turns each into one byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace

TEST(DerReadTlv, ReadsShortAndLongLengthsAndRefusesMalformedOnes)
{
    struct Case {
        const char* what;
        QByteArray data;
        std::optional<std::pair<qsizetype, qsizetype>> contentStartAndLength;
    };
    // 0x82 announces two length bytes, and 0x01 0x00 is 256, so the content starts at 1 + 1 + 2 =
    // 4.
    const QByteArray long256 = bytes({0x04, 0x82, 0x01, 0x00}) + QByteArray(256, 'x');
    // The length 2 is padded with zeros to four bytes and must still be read: the content starts
    // at 1 + 1 + 4 = 6.
    const QByteArray long4 = bytes({0x04, 0x84, 0x00, 0x00, 0x00, 0x02, 'a', 'b'});
    const Case cases[] = {
        {"short form", bytes({0x02, 0x01, 0x05}), std::pair<qsizetype, qsizetype>{2, 1}},
        {"empty content", bytes({0x05, 0x00}), std::pair<qsizetype, qsizetype>{2, 0}},
        {"two length bytes", long256, std::pair<qsizetype, qsizetype>{4, 256}},
        {"four length bytes", long4, std::pair<qsizetype, qsizetype>{6, 2}},
        {"five length bytes", bytes({0x04, 0x85, 0, 0, 0, 0, 1, 'a'}), std::nullopt},
        {"indefinite length", bytes({0x30, 0x80, 0x00, 0x00}), std::nullopt},
        {"content past the end", bytes({0x04, 0x05, 'a', 'b'}), std::nullopt},
        {"length bytes past the end", bytes({0x04, 0x82, 0x01}), std::nullopt},
        {"huge length", bytes({0x04, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}), std::nullopt},
        {"one byte", bytes({0x30}), std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto element = der::readTlv(c.data, 0);
        // Stops the test on a mismatch, because the checks below dereference both optionals.
        ASSERT_EQ(element.has_value(), c.contentStartAndLength.has_value()) << c.what;
        if (element) {
            EXPECT_EQ(element->start, 0) << c.what;
            EXPECT_EQ(element->tag, static_cast<std::uint8_t>(c.data[0])) << c.what;
            EXPECT_EQ(element->contentStart, c.contentStartAndLength->first) << c.what;
            EXPECT_EQ(element->length, c.contentStartAndLength->second) << c.what;
        }
    }
    // From offset 2 only one byte is left, which could be a tag but leaves no room for a length.
    EXPECT_FALSE(der::readTlv(bytes({0x02, 0x01, 0x05}), 2)) << "offset at the last byte";
    EXPECT_FALSE(der::readTlv(bytes({0x02, 0x01, 0x05}), -1));
}

TEST(DerAsn1Time, ReadsBothTimeFormsAndRefusesBadText)
{
    struct Case {
        std::uint8_t tag;
        const char* text;
        std::optional<QDateTime> expected;
    };
    const auto utc = [](int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC); };
    // A two-digit year up to 49 falls in the 2000s and from 50 in the 1900s. Seconds may be left
    // out and count as 0, and the generalized form is also read without its Z. The last row has
    // good text, so only its tag can cause the refusal.
    const Case cases[] = {
        {der::kTagUtcTime, "491231235959Z", utc(2049, 12, 31, 23, 59, 59)},
        {der::kTagUtcTime, "500101000000Z", utc(1950, 1, 1, 0, 0, 0)},
        {der::kTagUtcTime, "2401020304Z", utc(2024, 1, 2, 3, 4, 0)},
        {der::kTagGeneralizedTime, "20300102030405Z", utc(2030, 1, 2, 3, 4, 5)},
        {der::kTagGeneralizedTime, "203001020304", utc(2030, 1, 2, 3, 4, 0)},
        {der::kTagUtcTime, "241302030405Z", std::nullopt},
        {der::kTagUtcTime, "24010203x405Z", std::nullopt},
        {der::kTagUtcTime, "240102", std::nullopt},
        {der::kTagSequence, "240102030405Z", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(der::parseAsn1Time(c.tag, QByteArrayView(c.text)), c.expected) << c.text;
}

TEST(DerCertificate, FindsTheKeyAndTheValidityOfARealCertificate)
{
    const QByteArray certificate = test::selfSigned("der.test", -7200, 30 * 86400);
    const QSslCertificate parsed(certificate, QSsl::Der);
    ASSERT_FALSE(parsed.isNull());

    EXPECT_EQ(der::spkiSha256FromDer(certificate), test::opensslPin(certificate));

    const auto validity = der::certValidity(certificate);
    ASSERT_TRUE(validity);
    EXPECT_EQ(validity->notBefore, parsed.effectiveDate().toUTC());
    EXPECT_EQ(validity->notAfter, parsed.expiryDate().toUTC());
}

TEST(DerCertificate, GivesNothingForDataThatIsNotACertificate)
{
    const QByteArray certificate = test::selfSigned("der.test");
    // In turn: no data, a well-formed SEQUENCE holding just the INTEGER 1, a real certificate cut
    // in half so that its outer length runs past the end, and an empty SET where a SEQUENCE
    // belongs.
    for (const QByteArray& data : {QByteArray(), bytes({0x30, 0x03, 0x02, 0x01, 0x01}), certificate.left(certificate.size() / 2),
                                   bytes({0x31, 0x00})}) {
        EXPECT_FALSE(der::extractSpki(data));
        EXPECT_FALSE(der::spkiSha256FromDer(data));
        EXPECT_FALSE(der::certValidity(data));
    }
}
