// The documents the device keeps for an owner (the customer-surface document,
// the business wizards' drafts, the account profile) across owners on one
// preference file: what each shows while an owner's vault is the device's,
// what is set aside when another owner's vault is set up or restored, what
// comes back, an earlier build's document and one naming an owner the device
// does not hold.

#include "features/account/account_scope.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_store.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/data/business_wizard_draft.h"
#include "features/pellory/pellory_scope.h"
#include "session/device_owner.h"
#include "session/session_scope.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

const QString overview = QStringLiteral("business-overview");
const QString overviewKey = wizardDraftKey(overview);
const QString profileKey = accountProfileKey;
const QString assignmentsKey = QStringLiteral("testavia.beneficiary-assignments");

DerivedIdentity identity(char seed)
{
    return {QByteArray(32, seed), QByteArray(32, char(seed + 1)), QByteArray(64, char(seed + 2))};
}

const DerivedIdentity ownerA = identity('a');
const DerivedIdentity ownerB = identity('k');
const QString tagA = ownerTag(ownerA.ed25519Pub);
const QString tagB = ownerTag(ownerB.ed25519Pub);

// One run over one preference file, on which owners' vaults are set up or
// restored as onboarding stores them.
struct Device {
    // values: the file as an earlier run left it, on disk before this run
    // reads it.
    explicit Device(QHash<QString, PreferenceStore::Value> values = {}) : t(std::move(values))
    {
        if (!prefs().keys().isEmpty())
            await(prefs().setValues({}));
    }

    PreferenceStore& prefs() { return t.scope->preferences(); }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    BusinessWizardController& wizard() { return t.scope->feature<PelloryScope>().businessWizardController(overview); }
    AccountProfileController& profile() { return t.scope->feature<AccountScope>().accountProfile(); }
    VaultSessionController& session() { return t.scope->feature<SessionScope>().session(); }

    // The owner's vault becomes the device's vault, then the owner signs in.
    void restore(const DerivedIdentity& owner)
    {
        session().signOut();
        OnboardingStore store(prefs());
        await(store.persist(owner, KeystoreTier::passphraseFallback, QByteArray(48, 'w')));
        settle();
        session().unlock(owner.userId(), QStringLiteral("token"), nullptr);
        settle();
    }
    void settle()
    {
        QCoreApplication::processEvents();
        await(surface().flush());
        await(wizard().flush());
        await(prefs().flush());
        QCoreApplication::processEvents();
    }
    // The values of the file on disk, as a new run reads them.
    std::optional<QString> onDisk(const QString& key) { return t.reopen()->getString(key); }
    // A stored value opened from its seal.
    QString opened(const QString& key)
    {
        const SealedValueRead read = await(openSealedValue(t.sealer, key, prefs().getString(key)));
        EXPECT_EQ(read.form, SealedValueRead::Form::opened) << key.toStdString();
        return read.text;
    }
    QStringList recipientNames()
    {
        QStringList names;
        for (const auto& recipient : surface().getRecipients())
            names.append(recipient->name);
        return names;
    }

    TestScope t;
};

DemoRecipient business(const QString& name)
{
    DemoRecipient recipient;
    recipient.scope = QStringLiteral("business");
    recipient.name = name;
    recipient.email = name.toLower() + QStringLiteral("@example.org");
    return recipient;
}

WizardItem item(const QString& name)
{
    WizardItem out;
    out.set(QStringLiteral("name"), name);
    return out;
}

AccountProfile profileOf(const QString& firstName)
{
    AccountProfile profile;
    profile.firstName = firstName;
    return profile;
}

QString sealed(const QString& key, const QString& text)
{
    return await(sealValue(std::make_shared<MemorySealer>(), key, text));
}

} // namespace

// A writes; B's vault is restored on the same file; B writes; A's comes back.
TEST(DeviceOwner, EachOwnerSeesOnlyTheirOwnDocumentsAndTheOthersAreSetAsideWhole)
{
    Device d;
    d.restore(ownerA);
    d.surface().addRecipient(business(QStringLiteral("Avocat")));
    d.surface().addVaultEntries({DemoVaultEntry{.ownerId = d.surface().recordOwnerId(), .title = QStringLiteral("Lamp")}});
    d.wizard().upsertItem(1, QStringLiteral("contacts"), item(QStringLiteral("Accountant A")));
    await(d.profile().save(profileOf(QStringLiteral("Alice"))));
    d.settle();

    // Every document names A, and so do the records made for A.
    EXPECT_EQ(d.surface().state().owner, tagA);
    EXPECT_EQ(d.surface().getRecipients().front()->id.isEmpty(), false);
    EXPECT_EQ(d.surface().getVaultEntries().front()->ownerId, tagA);
    EXPECT_EQ(splitOwner(d.opened(overviewKey)).owner, tagA);
    EXPECT_EQ(splitOwner(d.opened(profileKey)).owner, tagA);
    EXPECT_TRUE(d.opened(customerSurfaceKey).contains(QStringLiteral("\"owner\":\"") + tagA + u'"'));
    const QHash<QString, QString> storedA{{customerSurfaceKey, *d.prefs().getString(customerSurfaceKey)},
                                          {overviewKey, *d.prefs().getString(overviewKey)},
                                          {profileKey, *d.prefs().getString(profileKey)}};

    d.restore(ownerB);
    EXPECT_TRUE(d.recipientNames().isEmpty());
    EXPECT_TRUE(d.surface().getVaultEntries().isEmpty());
    EXPECT_FALSE(d.surface().isReadOnly());
    EXPECT_TRUE(d.wizard().state().draft.isEmpty());
    EXPECT_TRUE(d.profile().state().isEmpty());
    for (auto it = storedA.begin(); it != storedA.end(); ++it) {
        EXPECT_FALSE(d.onDisk(it.key())) << it.key().toStdString();
        EXPECT_EQ(d.onDisk(setAsideKey(tagA, it.key())), it.value()) << it.key().toStdString();
    }

    d.surface().addRecipient(business(QStringLiteral("Notaire")));
    d.wizard().upsertItem(1, QStringLiteral("contacts"), item(QStringLiteral("Banker B")));
    d.settle();
    EXPECT_EQ(d.recipientNames(), QStringList{QStringLiteral("Notaire")});
    EXPECT_EQ(d.surface().state().owner, tagB);
    const QString surfaceB = *d.prefs().getString(customerSurfaceKey);
    // A's documents were not written over by B's first change.
    EXPECT_EQ(d.onDisk(setAsideKey(tagA, customerSurfaceKey)), storedA[customerSurfaceKey]);

    d.restore(ownerA);
    EXPECT_EQ(d.recipientNames(), QStringList{QStringLiteral("Avocat")});
    EXPECT_EQ(d.surface().getVaultEntries().size(), 1);
    EXPECT_EQ(d.wizard().state().itemsFor(1, QStringLiteral("contacts")), QList<WizardItem>{item(QStringLiteral("Accountant A"))});
    EXPECT_EQ(d.profile().state().firstName, QStringLiteral("Alice"));
    for (auto it = storedA.begin(); it != storedA.end(); ++it) {
        EXPECT_EQ(d.onDisk(it.key()), it.value()) << it.key().toStdString();
        EXPECT_FALSE(d.onDisk(setAsideKey(tagA, it.key()))) << it.key().toStdString();
    }
    EXPECT_EQ(d.onDisk(setAsideKey(tagB, customerSurfaceKey)), surfaceB);
    EXPECT_TRUE(d.onDisk(setAsideKey(tagB, overviewKey)));
    EXPECT_FALSE(d.onDisk(setAsideKey(tagB, profileKey)));
}

// A write of the previous owner's state that is still on its way when the
// device changes hands is not made over the next owner's document.
TEST(DeviceOwner, AWriteOnItsWayWhenTheDeviceChangesHandsIsNotMade)
{
    Device d;
    d.restore(ownerA);
    d.surface().addRecipient(business(QStringLiteral("Avocat")));
    // The handover's write runs while A's is still being sealed.
    OnboardingStore store(d.prefs());
    await(store.persist(ownerB, KeystoreTier::passphraseFallback, QByteArray(48, 'w')));
    d.settle();
    EXPECT_TRUE(d.recipientNames().isEmpty());
    const std::optional<QString> current = d.onDisk(customerSurfaceKey);
    if (current) {
        const SealedValueRead read = await(openSealedValue(d.t.sealer, customerSurfaceKey, current));
        EXPECT_FALSE(read.text.contains(QStringLiteral("Avocat")));
    }
    const SealedValueRead aside =
        await(openSealedValue(d.t.sealer, setAsideKey(tagA, customerSurfaceKey), d.prefs().getString(setAsideKey(tagA, customerSurfaceKey))));
    EXPECT_FALSE(aside.isReadable()); // sealed under its own key, byte for byte
}

// An earlier build's documents name no owner: shown before sign-in as today,
// taken by the device's owner at their first unlock, once.
TEST(DeviceOwner, AnEarlierBuildsDocumentsAreTakenOnceByTheFirstOwnerWhoUnlocks)
{
    DemoSurfaceState earlier = mergeSeed({});
    DemoRecipient recipient = business(QStringLiteral("Avocat"));
    recipient.id = QStringLiteral("r1");
    earlier.recipients.append(recipient);
    const QString document = QString::fromStdString(earlier.toDocument());
    ASSERT_FALSE(document.contains(QStringLiteral("\"owner\"")));
    Device d({{deviceVaultSigningKeyPref, QString::fromLatin1(ownerA.ed25519Pub.toBase64())},
              {customerSurfaceKey, sealed(customerSurfaceKey, document)},
              {overviewKey, sealed(overviewKey, QStringLiteral("{\"1\":{\"contacts\":[{\"name\":\"X\"}]}}"))},
              {profileKey, sealed(profileKey, encodeAccountProfile(profileOf(QStringLiteral("Alice"))))}});

    // Before anyone signs in (the beneficiary's side reads here) it is shown, unchanged.
    EXPECT_EQ(d.recipientNames(), QStringList{QStringLiteral("Avocat")});
    EXPECT_EQ(d.profile().state().firstName, QStringLiteral("Alice"));
    d.settle();
    EXPECT_FALSE(splitOwner(d.opened(customerSurfaceKey)).owner);
    EXPECT_FALSE(splitOwner(d.opened(profileKey)).owner);

    d.session().unlock(ownerA.userId(), QStringLiteral("token"), nullptr);
    EXPECT_EQ(d.wizard().state().itemsFor(1, QStringLiteral("contacts")).size(), 1);
    d.settle();
    EXPECT_EQ(d.surface().state().owner, tagA);
    EXPECT_TRUE(d.opened(customerSurfaceKey).contains(QStringLiteral("\"owner\":\"") + tagA + u'"'));
    EXPECT_EQ(splitOwner(d.opened(profileKey)).owner, tagA);
    EXPECT_EQ(splitOwner(d.opened(overviewKey)).owner, tagA);
    EXPECT_EQ(d.recipientNames(), QStringList{QStringLiteral("Avocat")});

    // Once: a later unlock writes nothing.
    const int writes = d.prefs().fileWrites();
    d.session().signOut();
    d.session().unlock(ownerA.userId(), QStringLiteral("token"), nullptr);
    d.settle();
    EXPECT_EQ(d.prefs().fileWrites(), writes);
}

// A document naming an owner this device does not hold is left as it is, not
// shown, and no change writes over it; the others' owners stay readable.
TEST(DeviceOwner, ADocumentOfAnOwnerTheDeviceDoesNotHoldIsLeftUntouchedAndNotShown)
{
    DemoSurfaceState other = mergeSeed({});
    DemoRecipient recipient = business(QStringLiteral("Avocat"));
    recipient.id = QStringLiteral("r1");
    other.recipients.append(recipient);
    other.owner = tagB;
    const QHash<QString, PreferenceStore::Value> values{
        {deviceVaultSigningKeyPref, QString::fromLatin1(ownerA.ed25519Pub.toBase64())},
        {customerSurfaceKey, sealed(customerSurfaceKey, QString::fromStdString(other.toDocument()))},
        {overviewKey, sealed(overviewKey, withOwner(QStringLiteral("{\"1\":{\"contacts\":[{\"name\":\"X\"}]}}"), tagB))},
        {profileKey, sealed(profileKey, withOwner(encodeAccountProfile(profileOf(QStringLiteral("Bob"))), tagB))}};
    Device d(values);
    d.session().unlock(ownerA.userId(), QStringLiteral("token"), nullptr);
    EXPECT_TRUE(d.recipientNames().isEmpty());
    EXPECT_TRUE(d.surface().isReadOnly());
    EXPECT_TRUE(d.wizard().state().draft.isEmpty());
    EXPECT_TRUE(d.profile().state().isEmpty());

    d.surface().addRecipient(business(QStringLiteral("Notaire")));
    d.wizard().upsertItem(1, QStringLiteral("contacts"), item(QStringLiteral("Y")));
    EXPECT_THROW(await(d.profile().save(profileOf(QStringLiteral("Alice")))), PreferenceWriteException);
    d.settle();
    for (const QString& key : {customerSurfaceKey, overviewKey, profileKey})
        EXPECT_EQ(d.onDisk(key), std::get<QString>(values[key])) << key.toStdString();
}

// The handover itself: byte for byte, never over a value already set aside,
// nothing between the same owner, nothing moved without a previous owner.
TEST(DeviceOwner, TheHandoverMovesEachPerOwnerValueAndNeverWritesOverAnAsideOne)
{
    TestScope t({{customerSurfaceKey, QStringLiteral("S")},
                 {overviewKey, QStringLiteral("W")},
                 {overviewKey + QStringLiteral(".unreadable.5"), QStringLiteral("U")},
                 {profileKey, QStringLiteral("P")},
                 {assignmentsKey, QStringLiteral("A")},
                 {QStringLiteral("tav.locale"), QStringLiteral("fr")},
                 {setAsideKey(tagA, profileKey), QStringLiteral("P0")},
                 {setAsideKey(tagB, customerSurfaceKey), QStringLiteral("SB")}});
    PreferenceStore& prefs = t.scope->preferences();
    EXPECT_TRUE(deviceHandover(prefs, tagA, tagA).values.isEmpty());
    EXPECT_TRUE(deviceHandover(prefs, std::nullopt, QStringLiteral("o3")).values.isEmpty());

    const PreferenceChange change = deviceHandover(prefs, tagA, tagB);
    QHash<QString, QString> set;
    for (const auto& [key, value] : change.values)
        set.insert(key, std::get<QString>(value));
    const QHash<QString, QString> expected{{setAsideKey(tagA, customerSurfaceKey), QStringLiteral("S")},
                                           {setAsideKey(tagA, overviewKey), QStringLiteral("W")},
                                           {setAsideKey(tagA, profileKey) + QStringLiteral("-2"), QStringLiteral("P")},
                                           {setAsideKey(tagA, assignmentsKey), QStringLiteral("A")},
                                           {customerSurfaceKey, QStringLiteral("SB")}};
    EXPECT_EQ(set, expected);
    QStringList removed = change.removed;
    removed.sort();
    QStringList expectedRemoved{overviewKey, profileKey, assignmentsKey, setAsideKey(tagB, customerSurfaceKey)};
    expectedRemoved.sort();
    EXPECT_EQ(removed, expectedRemoved);
}

TEST(DeviceOwner, TheDocumentsOwnerIsReadAndWrittenWithTheDocument)
{
    const QString tagged = QStringLiteral("{\"state\":{},\"version\":10,\"owner\":\"o12\",\"later\":1}");
    const DemoSurfaceState state = DemoSurfaceState::fromText(tagged);
    EXPECT_EQ(state.owner, QStringLiteral("o12"));
    EXPECT_TRUE(QString::fromStdString(state.toDocument()).endsWith(QStringLiteral(",\"version\":10,\"owner\":\"o12\",\"later\":1}")));
    EXPECT_THROW(DemoSurfaceState::fromText(QStringLiteral("{\"state\":{},\"owner\":3}")), DemoSurfaceFormatException);

    EXPECT_EQ(splitOwner(QStringLiteral("{\"owner\":\"o1\",\"1\":{}}")).text, QStringLiteral("{\"1\":{}}"));
    EXPECT_EQ(splitOwner(QStringLiteral("{\"owner\":7}")).owner, QString());
    EXPECT_EQ(splitOwner(QStringLiteral("[1]")).text, QStringLiteral("[1]"));
    EXPECT_EQ(withOwner(QStringLiteral("{\"1\":{},\"owner\":\"x\"}"), QStringLiteral("o2")),
              QStringLiteral("{\"owner\":\"o2\",\"1\":{}}"));
    EXPECT_EQ(ownershipOf(std::nullopt, tagA), Ownership::earlier);
    EXPECT_EQ(ownershipOf(tagA, tagA), Ownership::ours);
    EXPECT_EQ(ownershipOf(tagA, std::nullopt), Ownership::foreign);
    EXPECT_EQ(ownershipOf(QString(), tagA), Ownership::foreign);
    EXPECT_EQ(ownerTagOfUserId(ownerA.userId()), tagA);
    EXPECT_FALSE(ownerTagOfUserId(QStringLiteral("demo-user")));
    EXPECT_TRUE(isPerOwnerKey(customerSurfaceKey));
    EXPECT_TRUE(isPerOwnerKey(overviewKey));
    EXPECT_TRUE(isPerOwnerKey(accountProfileKey));
    EXPECT_TRUE(isPerOwnerKey(assignmentsKey));
    EXPECT_TRUE(isPerOwnerKey(QStringLiteral("testavia.delivery-settings")));
    EXPECT_FALSE(isPerOwnerKey(QStringLiteral("testavia.delivery-settings.unreadable.1")));
}
