#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace tav::services {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Free {
    void operator()(X509* c) const { X509_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Certificate = std::unique_ptr<X509, X509Free>;

// Thrown when OpenSSL fails; the text names the step.
struct PkiError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A fresh P-256 key.
Pkey generateKey();

struct CertificateRequest {
    std::string commonName;
    bool isCa = false;
    std::vector<std::string> dnsNames;
    std::vector<std::string> ipAddresses;
    long notBeforeOffsetSeconds = -3600;       // relative to now
    long notAfterOffsetSeconds = 825L * 86400; // relative to now
};

// A certificate for key, signed by issuerKey under issuer (self-signed when
// issuer is null).
Certificate makeCertificate(const CertificateRequest& wanted, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey);

std::string toPem(X509* certificate);
std::vector<unsigned char> toDer(X509* certificate);

// Writes text to a file readable only by its owner, replacing it atomically.
void writePrivateFile(const std::string& path, const std::string& text);

// A local certificate authority and a server certificate for 127.0.0.1 and
// localhost signed by it. Keys live in memory only.
struct LocalPki {
    Pkey caKey;
    Certificate caCert;
    Pkey serverKey;
    Certificate serverCert;

    static LocalPki generate();
};

} // namespace tav::services
