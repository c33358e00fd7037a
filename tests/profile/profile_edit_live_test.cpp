// The profile editor of a newly registered owner against the local services
// and the real core, with the authentication service delivering the code: the
// code read from the phone outbox saves the new number; past the limit the
// page says the code could not be sent.
#include "app/router/router.h"
#include "features/account/account_scope.h"
#include "support/signed_in_page.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

using namespace tav;

namespace {

class ProfileEditLive : public test::SignedInPageTest {
protected:
    void openEditor()
    {
        window();
        app().router().go(QStringLiteral("/en/profile/edit"));
        ASSERT_TRUE(probe->waitShown(QStringLiteral("profileEditScroll"), 10000));
        ASSERT_TRUE(probe->idle());
    }
    void press()
    {
        QQuickItem* button = probe->require(QStringLiteral("profileEditSave"));
        probe->reveal(button);
        probe->click(button);
    }
};

} // namespace

TEST_F(ProfileEditLive, TheCodeFromTheOutboxSavesTheNewNumber)
{
    openEditor();
    probe->retype(probe->require(QStringLiteral("field-phone")), QStringLiteral(" +34 611 222 333 "));
    press();
    ASSERT_TRUE(probe->waitShown(QStringLiteral("profileEditCodePanel"), 10000));
    const QJsonArray sent = control->phoneOutbox();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("phone")).toString(), QStringLiteral("+34 611 222 333"));
    const QString code = sent[0].toObject().value(QStringLiteral("code")).toString();

    QQuickItem* input = probe->require(QStringLiteral("field-code"));
    probe->reveal(input);
    input->forceActiveFocus(Qt::TabFocusReason);
    for (const QChar c : code)
        QTest::keyClick(probe->window(), c.toLatin1());
    press();
    ASSERT_TRUE(probe->waitShown(QStringLiteral("profileEditSavedLine"), 10000));
    EXPECT_EQ(app().feature<AccountScope>().accountProfile().state().phone, QStringLiteral("+34 611 222 333"));
}

TEST_F(ProfileEditLive, PastTheLimitTheCodeCouldNotBeSent)
{
    control->setAuthSettings({{QStringLiteral("phone_codes_per_user"), 0}});
    openEditor();
    probe->retype(probe->require(QStringLiteral("field-phone")), QStringLiteral("+34 611 222 333"));
    press();
    EXPECT_TRUE(probe->waitText(QStringLiteral("profileEditError"), QStringLiteral("Could not send the code."), 10000));
    EXPECT_FALSE(probe->shows(QStringLiteral("profileEditCodePanel")));
    EXPECT_TRUE(control->phoneOutbox().isEmpty());
}
