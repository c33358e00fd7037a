#pragma once

// Certificates made on the spot and a small HTTPS server that presents one,
// for the trust tests of the HTTPS client.
#include "test_certs.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

#include <openssl/pem.h>

#include <atomic>

namespace tav::test {

struct Issued {
    services::Pkey key;
    services::Certificate certificate;

    QSslCertificate qt() const { return QSslCertificate(test::derOf(certificate.get()), QSsl::Der); }
    QSslKey qtKey() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        const QSslKey result(QByteArray(data, size), QSsl::Ec, QSsl::Pem);
        BIO_free(bio);
        return result;
    }
};

// A certificate for `request`, signed by `issuer`, or self-signed without one.
inline Issued issue(services::CertificateRequest request, const Issued* issuer = nullptr)
{
    Issued made{services::generateKey(), nullptr};
    made.certificate = services::makeCertificate(request, made.key.get(), issuer ? issuer->certificate.get() : nullptr,
                                                 issuer ? issuer->key.get() : nullptr);
    return made;
}

inline services::CertificateRequest ca(const char* name, long from = -3600, long until = 86400)
{
    return {name, true, {}, {}, from, until};
}

inline services::CertificateRequest leaf(std::vector<std::string> dns, std::vector<std::string> ips, long from = -3600,
                                  long until = 86400)
{
    return {"server", false, std::move(dns), std::move(ips), from, until};
}

// An HTTPS server on 127.0.0.1 that presents one certificate and answers every
// request line with 200, counting the requests it read.
class TlsServer : public QTcpServer {
public:
    explicit TlsServer(const Issued& identity) : m_certificate(identity.qt()), m_key(identity.qtKey())
    {
        listen(QHostAddress::LocalHost);
    }
    std::atomic<int> requests = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            ++requests;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            socket->disconnectFromHost();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

// A TlsServer that runs on a thread of its own, so it answers while the
// test's thread is blocked.
class TlsServerThread {
public:
    explicit TlsServerThread(const Issued& identity) : m_server(new TlsServer(identity))
    {
        m_server->moveToThread(&m_thread);
        m_thread.start();
    }
    ~TlsServerThread()
    {
        QMetaObject::invokeMethod(m_server, [server = m_server] { delete server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    TlsServer& server() { return *m_server; }

private:
    QThread m_thread;
    TlsServer* m_server;
};

} // namespace tav::test
