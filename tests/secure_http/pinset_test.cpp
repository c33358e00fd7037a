/*
 * Checks how a pin table judges a server's leaf certificate. Rows come in two lists, one by full
 * host name and one by domain suffix for stage hosts. A host without a usable row is unpinned, and
 * matches then accepts whatever certificate it is given; a pinned host needs a leaf whose key hash
 * is among its current or backup pins. Placeholder pins, written here with NEEDS-OPS, never make a
 * host pinned on their own.
 */
#include "platform/secure_http/pinset.h"
#include "test_certs.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(Pinset, TheDeploymentTableOfPlaceholdersPinsNoHost)
{
    const Pinset pins = Pinset::forDomain(QStringLiteral("example.test"));
    const QSslCertificate anyLeaf(test::selfSigned("any"), QSsl::Der);
    for (const char* host : {"auth.example.test", "ASSETS.example.test", "lawyer.example.test", "inheritor.example.test",
                             "notifications.example.test", "stage-assets.example.test", "other.test"}) {
        EXPECT_FALSE(pins.pinsFor(QString::fromLatin1(host))) << host;
        EXPECT_TRUE(pins.matches(QString::fromLatin1(host), anyLeaf)) << host;
        // Even a null certificate matches here, because an unpinned host leaves the pin check
        // nothing to compare.
        EXPECT_TRUE(pins.matches(QString::fromLatin1(host), QSslCertificate())) << host;
    }
}

TEST(Pinset, ARealPinBesideAPlaceholderPinsTheHost)
{
    const QSslCertificate good(test::selfSigned("good"), QSsl::Der);
    const QSslCertificate backupLeaf(test::selfSigned("backup"), QSsl::Der);
    const QSslCertificate other(test::selfSigned("other"), QSsl::Der);
    const QString goodPin = *Pinset::leafSpkiSha256(good);
    const QString backupPin = *Pinset::leafSpkiSha256(backupLeaf);
    // The two rows mirror each other: one has its real pin as current and a placeholder as backup,
    // the other the reverse. The first key is in mixed case to show that the table's own spelling
    // does not matter either.
    const Pinset pins({{QStringLiteral("Auth.Example.Test"), {{goodPin}, {QStringLiteral("NEEDS-OPS:auth:backup")}}},
                       {QStringLiteral("assets.example.test"), {{QStringLiteral("NEEDS-OPS:x")}, {backupPin}}}},
                      {});

    ASSERT_TRUE(pins.pinsFor(QStringLiteral("auth.example.test")));
    EXPECT_TRUE(pins.matches(QStringLiteral("AUTH.example.test"), good));
    EXPECT_FALSE(pins.matches(QStringLiteral("auth.example.test"), other));
    EXPECT_FALSE(pins.matches(QStringLiteral("auth.example.test"), QSslCertificate())) << "no certificate";
    EXPECT_TRUE(pins.matches(QStringLiteral("assets.example.test"), backupLeaf)) << "a backup pin counts like a current one";
    // The same certificate matched the other host above: a pin counts only for the host of its
    // row.
    EXPECT_FALSE(pins.matches(QStringLiteral("assets.example.test"), good));
}

TEST(Pinset, StageHostsTakeTheSuffixRowOnlyWithTheHyphen)
{
    const QSslCertificate good(test::selfSigned("good"), QSsl::Der);
    const QString pin = *Pinset::leafSpkiSha256(good);
    // The list of full host names is empty, so a host found below can only have come through a
    // suffix row.
    const Pinset pins({}, {{QStringLiteral(".example.test"), {{pin}, {}}}, {QStringLiteral(".placeholder.test"), {{QStringLiteral("NEEDS-OPS:a")}, {}}}});

    EXPECT_TRUE(pins.pinsFor(QStringLiteral("stage-assets.example.test")));
    EXPECT_TRUE(pins.pinsFor(QStringLiteral("Stage-Auth.EXAMPLE.test")));
    EXPECT_FALSE(pins.pinsFor(QStringLiteral("stageassets.example.test")));
    EXPECT_FALSE(pins.pinsFor(QStringLiteral("assets.example.test")));
    EXPECT_FALSE(pins.pinsFor(QStringLiteral("stage-assets.other.test")));
    EXPECT_FALSE(pins.pinsFor(QStringLiteral("stage-a.placeholder.test"))) << "a placeholder-only suffix row pins nothing";
}

TEST(HostPins, PlaceholderOnlyWhenEveryPinIsOne)
{
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((HostPins{{QStringLiteral("NEEDS-OPS:a:current")}, {QStringLiteral("NEEDS-OPS:a:backup")}}.isPlaceholderOnly()));
    // No pins at all counts as placeholder-only, so an empty row is treated like one not yet
    // filled in.
    EXPECT_TRUE(HostPins{}.isPlaceholderOnly());
    EXPECT_FALSE((HostPins{{QStringLiteral("NEEDS-OPS:a")}, {QStringLiteral("q1w2e3=")}}.isPlaceholderOnly()));
}
