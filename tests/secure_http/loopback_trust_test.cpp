// What a factory with an extra-trust file trusts on loopback hosts: servers
// with certificates made here, each case over a fresh factory.
#include "platform/secure_http/http_client_factory.h"
#include "platform/secure_http/secure_http_client.h"
#include "support/test_scope.h"
#include "tls_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tav;
using tav::test::await;
using namespace tav::test;

namespace {

// The status of a GET through a fresh factory trusting `extraCas`, or 0 when
// no answer was had.
int statusThrough(const QList<const Issued*>& extraCas, const QString& host, const TlsServer& server)
{
    QTemporaryDir dir;
    const QString caFile = dir.filePath(QStringLiteral("extra.pem"));
    QFile file(caFile);
    // -1 equals neither of the statuses the cases expect, 200 and 0, so a failed setup cannot pass
    // for a refused connection.
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    // With an empty list the file is still created but stays empty, which is how the case with
    // nothing extra trusted runs.
    for (const Issued* extra : extraCas)
        file.write(extra->qt().toPem());
    // Closing flushes the buffered PEM text, so the factory finds the whole file when it reads the
    // path.
    file.close();
    HttpClientFactory factory(HttpTrustSettings{caFile, Pinset()});
    // Only a connection failure becomes 0. Any other exception leaves the function and fails the
    // test, so a refusal for an unrelated reason is not taken for missing trust.
    try {
        return await(factory.create()->get(
                         QUrl(QStringLiteral("https://%1:%2/probe").arg(host).arg(server.serverPort()))))
            .status;
    } catch (const HttpConnectionException&) {
        return 0;
    }
}

} // namespace

TEST(LoopbackTrust, OnlyAChainFromTheExtraCaForTheRequestedHostIsAccepted)
{
    // The cases below keep plain pointers to these CAs, so they must live until the loop has
    // ended.
    const Issued extraCa = issue(ca("extra CA"));
    const Issued otherCa = issue(ca("other CA"));
    // Valid from ten days ago until one day ago, so the CA itself has expired while the leaf
    // issued from it below has not.
    const Issued expiredCa = issue(ca("expired CA", -10 * 86400, -86400));

    struct Case {
        const char* what;
        Issued server;
        QList<const Issued*> trusted;
        const char* host;
        int status;
    };
    // The first three rows must be accepted: by address, by name, and with the right CA second in
    // the file. The others must fail, because of the leaf's host or dates, its issuer, the
    // issuer's dates, or an empty trust file. The leaf for another host differs in both name and
    // address, so neither can match 127.0.0.1.
    Case cases[] = {
        {"the extra CA's leaf for the address",
         issue(leaf({"localhost"}, {"127.0.0.1"}), &extraCa),
         {&extraCa},
         "127.0.0.1",
         200},
        {"the same leaf by name", issue(leaf({"localhost"}, {"127.0.0.1"}), &extraCa), {&extraCa}, "localhost", 200},
        {"one of two extra CAs", issue(leaf({}, {"127.0.0.1"}), &extraCa), {&otherCa, &extraCa}, "127.0.0.1", 200},
        {"a leaf for another host",
         issue(leaf({"services.example"}, {"127.0.0.2"}), &extraCa),
         {&extraCa},
         "127.0.0.1",
         0},
        {"an expired leaf", issue(leaf({}, {"127.0.0.1"}, -10 * 86400, -86400), &extraCa), {&extraCa}, "127.0.0.1", 0},
        {"a leaf not yet valid",
         issue(leaf({}, {"127.0.0.1"}, 86400, 10 * 86400), &extraCa),
         {&extraCa},
         "127.0.0.1",
         0},
        {"an unknown self-signed certificate", issue(leaf({"localhost"}, {"127.0.0.1"})), {&extraCa}, "127.0.0.1", 0},
        {"a chain from another CA", issue(leaf({"localhost"}, {"127.0.0.1"}), &otherCa), {&extraCa}, "127.0.0.1", 0},
        {"a chain from an expired extra CA", issue(leaf({}, {"127.0.0.1"}), &expiredCa), {&expiredCa}, "127.0.0.1", 0},
        {"the extra CA's leaf while nothing extra is trusted",
         issue(leaf({}, {"127.0.0.1"}), &extraCa),
         {},
         "127.0.0.1",
         0},
    };
    for (const Case& c : cases) {
        // A new server for each case starts its request count from zero and takes a free port,
        // which statusThrough puts into the URL.
        TlsServer server(c.server);
        ASSERT_TRUE(server.isListening());
        EXPECT_EQ(statusThrough(c.trusted, QString::fromLatin1(c.host), server), c.status) << c.what;
        // The status alone would not show a request that was sent and its answer then dropped. A
        // count of 0 proves that the refusal came before the request.
        EXPECT_EQ(server.requests.load(), c.status == 200 ? 1 : 0) << c.what << ": a request reached an untrusted server";
    }
}
