// libFuzzer target: the DER reader that takes pins and validity dates from
// certificates. The input is a certificate's bytes (or any bytes).
//   - Every element readTlv gives lies inside the input, down the whole tree.
//   - The SubjectPublicKeyInfo is one element of the input, and the pin is
//     the SHA-256 of exactly those bytes.
//   - Where OpenSSL reads the input as a certificate, the SubjectPublicKeyInfo
//     and the validity dates are the ones OpenSSL finds (compared where the
//     bytes are in the one form DER allows, as they are in a real certificate).
#include "platform/secure_http/der.h"
#include "qt_fuzz_support.h"

#include <QCryptographicHash>

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include <memory>

namespace {

using namespace tav;

// Reads every element from `at` to `end`, and inside each constructed one.
void walk(QByteArrayView data, qsizetype at, qsizetype end, int depth)
{
    while (at < end) {
        const auto e = der::readTlv(data, at);
        if (!e)
            return;
        FUZZ_CHECK(e->start == at && e->contentStart >= at + 2 && e->contentStart <= at + 6);
        FUZZ_CHECK(e->length >= 0 && e->end() <= data.size());
        if ((e->tag & 0x20) != 0 && depth < 64)
            walk(data, e->contentStart, e->end(), depth + 1);
        at = e->end();
    }
}

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct PubkeyFree {
    void operator()(X509_PUBKEY* k) const { X509_PUBKEY_free(k); }
};

QByteArray encodedPubkey(const X509_PUBKEY* key)
{
    unsigned char* out = nullptr;
    const int n = i2d_X509_PUBKEY(key, &out);
    if (n <= 0)
        return {};
    QByteArray bytes(reinterpret_cast<const char*>(out), n);
    OPENSSL_free(out);
    return bytes;
}

// True when OpenSSL writes these SubjectPublicKeyInfo bytes back unchanged.
bool isCanonicalSpki(const QByteArray& spki)
{
    const auto* p = reinterpret_cast<const unsigned char*>(spki.constData());
    const std::unique_ptr<X509_PUBKEY, PubkeyFree> key(d2i_X509_PUBKEY(nullptr, &p, long(spki.size())));
    return key && encodedPubkey(key.get()) == spki;
}

// OpenSSL's reading of a time in the only form DER allows ("YYMMDDHHMMSSZ",
// "YYYYMMDDHHMMSSZ"); an invalid QDateTime for any other.
QDateTime opensslTime(const ASN1_TIME* time)
{
    const int expected = ASN1_STRING_type(time) == V_ASN1_UTCTIME ? 13 : 15;
    if (ASN1_STRING_length(time) != expected || ASN1_STRING_get0_data(time)[expected - 1] != 'Z')
        return {};
    struct tm tm {};
    if (ASN1_TIME_to_tm(time, &tm) != 1)
        return {};
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
                     Qt::UTC);
}

void compareWithOpenssl(const QByteArray& bytes, const std::optional<QByteArray>& spki,
                        const std::optional<der::Validity>& validity)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::unique_ptr<X509, X509Free> cert(d2i_X509(nullptr, &p, long(bytes.size())));
    if (!cert)
        return;
    if (spki && isCanonicalSpki(*spki))
        FUZZ_CHECK(*spki == encodedPubkey(X509_get_X509_PUBKEY(cert.get())));
    if (validity) {
        const QDateTime notBefore = opensslTime(X509_get0_notBefore(cert.get()));
        const QDateTime notAfter = opensslTime(X509_get0_notAfter(cert.get()));
        FUZZ_CHECK(!notBefore.isValid() || notBefore == validity->notBefore);
        FUZZ_CHECK(!notAfter.isValid() || notAfter == validity->notAfter);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tav::fuzz::bytesOf(data, size);
    walk(bytes, 0, bytes.size(), 0);

    const auto spki = der::extractSpki(bytes);
    const auto pin = der::spkiSha256FromDer(bytes);
    FUZZ_CHECK(spki.has_value() == pin.has_value());
    if (spki) {
        FUZZ_CHECK(bytes.contains(*spki));
        const auto outer = der::readTlv(*spki, 0);
        FUZZ_CHECK(outer && outer->tag == der::kTagSequence && outer->end() == spki->size());
        FUZZ_CHECK(*pin == QString::fromLatin1(QCryptographicHash::hash(*spki, QCryptographicHash::Sha256).toBase64()));
    }

    const auto validity = der::certValidity(bytes);
    if (validity)
        FUZZ_CHECK(validity->notBefore.isValid() && validity->notAfter.isValid());

    // The input as the text of each time type.
    for (const std::uint8_t tag : {der::kTagUtcTime, der::kTagGeneralizedTime}) {
        const auto time = der::parseAsn1Time(tag, bytes);
        FUZZ_CHECK(!time || (time->isValid() && time->timeSpec() == Qt::UTC));
    }

    compareWithOpenssl(bytes, spki, validity);
    return 0;
}
