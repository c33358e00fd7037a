// The trust roots on Windows: the currently valid certificates of the system's
// "ROOT" and "CA" stores, read through crypt32.
#include "platform/secure_http/trust_store.h"

#include <windows.h>
#include <wincrypt.h>

#ifdef _MSC_VER
#pragma comment(lib, "crypt32.lib")
#endif

#include <exception>
#include <typeinfo>

namespace tav {

namespace {

// Adds one system store's accepted certificates to out and returns how many there were. The caller
// passes the same seen set for each store, so a certificate present in both is added and counted
// once.
int addStore(const wchar_t* name, const QDateTime& nowUtc, QSet<QByteArray>& seen, QList<QSslCertificate>& out)
{
    HCERTSTORE store = CertOpenSystemStoreW(0, name);
    // A store that cannot be opened counts as empty, and the caller goes on to the next one.
    if (!store)
        return 0;
    int added = 0;
    PCCERT_CONTEXT context = nullptr;
    try {
        // Each call frees the context passed in, so the loop body must not free it, even on
        // continue. After the last certificate context is null and nothing is left to free.
        while ((context = CertEnumCertificatesInStore(store, context)) != nullptr) {
            if (context->cbCertEncoded == 0 || context->pbCertEncoded == nullptr)
                continue;
            // The bytes are copied, since the context's own buffer goes away with the next
            // enumeration step.
            const QByteArray der(reinterpret_cast<const char*>(context->pbCertEncoded),
                                 static_cast<qsizetype>(context->cbCertEncoded));
            const QList<QSslCertificate> accepted = acceptStoreCertificates({der}, nowUtc, seen);
            out.append(accepted);
            added += static_cast<int>(accepted.size());
        }
    } catch (...) {
        // When the body throws, the current context has not gone back to the enumeration, so it is
        // released here, before its store is closed.
        if (context)
            CertFreeCertificateContext(context);
        CertCloseStore(store, 0);
        throw;
    }
    CertCloseStore(store, 0);
    return added;
}

} // namespace

TrustLoad loadPlatformTrust(const QDateTime& nowUtc)
{
    TrustLoad load;
    // Qt's own system list is taken first, so these roots remain even when reading the stores
    // throws.
    load.certificates = QSslConfiguration::systemCaCertificates();
    QSet<QByteArray> seen;
    QList<QSslCertificate> fromStores;
    int count = 0;
    try {
        for (const wchar_t* name : {L"ROOT", L"CA"})
            count += addStore(name, nowUtc, seen, fromStores);
        load.diagnostics.append(QStringLiteral("[secure_http] loaded %1 Windows OS-store certs").arg(count));
    } catch (const std::exception& e) {
        load.diagnostics.append(QStringLiteral("[secure_http] OS trust-store load failed (%1); falling back to built-in roots")
                                    .arg(QString::fromLatin1(typeid(e).name())));
    }
    // Certificates accepted before an exception are kept too, because fromStores lives outside the
    // try block.
    load.certificates.append(fromStores);
    return load;
}

} // namespace tav
