// The services as a process of their own, started by the test with settings
// the shared fixture does not have: the env file they write over what a
// leftover FILE.tmp holds, and the deadline of a request that trickles in.
#include "emulator/services_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace

TEST(ServicesProcessTest, TheEnvFileIsPrivateWhateverALeftoverTmpFileHolds)
{
    for (const bool link : {false, true}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        tav::test::ServicesProcess services(QStringLiteral(TAV_SERVICES_BINARY), dir.path());
        const QString tmp = services.envFile() + QStringLiteral(".tmp");
        const QString victim = dir.filePath(QStringLiteral("victim"));
        QFile planted(link ? victim : tmp);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("planted");
        planted.close();
        ASSERT_TRUE(planted.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther));
        if (link)
            ASSERT_TRUE(QFile::link(victim, tmp));

        ASSERT_TRUE(services.start({}));
        EXPECT_EQ(modeOf(services.envFile()), 0600U) << (link ? "a link" : "a readable file");
        EXPECT_FALSE(QFile::exists(tmp));
        if (link) {
            QFile kept(victim);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("planted")) << "the link's target was written";
        }
    }
}

TEST(ServicesProcessTest, ARequestThatTricklesPastItsDeadlineIsCutOff)
{
    QTemporaryDir dir;
    tav::test::ServicesProcess services(QStringLiteral(TAV_SERVICES_BINARY), dir.path());
    ASSERT_TRUE(services.start({QStringLiteral("--request-deadline-seconds"), QStringLiteral("1")}));
    const auto env = tav::test::LocalServicesEnv::fromFile(services.envFile());
    ASSERT_TRUE(env);

    // A byte every 100 ms keeps each read within its time-out; only the
    // request's deadline ends it. Bounded: at most 5 s of bytes.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(QUrl(env->controlUrl).port()));
    ASSERT_TRUE(socket.waitForConnected(5'000));
    const QByteArray request = "GET /counts HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(100, 'a');
    int sent = 0;
    for (; sent < 50 && socket.state() == QAbstractSocket::ConnectedState; ++sent) {
        socket.write(request.mid(sent, 1));
        // About time: the bytes must come slowly, each within the read time-out.
        QTest::qWait(100);
    }
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState) << "still connected after " << sent << " bytes";
    EXPECT_GE(sent, 5) << "cut off before its deadline";
}
