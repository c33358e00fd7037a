// SecretScreen's cover over the scope's lifecycle state, and key custody's
// resolution to the passphrase keystore.
#include "core/tav_exception.h"
#include "platform/keystore/keystore.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Loads a small QML window around a secret phrase, sets lifecycle states on the scope and finds
// the cover by its object name to see whether it is visible. The states are applied to a living
// page, so what a test sees depends on the changes made after the page was built. A separate test
// resolves the keystore and expects its refusal as an exception from the call itself.
const QByteArray kDocument = R"(
import QtQuick
import QtQuick.Controls
import Testavia.Design
import Testavia.Platform
ApplicationWindow {
    visible: true
    SecretScreen {
        objectName: "secret"
        anchors.fill: parent
        coverColor: TavTheme.palette.surface
        Text { objectName: "phrase"; text: "academic acid acrobat" }
    }
}
)";

// The cover is looked up even when it should not show, and its visibility gives the answer. A null
// item counts as uncovered.
bool covered(QuickProbe& probe)
{
    QQuickItem* cover = probe.require(QStringLiteral("secret-screen-obscure-cover"));
    return cover && cover->isVisible();
}

} // namespace

TEST(SecretScreen, CoversItsContentWhileTheApplicationIsNotActive)
{
    // The scope is declared before the probe that uses it, so the page is torn down first.
    TestScope t;
    QuickProbe probe(*t.scope, kDocument, QSize(400, 300));
    EXPECT_FALSE(covered(probe));
    EXPECT_TRUE(probe.require(QStringLiteral("phrase"))->isVisible());

    // The order matters, since each state follows on the one before. Hidden, Suspended and
    // Inactive come in a row, so the cover must also stay up while one inactive state replaces
    // another.
    const struct {
        Qt::ApplicationState state;
        bool covered;
    } cases[] = {
        {Qt::ApplicationInactive, true},  {Qt::ApplicationActive, false},  {Qt::ApplicationHidden, true},
        {Qt::ApplicationSuspended, true}, {Qt::ApplicationInactive, true}, {Qt::ApplicationActive, false},
    };
    for (const auto& c : cases) {
        t.lifecycle->setState(c.state);
        // Lets the page settle before the cover is read.
        EXPECT_TRUE(probe.idle());
        EXPECT_EQ(covered(probe), c.covered) << c.state;
    }

    // The cover fills the whole view in the colour it is given, here the theme's surface.
    t.lifecycle->setState(Qt::ApplicationHidden);
    QQuickItem* cover = probe.require(QStringLiteral("secret-screen-obscure-cover"));
    QQuickItem* screen = probe.require(QStringLiteral("secret"));
    EXPECT_EQ(cover->size(), screen->size());
    // A QColor made from three values has alpha 255, and the comparison includes alpha, so a
    // translucent cover would fail here.
    EXPECT_EQ(cover->property("color").value<QColor>(), QColor(0x0A, 0x16, 0x28));
}

TEST(SecretScreen, StartsUncoveredWhateverTheState)
{
    TestScope t;
    // Set before the page is built: the state a page starts under does not cover it, only the next
    // change does.
    t.lifecycle->setState(Qt::ApplicationHidden);
    QuickProbe probe(*t.scope, kDocument, QSize(400, 300));
    EXPECT_FALSE(covered(probe));
    t.lifecycle->setState(Qt::ApplicationSuspended);
    EXPECT_TRUE(covered(probe));
}

TEST(Keystore, ResolvesToThePassphraseKeystoreWhichRefusesAKekBeforeAnyAsynchronousWork)
{
    const std::shared_ptr<HardwareKeystore> keystore = resolveKeystore();
    // The cast gives null for any other kind of keystore, and the expectations below hold only for
    // this one.
    ASSERT_NE(dynamic_cast<PassphraseFallbackKeystore*>(keystore.get()), nullptr);
    EXPECT_EQ(keystore->tier(), KeystoreTier::passphraseFallback);
    EXPECT_EQ(toString(keystore->tier()), QStringLiteral("KeystoreTier.passphraseFallback"));
    EXPECT_FALSE(isHardwareTier(KeystoreTier::passphraseFallback));
    EXPECT_TRUE(isHardwareTier(KeystoreTier::platformKeychain));
    // An exception thrown inside a QCoro coroutine is kept until its task is awaited. Catching one
    // here without awaiting shows that the refusal happens before there is a task.
    try {
        // Thrown by the call itself: no task is made to be awaited.
        auto never = keystore->getOrCreateKek(QStringLiteral("Unlock your Testavia vault key"));
        // Reached only when the call returns normally. An exception of another type is not caught
        // below and fails the test too.
        FAIL() << "a task was made";
    } catch (const StateError& e) {
        EXPECT_EQ(e.text(),
                  QStringLiteral("StateError: PassphraseFallbackKeystore has no device KEK — wrap via the "
                                 "Argon2id passphrase path (OnboardingApi.wrapAtRest), not getOrCreateKek()."));
    }
}
