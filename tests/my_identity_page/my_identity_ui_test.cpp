// The identity page in the application's window, signed in against the local
// services with the real core: the live completeness, the conditional
// fields, validation, create then update, the title, the draft and what it
// keeps out of the preference file, and leaving with and without edits.
#include "app/router/router.h"
#include "design/back_guard.h"
#include "prefs/preferences.h"
#include "support/conditional_selects.h"
#include "support/identity_values.h"
#include "support/signed_in_page.h"
#include "vaultdata/identity/my_identity.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

using namespace tav;
using tav::test::await;
using tav::test::measuredIdentityValues;

namespace {

// Drives the identity page in the application's window: tests open it by route, write fields
// through their bindings or by typing, and press its buttons. Results are read from visible items,
// the router's location, the stored entries and the preference file. The helpers let the window
// settle after each step, so the checks that follow see its effect. A successful save or a
// confirmed discard ends at the vault's route, and tests wait for that location before they look
// at what was stored.
const QString kAssets = QStringLiteral("/assets/api/v1/assets");

class MyIdentityUiTest : public test::SignedInPageTest {
protected:
    // May be called again in one test to revisit the page, once the earlier visit has left the
    // screen. As in the other helpers, a failed ASSERT returns from the helper only; the calling
    // test goes on.
    void open(const QString& location = QStringLiteral("/en/my-identity"))
    {
        window();
        app().router().go(location);
        ASSERT_TRUE(probe->waitShown(QStringLiteral("myIdentityBody"), 8000));
        EXPECT_TRUE(probe->idle());
    }
    QQuickItem* field(const QString& key) const { return probe->byName(QStringLiteral("field-") + key); }
    // A field counts as not shown both when its item does not exist and when it exists but it or a
    // parent is hidden.
    bool fieldShown(const QString& key) const
    {
        QQuickItem* item = field(key);
        return item && item->isVisible();
    }
    // Writes a field's text as its control does.
    void set(const QString& key, const QString& text)
    {
        QQuickItem* item = field(key);
        ASSERT_TRUE(item) << key.toStdString();
        // The text goes to the object behind the control, so one helper serves text inputs,
        // selects and the "true" of a switch alike, without focus or key events.
        auto* binding = item->property("binding").value<QObject*>();
        ASSERT_TRUE(binding);
        QMetaObject::invokeMethod(binding, "setText", Q_ARG(QString, text));
        EXPECT_TRUE(probe->idle());
    }
    // Fills from the start of the list, so a call with 16 after one with 15 rewrites the same
    // values and adds the last. The count must not exceed the length of the list, since at() does
    // not allow an index past its end.
    void fillMeasured(int count)
    {
        for (int i = 0; i < count; ++i)
            set(measuredIdentityValues().at(i).first, measuredIdentityValues().at(i).second);
    }
    // Brings an item of the page into view, then clicks it.
    void press(const QString& name)
    {
        QQuickItem* item = probe->require(name);
        auto* flick = probe->byName(QStringLiteral("myIdentityBody"));
        ASSERT_TRUE(item && flick);
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        // Measured against the scrolled content rather than the view, so the result does not
        // depend on the current scroll position.
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        // The furthest the page can scroll. Content shorter than the view would make this
        // negative, and std::clamp needs an upper bound that is not below the lower one.
        const qreal most = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
        // Leaves 200 above the item where the page allows it. With content 2000 high, a view of
        // 800 and an item at 1500, the target 1300 is cut to 1200 and the item lands at 300 in the
        // view.
        flick->setProperty("contentY", std::clamp<qreal>(y - 200, 0, most));
        // The scroll has to settle first, or the click could aim at the item's former place.
        EXPECT_TRUE(probe->idle());
        probe->click(item);
    }
    QString percent() const { return probe->text(QStringLiteral("myIdentityPercent")); }
    // Counts the check marks that are visible, one for each ring whose group is complete.
    int completeRings() const
    {
        return int(all(QStringLiteral("myIdentityRingCheck")).size());
    }
    // Reads the entries from the repository rather than the page, so a test sees what was really
    // stored.
    QList<VaultEntry> identities() { return await(repository().entriesForSection(QStringLiteral("my-identity"))).entries; }
    QList<QQuickItem*> all(const QString& name) const { return test::visibleAllByName(probe->window()->contentItem(), name); }
};

TEST_F(MyIdentityUiTest, TheHeroFollowsTypingBeforeAnythingIsSaved)
{
    open();
    EXPECT_EQ(percent(), QStringLiteral("0%"));
    EXPECT_TRUE(probe->shows(QStringLiteral("myIdentityQuote")));
    EXPECT_EQ(probe->text(QStringLiteral("myIdentitySave")), QStringLiteral("Save entry"));

    // One key typed through its control.
    probe->type(QStringLiteral("field-legalFirstName-input"), QStringLiteral("Iris"));
    // One key of 16 is 6.25%, shown as 6%.
    EXPECT_TRUE(probe->waitFor([&] { return percent() == QStringLiteral("6%"); }));
    // 15 of 16 is 93.75%, shown as 94%. The one missing key leaves its group short, so three rings
    // are complete and the banner stays away.
    fillMeasured(15);
    EXPECT_EQ(percent(), QStringLiteral("94%"));
    EXPECT_EQ(completeRings(), 3);
    EXPECT_FALSE(probe->shows(QStringLiteral("myIdentityCompleteBanner")));

    fillMeasured(16);
    EXPECT_EQ(percent(), QStringLiteral("100%"));
    EXPECT_EQ(completeRings(), 4);
    EXPECT_TRUE(probe->shows(QStringLiteral("myIdentityCompleteBanner")));
    // The page shows 100% while the vault still holds no identity: the figures come from the form,
    // not from a stored entry.
    EXPECT_TRUE(identities().isEmpty());

    // The rings are labelled with the group names, in order.
    QStringList texts;
    for (QQuickItem* label : all(QStringLiteral("myIdentityRingLabel")))
        texts.append(label->property("text").toString());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Identity"), QStringLiteral("Contact"),
                                  QStringLiteral("Legal anchors"), QStringLiteral("Government IDs")}));
    // No field of the identity offers a profile chip.
    for (const FieldDef& f : myIdentitySchema().fields)
        EXPECT_TRUE(all(QStringLiteral("field-") + f.key + QStringLiteral("-profile")).isEmpty()) << f.key.toStdString();
}

TEST_F(MyIdentityUiTest, ConditionalFieldsShowOnTheirConditionAndKeepTheirValueWhenHidden)
{
    open();
    EXPECT_FALSE(fieldShown(QStringLiteral("mailingAddress")));
    EXPECT_FALSE(fieldShown(QStringLiteral("matrimonialRegime")));
    set(QStringLiteral("mailingAddressDifferent"), QStringLiteral("true"));
    // The field must be on screen before the next step writes to it.
    ASSERT_TRUE(fieldShown(QStringLiteral("mailingAddress")));
    set(QStringLiteral("mailingAddress"), QStringLiteral("PO Box 7"));
    set(QStringLiteral("maritalStatus"), QStringLiteral("Married"));
    ASSERT_TRUE(fieldShown(QStringLiteral("matrimonialRegime")));
    set(QStringLiteral("matrimonialRegime"), QStringLiteral("Customary"));

    // Hidden again: the values stay in what is saved.
    set(QStringLiteral("mailingAddressDifferent"), QString());
    set(QStringLiteral("maritalStatus"), QStringLiteral("Divorced"));
    EXPECT_FALSE(fieldShown(QStringLiteral("mailingAddress")));
    EXPECT_FALSE(fieldShown(QStringLiteral("matrimonialRegime")));
    // The other measured keys are needed for the form to pass validation. Marital status is
    // skipped because the list's own value would replace "Divorced", which already fills that key
    // and keeps the regime hidden.
    for (const auto& [key, value] : measuredIdentityValues())
        if (key != u"maritalStatus")
            set(key, value);
    press(QStringLiteral("myIdentitySave"));
    // Leaving for the vault is the sign that the save has ended; reading the entries sooner could
    // find none.
    ASSERT_TRUE(probe->waitFor([&] { return app().router().location() == QStringLiteral("/en/vault"); }, 10000));
    const QList<VaultEntry> saved = identities();
    ASSERT_EQ(saved.size(), 1);
    // Neither field was on screen at the time of the save, so these two values show that hiding a
    // field does not clear it.
    EXPECT_EQ(saved.first().data.value(QStringLiteral("mailingAddress")), QStringLiteral("PO Box 7"));
    EXPECT_EQ(saved.first().data.value(QStringLiteral("matrimonialRegime")), QStringLiteral("Customary"));
    EXPECT_EQ(saved.first().data.value(QStringLiteral("maritalStatus")), QStringLiteral("Divorced"));
}

TEST_F(MyIdentityUiTest, EveryMaritalStatusChosenByMouseAndKeyboardKeepsTheSelectFocusedAndShowsTheRegimeOnlyWhenMarried)
{
    open();
    test::chooseEveryConditionOption(*probe, myIdentitySchema());
}

TEST_F(MyIdentityUiTest, InArabicTheMarriedOptionShowsItsLabelAndStillOpensTheRegime)
{
    // Field texts follow the page's language; the stored setting stays English.
    open(QStringLiteral("/ar/my-identity"));
    EXPECT_FALSE(fieldShown(QStringLiteral("matrimonialRegime")));
    set(QStringLiteral("maritalStatus"), QStringLiteral("Married"));
    EXPECT_TRUE(fieldShown(QStringLiteral("matrimonialRegime")));
    // The value written was the English "Married" and the select displays its Arabic label, so the
    // condition above was met by the stored value, not by the text on screen.
    EXPECT_EQ(probe->property(QStringLiteral("field-maritalStatus-select"), "displayText").toString(),
              QStringLiteral("متزوج"));
    EXPECT_EQ(probe->text(QStringLiteral("field-legalFirstName-label")).isEmpty(), false);
    EXPECT_NE(probe->text(QStringLiteral("myIdentityTitle")), QStringLiteral("My Identity"));
}

TEST_F(MyIdentityUiTest, ABlankMeasuredKeyBlocksTheSaveAndNothingIsUploaded)
{
    open();
    fillMeasured(16);
    set(QStringLiteral("taxResidence"), QString());
    // Forgets the requests made while the page opened and was filled, so the count below covers
    // only what the press causes.
    control->reset();
    press(QStringLiteral("myIdentitySave"));
    EXPECT_TRUE(probe->waitShown(QStringLiteral("myIdentityFixFields")));
    // The save button sits far from the field at fault: the page scrolls to it.
    QQuickItem* flick = probe->byName(QStringLiteral("myIdentityBody"));
    QQuickItem* failing = field(QStringLiteral("taxResidence"));
    ASSERT_TRUE(flick && failing);
    EXPECT_TRUE(probe->waitFor([&] {
        // Mapped to the view itself, unlike in press(), so the number changes as the page scrolls.
        // The whole field has to fit: its top at or below the view's top edge and its bottom no
        // lower than the view's height.
        const qreal top = failing->mapToItem(flick, QPointF(0, 0)).y();
        return top >= 0 && top + failing->height() <= flick->height();
    }));
    // The same press that refused the form would have sent the save.
    EXPECT_TRUE(probe->idle());
    EXPECT_EQ(control->count(QStringLiteral("POST"), kAssets), 0);
    EXPECT_EQ(app().router().location(), QStringLiteral("/en/my-identity"));
    // Clearing one of the 16 filled keys leaves 15, and the refused save does not change the
    // figure.
    EXPECT_EQ(percent(), QStringLiteral("94%"));
}

TEST_F(MyIdentityUiTest, TheFirstSaveCreatesAndTheNextVisitUpdates)
{
    open();
    fillMeasured(16);
    press(QStringLiteral("myIdentitySave"));
    ASSERT_TRUE(probe->waitFor([&] { return app().router().location() == QStringLiteral("/en/vault"); }, 10000));
    QList<VaultEntry> saved = identities();
    ASSERT_EQ(saved.size(), 1);
    // The full legal name composed from its parts is the title.
    EXPECT_EQ(saved.first().title, QStringLiteral("Iris Vale"));
    EXPECT_EQ(saved.first().schemaSlug, QStringLiteral("my-identity"));

    open();
    // open() only waits for the page's body, so this waits until the stored values have reached
    // the form. Editing before that could be overwritten by the load or be taken for a new entry.
    ASSERT_TRUE(probe->waitFor([&] { return percent() == QStringLiteral("100%"); }));
    EXPECT_EQ(probe->text(QStringLiteral("myIdentitySave")), QStringLiteral("Update entry"));
    set(QStringLiteral("legalFullName"), QStringLiteral("  Iris Q. Vale "));
    press(QStringLiteral("myIdentitySave"));
    ASSERT_TRUE(probe->waitFor([&] { return app().router().location() == QStringLiteral("/en/vault"); }, 10000));
    saved = identities();
    // Still one entry: the second save changed the stored identity instead of adding another.
    ASSERT_EQ(saved.size(), 1);
    // The title loses the spaces around the typed name, while those inside it stay.
    EXPECT_EQ(saved.first().title, QStringLiteral("Iris Q. Vale"));
}

TEST_F(MyIdentityUiTest, TheFullNameFollowsItsPartsUntilTheOwnerWritesTheirOwn)
{
    open();
    // Reads the input's own text, so the composed name must have reached the control and not just
    // the form's values.
    const auto fullName = [&] {
        return probe->property(QStringLiteral("field-legalFullName-input"), "text").toString();
    };
    probe->type(QStringLiteral("field-legalFirstName-input"), QStringLiteral("Iris"));
    EXPECT_TRUE(probe->waitFor([&] { return fullName() == QStringLiteral("Iris"); })) << fullName().toStdString();
    set(QStringLiteral("legalLastName"), QStringLiteral(" Vale "));
    set(QStringLiteral("legalMiddleName"), QStringLiteral("Quinn"));
    // The parts are trimmed before they are joined with single spaces: " Vale " adds no extra
    // blank.
    EXPECT_EQ(fullName(), QStringLiteral("Iris Quinn Vale"));
    set(QStringLiteral("legalMiddleName"), QString());
    // An empty part is skipped together with its separator, so no double space is left between the
    // names.
    EXPECT_EQ(fullName(), QStringLiteral("Iris Vale"));

    // A name of the owner's own stays whatever the parts do.
    set(QStringLiteral("legalFullName"), QStringLiteral("Dr Iris Vale"));
    set(QStringLiteral("legalLastName"), QStringLiteral("Vale-Ortiz"));
    // Once the full name differs from what the parts give, a new last name no longer recomposes
    // it.
    EXPECT_EQ(fullName(), QStringLiteral("Dr Iris Vale"));
}

TEST_F(MyIdentityUiTest, ANewIdentitysDraftComesBackWithoutItsSensitiveValues)
{
    open();
    set(QStringLiteral("legalFirstName"), QStringLiteral("Iris"));
    set(QStringLiteral("primaryIdNumber"), QStringLiteral("ZX9981234"));
    set(QStringLiteral("mothersMaidenName"), QStringLiteral("Quillfeather"));
    // Moves the test's clock by hand, so a draft write that waits for a pause in typing falls due
    // without a real delay.
    scope->clock->advanceMs(900);
    EXPECT_TRUE(probe->idle());
    // Asks a reopened preference store rather than the live one, so the draft must have been
    // written out and not merely be held in memory.
    ASSERT_TRUE(probe->waitFor([&] { return scope->reopen()->getString(QStringLiteral("tav.draft.my-identity.new")).has_value(); }));

    // The next visit, without saving: the draft is back, the secrets are not.
    app().router().go(QStringLiteral("/en/insights"));
    // The old page has to be gone first, or open() could find its body still showing and the
    // checks would read the form that was typed into, not a restored draft.
    ASSERT_TRUE(probe->waitHidden(QStringLiteral("myIdentityScreen")));
    open();
    EXPECT_EQ(probe->property(QStringLiteral("field-legalFirstName-input"), "text").toString(), QStringLiteral("Iris"));
    // The ID number was typed before the draft was written, yet it comes back empty, unlike the
    // first name.
    EXPECT_EQ(probe->property(QStringLiteral("field-primaryIdNumber-input"), "text").toString(), QString());
    QFile file(scope->prefsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The draft is sealed to the owner's keys: no typed value lies in the file.
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("sealed/1/owner:"));
    // "Iris" is the telling case: the draft does hold it, as the restored form has just shown, so
    // only sealing keeps it from being readable here.
    for (const char* typed : {"Iris", "ZX9981234", "Quillfeather"})
        EXPECT_FALSE(stored.contains(typed)) << typed;
}

TEST_F(MyIdentityUiTest, BackLeavesAtOnceWithoutEditsAndAsksWithThem)
{
    open();
    press(QStringLiteral("myIdentityBack"));
    // With no edits the page leaves by itself: no dialog is answered on the way.
    ASSERT_TRUE(probe->waitFor([&] { return app().router().location() == QStringLiteral("/en/vault"); }));

    open();
    set(QStringLiteral("legalFirstName"), QStringLiteral("Iris"));
    const auto dialogUp = [&] { return probe->waitShown(QStringLiteral("tavConfirmTitle")); };
    const auto dialogGone = [&] { return probe->waitHidden(QStringLiteral("tavConfirmTitle")); };

    // A back request reaches the page, which asks; "Keep editing" stays.
    EXPECT_TRUE(app().registry().get<BackGuards>().offer());
    ASSERT_TRUE(dialogUp());
    EXPECT_EQ(probe->text(QStringLiteral("tavConfirmTitle")), QStringLiteral("Discard unsaved changes?"));
    EXPECT_EQ(probe->property(QStringLiteral("tavConfirmCancel"), "label").toString(), QStringLiteral("Keep editing"));
    probe->click(QStringLiteral("tavConfirmCancel"));
    ASSERT_TRUE(dialogGone());
    // Keeping the edits leaves the route as it was, and the form still has its unsaved first name
    // for the next step.
    EXPECT_EQ(app().router().location(), QStringLiteral("/en/my-identity"));

    // Cancel asks the same; "Discard" leaves for the vault.
    press(QStringLiteral("myIdentityCancel"));
    // The edit survived the first dialog, so the form is still dirty and the Cancel button has
    // something to ask about.
    ASSERT_TRUE(dialogUp());
    probe->click(QStringLiteral("tavConfirmAccept"));
    EXPECT_TRUE(probe->waitFor([&] { return app().router().location() == QStringLiteral("/en/vault"); }));
}

} // namespace
