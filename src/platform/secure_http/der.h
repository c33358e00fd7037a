#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <cstdint>
#include <optional>

namespace tav::der {

// One DER element: its tag byte at `start`, its content of `length` bytes at
// `contentStart`.
struct Element {
    qsizetype start = 0;
    std::uint8_t tag = 0;
    qsizetype contentStart = 0;
    qsizetype length = 0;
    qsizetype end() const { return contentStart + length; }
};

inline constexpr std::uint8_t kTagBitString = 0x03;
inline constexpr std::uint8_t kTagUtcTime = 23;
inline constexpr std::uint8_t kTagGeneralizedTime = 24;
inline constexpr std::uint8_t kTagSequence = 0x30;

// The element at offset: a tag byte, then a length byte, or, when its top bit
// is set, 1 to 4 big-endian length bytes; the content must end within data.
// Anything else gives nothing.
std::optional<Element> readTlv(QByteArrayView data, qsizetype offset);

// The whole encoding (tag and length included) of the SubjectPublicKeyInfo of a
// DER certificate: the first child of the TBSCertificate that is a SEQUENCE
// holding a SEQUENCE directly followed by a BIT STRING that ends exactly where
// the child ends.
std::optional<QByteArray> extractSpki(QByteArrayView certificate);

struct Validity {
    QDateTime notBefore;
    QDateTime notAfter;
};

// notBefore and notAfter of a DER certificate: the first child of the
// TBSCertificate that is a SEQUENCE of two time elements (UTCTime or
// GeneralizedTime). Nothing when none is found or reading fails.
std::optional<Validity> certValidity(QByteArrayView certificate);

// A UTCTime (tag 23: two-digit year, > 49 meaning 19yy) or GeneralizedTime
// (tag 24: four-digit year) followed by month, day, hour and minute, and the
// seconds when two more characters follow. Always UTC.
std::optional<QDateTime> parseAsn1Time(std::uint8_t tag, QByteArrayView text);

// Base64 (standard alphabet, padded) of the SHA-256 of the certificate's
// SubjectPublicKeyInfo encoding: the form of a certificate pin.
std::optional<QString> spkiSha256FromDer(QByteArrayView certificate);

} // namespace tav::der
