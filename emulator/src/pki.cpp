/*
 * Makes P-256 keys and X.509 certificates with OpenSSL, encodes certificates as PEM or DER, and
 * writes text to an owner-only file. LocalPki::generate first builds a self-signed authority, then
 * a server certificate signed with the authority's key; makeCertificate does both, told apart by
 * whether an issuer is given. Failures found by check surface as PkiError.
 */
#include "pki.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace tav::services {

namespace {

void check(bool ok, const char* step)
{
    if (!ok)
        throw PkiError(std::string("pki: ") + step + " failed");
}

// The value is in OpenSSL's configuration syntax. The context names the subject and issuer
// certificates, from which key identifiers are worked out, so the public key must be set before
// this is called.
void addExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so ext is freed whether or not it succeeded, and before check
    // can throw. The -1 appends.
    const int added = X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
    check(added == 1, "add extension");
}

std::string subjectAltNames(const CertificateRequest& wanted)
{
    std::string names;
    for (const auto& dns : wanted.dnsNames)
        names += (names.empty() ? "" : ",") + std::string("DNS:") + dns;
    for (const auto& ip : wanted.ipAddresses)
        names += (names.empty() ? "" : ",") + std::string("IP:") + ip;
    return names;
}

} // namespace

Pkey generateKey()
{
    Pkey key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

Certificate makeCertificate(const CertificateRequest& wanted, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey)
{
    Certificate cert(X509_new());
    check(cert != nullptr, "X509_new");
    // The field counts from zero, so 2 means version 3, the one that allows extensions.
    check(X509_set_version(cert.get(), 2) == 1, "version");

    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clears the top bit: a first byte of 0xFF becomes 0x7F, and the number fits 16 bytes without
    // a leading zero.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    check(bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get())), "serial number");
    BN_free(bn);

    // Both offsets count from now. A negative start, such as -3600, lets a client whose clock is
    // up to an hour behind accept the certificate.
    check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), wanted.notBeforeOffsetSeconds) != nullptr, "notBefore");
    check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), wanted.notAfterOffsetSeconds) != nullptr, "notAfter");

    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Testavia local services"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(wanted.commonName.c_str()), -1, -1, 0);
    // Without an issuer the certificate names itself, so its subject must be filled in before the
    // issuer name is copied from it.
    X509* signer = issuer ? issuer : cert.get();
    check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1, "issuer");
    check(X509_set_pubkey(cert.get(), key) == 1, "public key");

    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // The identifier is copied from the issuer's own subject key identifier, and "always" makes it
    // an error if the issuer has none.
    if (issuer)
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (wanted.isCa) {
        // pathlen:0 lets this authority sign server certificates but no further authority below
        // it.
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // Clients match the host against these names, so the common name alone would not do.
        if (const std::string sans = subjectAltNames(wanted); !sans.empty())
            addExtension(cert.get(), signer, NID_subject_alt_name, sans);
    }
    // Comes last because the signature covers everything set above. X509_sign returns the
    // signature's length, hence the test for more than 0.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return cert;
}

std::string toPem(X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    check(bio && PEM_write_bio_X509(bio, certificate) == 1, "PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // The bytes belong to the BIO, so they are copied before it is freed.
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    return pem;
}

std::vector<unsigned char> toDer(X509* certificate)
{
    unsigned char* data = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself; it must go back through
    // OPENSSL_free.
    const int length = i2d_X509(certificate, &data);
    check(length > 0, "DER");
    std::vector<unsigned char> der(data, data + length);
    OPENSSL_free(data);
    return der;
}

void writePrivateFile(const std::string& path, const std::string& text)
{
    // A leftover FILE.tmp is removed, never reused: its mode, owner or a link
    // planted in its place would otherwise carry over to what is written.
    const std::string tmp = path + ".tmp";
    check(::unlink(tmp.c_str()) == 0 || errno == ENOENT, ("remove " + tmp).c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    check(fd >= 0, ("open " + tmp).c_str());
    // The umask can take bits away from the mode given to open; this sets exactly 0600.
    const bool privateMode = ::fchmod(fd, 0600) == 0;
    const ssize_t written = ::write(fd, text.data(), text.size());
    // Synced before the rename, so that the final name does not come to stand for content not yet
    // on disk.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // Checked only after the close, so a failure leaks no descriptor. A short write counts as a
    // failure, and the target file is then left as it was.
    check(privateMode && written == static_cast<ssize_t>(text.size()) && synced, ("write " + tmp).c_str());
    check(std::rename(tmp.c_str(), path.c_str()) == 0, ("rename " + path).c_str());
}

LocalPki LocalPki::generate()
{
    LocalPki pki;
    pki.caKey = generateKey();
    // Valid from an hour ago for 3650 days, about ten years; the server certificate takes the
    // default of 825 days.
    pki.caCert = makeCertificate({"Testavia local services CA", true, {}, {}, -3600, 3650L * 86400},
                                 pki.caKey.get(), nullptr, nullptr);
    pki.serverKey = generateKey();
    pki.serverCert = makeCertificate({"localhost", false, {"localhost"}, {"127.0.0.1"}},
                                     pki.serverKey.get(), pki.caCert.get(), pki.caKey.get());
    return pki;
}

} // namespace tav::services
