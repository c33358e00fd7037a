// The delivery settings record: its wire form read from anything, the sealed
// store against the real core (what it writes, what it reads back, what it
// keeps aside and what a failed write leaves), persists that finish out of
// order, and the user id's key bytes.
#include "bindings/core_lib.h"
#include "core/tav_exception.h"
#include "features/beneficiaries/delivery_settings.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/beneficiaries/inheritance_detail.h"
#include "platform/preference_store.h"
#include "session/pii_envelope.h"
#include "support/logged_messages.h"
#include "support/manual_clock.h"
#include "support/read_only_folder.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QTemporaryDir>

#include <algorithm>
#include <array>

using namespace tav;
using tav::test::await;

namespace {

// What a decoded record falls back to, and the base that the helper below changes.
const DeliverySettings kDefaults;

// The defaults with only the named fields changed, so each expected value shows just what differs.
DeliverySettings with(const DeliverySettings::Changes& changes) { return kDefaults.copyWith(changes); }

// An owner's keys and the matching user id, which the tests turn into the public key handed to the
// store.
struct Owner {
    OwnerKeys keys;
    QString userId;
};

// Two owners for the whole suite: making keys is the slow part.
const Owner& owner(int which)
{
    // A function-local static, so both owners are made at the first call and shared by all later
    // ones. Tests must not count on keys of their own; what is fresh for each test is the folder
    // and the preferences.
    static const std::array<Owner, 2> owners = [] {
        std::array<Owner, 2> made;
        for (Owner& one : made) {
            const test::TestOwner o = test::makeOwner(*test::realCore());
            one = Owner{o.keys, o.userId};
        }
        return made;
    }();
    // Only 0 and 1 are valid; at() throws for any other index.
    return owners.at(which);
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder. Stores made
// within one test share the same preferences, and a new store over them plays the part of a later
// session.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { prefs = PreferenceStore::fromValues(path(), {}); }
    QString path() const { return dir.filePath(QStringLiteral("preferences.json")); }

    // A store of an owner's session; keyUser gives the signing key's owner
    // when it is another.
    std::shared_ptr<DeliverySettingsStore> store(int which, std::optional<int> keyUser = std::nullopt)
    {
        // Only the public key comes from keyUser; the owner's keys stay those of which. store(0,
        // 1) therefore has the right keys with the wrong user id.
        const Owner& o = owner(which);
        return std::make_shared<DeliverySettingsStore>(*prefs, clock, o.keys,
                                                       detail::userIdToEd25519Pub(owner(keyUser.value_or(which)).userId),
                                                       bindings::vault::sealItemFn(*test::realCore()),
                                                       bindings::vault::openItemFn(*test::realCore()));
    }
    // A session without keys: empty owner keys and no public key, over the same preferences and
    // the same real seal and open functions.
    std::shared_ptr<DeliverySettingsStore> keyless()
    {
        return std::make_shared<DeliverySettingsStore>(*prefs, clock, OwnerKeys(), std::nullopt,
                                                       bindings::vault::sealItemFn(*test::realCore()),
                                                       bindings::vault::openItemFn(*test::realCore()));
    }
    // A missing value reads as an empty string, so tests that must tell the two apart ask the
    // preferences directly.
    QString stored() const { return prefs->getString(DeliverySettingsKeys::stored).value_or(QString()); }
    // The keys under which values that could not be read were kept.
    QStringList asideKeys() const { return prefs->keys().filter(DeliverySettingsKeys::unreadablePrefix); }

    // Declared before the preferences, so the folder is removed after they are destroyed.
    QTemporaryDir dir;
    // The clock does not move unless a test moves it, so the time in the name of a kept copy is
    // known beforehand.
    ManualClock clock{1'700'000'000'000};
    std::unique_ptr<PreferenceStore> prefs;
};

} // namespace

TEST(DeliverySettingsWire, DecodesEveryKindOfInput)
{
    struct Row {
        const char* json;
        DeliverySettings expected;
    };
    // Anything that is not a JSON object gives the defaults, as does a field of the wrong type.
    // Wire names match by exact case. Days must be written as a plain integer, so 7.0 and 1e1 are
    // refused, and must fit 64 bits: 9223372036854775807 is kept, one more is not. There is no
    // range check beyond that, so 0 and -3 are kept. Unknown fields are ignored.
    const Row rows[] = {
        {"{}", kDefaults},
        {"[]", kDefaults},
        {"5", kDefaults},
        {"not json {", kDefaults},
        {"", kDefaults},
        {R"({"deliveryTiming":"later"})", kDefaults},
        {R"({"deliveryTiming":"stages"})", with({.timing = DeliveryTiming::stages})},
        {R"({"primaryTriggerType":"MEDICAL_INCAPACITY"})", kDefaults},
        {R"({"primaryTriggerType":"medical_incapacity"})", with({.trigger = DeliveryTrigger::medicalIncapacity})},
        {R"({"checkInFrequency":"once_a_year"})", with({.checkInFrequency = CheckInFrequency::onceAYear})},
        {R"({"releaseWindowDays":7})", with({.releaseWindowDays = 7})},
        {R"({"releaseWindowDays":45})", with({.releaseWindowDays = 45})},
        {R"({"releaseWindowDays":0})", with({.releaseWindowDays = 0})},
        {R"({"releaseWindowDays":-3})", with({.releaseWindowDays = -3})},
        {R"({"releaseWindowDays":7.0})", kDefaults},
        {R"({"releaseWindowDays":"7"})", kDefaults},
        {R"({"releaseWindowDays":1e1})", kDefaults},
        {R"({"releaseWindowDays":9223372036854775807})", with({.releaseWindowDays = 9223372036854775807LL})},
        {R"({"releaseWindowDays":9223372036854775808})", kDefaults},
        {R"({"releaseWindowDays":18446744073709551616})", kDefaults},
        {R"({"channelEmail":false})", with({.notifyEmail = false})},
        {R"({"channelEmail":"false"})", kDefaults},
        {R"({"channelEmail":null})", kDefaults},
        {R"({"checkInsEnabled":"true"})", kDefaults},
        {R"({"triggerDetails":12})", kDefaults},
        {R"({"triggerDetails":"Two doctors","extra":1})", with({.triggerDetails = QStringLiteral("Two doctors")})},
    };
    for (const Row& row : rows)
        EXPECT_EQ(decodeDeliverySettings(QString::fromUtf8(row.json)), row.expected) << row.json;
}

TEST(DeliverySettingsWire, DefaultsEncodeInWireOrderAndEveryValueRoundTrips)
{
    // Compared as text, so a changed field order fails as well as a changed name or default.
    EXPECT_EQ(encodeDeliverySettings(defaultDeliverySettings()),
              QStringLiteral(R"({"primaryTriggerType":"legal_proof_death","triggerDetails":"","deliveryTiming":"all_at_once",)"
                             R"("deliveryTimingPlan":"","allowNotaryContact":false,"preferredNotary":"",)"
                             R"("allowTrustedPersonActivation":false,"checkInsEnabled":false,)"
                             R"("checkInFrequency":"every_6_months","channelEmail":true,"channelPortal":true,)"
                             R"("channelSummaryPdf":false,"professionalContact":"","releaseWindowDays":14})"));

    // One record for each wire name of each enum, so a value added to those tables is covered
    // without a change here.
    QList<DeliverySettings> records;
    for (const auto& t : deliveryTriggerWireNames())
        records.append(with({.trigger = t.value}));
    for (const auto& t : deliveryTimingWireNames())
        records.append(with({.timing = t.value}));
    for (const auto& f : checkInFrequencyWireNames())
        records.append(with({.checkInFrequency = f.value}));
    // Each field differs from its default, so one that is lost in writing or in reading shows up.
    // The texts hold quotes, a newline and letters outside Latin, to try the escaping.
    records.append(DeliverySettings{DeliveryTrigger::other, QStringLiteral("«détails» \"quoted\"\n"), -1,
                                    DeliveryTiming::stages, QStringLiteral("خطة"), true, QStringLiteral("Notary"), true,
                                    true, CheckInFrequency::every3Months, false, false, true,
                                    QStringLiteral("pro@example.test")});
    for (const DeliverySettings& record : records)
        EXPECT_EQ(decodeDeliverySettings(encodeDeliverySettings(record)), record) << encodeDeliverySettings(record).toStdString();

    // An empty set of changes copies the record as it is. Setting the days to 3 and back to 14
    // gives the defaults again, so a copy keeps no trace of having been changed.
    EXPECT_EQ(kDefaults.copyWith({}), kDefaults);
    const DeliverySettings three = kDefaults.copyWith({.releaseWindowDays = 3});
    EXPECT_EQ(three.releaseWindowDays, 3);
    EXPECT_EQ(three.copyWith({.releaseWindowDays = 14}), kDefaults);
}

TEST(DeliverySettingsKey, UserIdToKeyBytes)
{
    // Four bytes are enough, since the conversion does not insist on a key's length. The leading
    // zero byte shows that it is not dropped.
    const QByteArray key = QByteArray::fromHex("00ff10ab");
    struct Row {
        QString userId;
        std::optional<QByteArray> expected;
    };
    // One 0x prefix is optional and the case of the digits is free. Nothing after the prefix, an
    // odd number of digits or a character that is not hex gives no key. QByteArray::fromHex skips
    // invalid characters, so "00zz" would otherwise turn into a single byte.
    const Row rows[] = {
        {QStringLiteral("00ff10ab"), key},
        {QStringLiteral("0x00ff10ab"), key},
        {QStringLiteral("00FF10AB"), key},
        {QString(), std::nullopt},
        {QStringLiteral("0x"), std::nullopt},
        {QStringLiteral("00ff1"), std::nullopt},
        {QStringLiteral("zz"), std::nullopt},
        {QStringLiteral("00zz"), std::nullopt},
        {QStringLiteral("0x0xab"), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(detail::userIdToEd25519Pub(row.userId), row.expected) << row.userId.toStdString();
}

TEST_F(StoreTest, PersistedSettingsReadBackInANewStoreAndTheFileHoldsOnlyBase64)
{
    const DeliverySettings settings = with({.releaseWindowDays = 7, .checkInsEnabled = true,
                                            .professionalContact = QStringLiteral("pro@example.test")});
    // Nothing stored gives nullopt, not the defaults, so a caller can tell a first use from a
    // saved record.
    EXPECT_EQ(await(store(0)->read()), std::nullopt);
    // A new store is made for each call, so the value read back comes from the preferences and not
    // from a store's memory.
    await(store(0)->persist(settings));
    EXPECT_EQ(await(store(0)->read()), settings);

    // The envelope, in padded standard base64; nothing of the settings shows.
    const QByteArray bytes = QByteArray::fromBase64(stored().toLatin1());
    // Decoding base64 in Qt passes over stray characters. Encoding the bytes again and comparing
    // shows that the stored text has none and is padded.
    EXPECT_EQ(QString::fromLatin1(bytes.toBase64()), stored());
    EXPECT_EQ(bytes.at(0), 1);
    // The whole serialised file is searched, so neither a value nor a field name may appear under
    // any key.
    const QByteArray file = prefs->serialise();
    EXPECT_FALSE(file.contains("pro@example.test"));
    EXPECT_FALSE(file.contains("releaseWindowDays"));
    EXPECT_TRUE(asideKeys().isEmpty());

    // A plain JSON value reads the same with keys or without.
    await(prefs->setString(DeliverySettingsKeys::stored, encodeDeliverySettings(settings)));
    // No key is needed for plain JSON, so both kinds of store must read the same record.
    EXPECT_EQ(await(store(0)->read()), settings);
    EXPECT_EQ(await(keyless()->read()), settings);
}

TEST_F(StoreTest, AnotherOwnersValueReadsAsDefaultsAndIsKeptAsideOnceBeforeItIsReplaced)
{
    const DeliverySettings first = with({.releaseWindowDays = 21});
    await(store(0)->persist(first));
    // Kept for comparison with the copy made when the second owner replaces this value.
    const QString sealedForFirst = stored();

    test::LoggedMessages log;
    const auto second = store(1);
    // A value is there but does not open, which gives the defaults rather than the nullopt of an
    // empty store.
    EXPECT_EQ(await(second->read()), kDefaults);
    // The first persist finds the other owner's value, copies it aside and replaces it. The next
    // one finds a value this store wrote itself, so no second copy is made.
    await(second->persist(with({.releaseWindowDays = 2})));
    await(second->persist(with({.releaseWindowDays = 3})));
    const QStringList aside = asideKeys();
    // The key is the prefix followed by the clock's time in milliseconds, here the fixture's
    // starting value.
    ASSERT_EQ(aside, QStringList{DeliverySettingsKeys::unreadablePrefix + QStringLiteral("1700000000000")});
    EXPECT_EQ(prefs->getString(aside.first()), sealedForFirst);
    EXPECT_EQ(await(store(1)->read()), with({.releaseWindowDays = 3}));
    const QStringList lines = log.startingWith(QStringLiteral("[delivery-settings] unreadable"));
    // One read and two persists together log a single line, and the check below makes sure that it
    // does not quote the start of the sealed text.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.first().contains(sealedForFirst.left(12)));

    // A later session that cannot read it keeps a copy of its own, beside the first.
    await(store(0)->persist(first));
    // The clock has not moved, yet the second copy must get a key of its own instead of
    // overwriting the first.
    EXPECT_EQ(asideKeys().size(), 2);
    EXPECT_EQ(prefs->getString(aside.first()), sealedForFirst);

    // A plain JSON value is not copied aside.
    await(prefs->setString(DeliverySettingsKeys::stored, QStringLiteral(R"({"releaseWindowDays":9})")));
    await(store(1)->persist(first));
    EXPECT_EQ(asideKeys().size(), 2);
}

TEST_F(StoreTest, AStoreWithoutKeysWritesNothingAndReadsPlainJson)
{
    // Without keys the persist ends without an exception and writes nothing, so settings never
    // reach the file in plain form.
    await(keyless()->persist(with({.releaseWindowDays = 5})));
    EXPECT_FALSE(prefs->contains(DeliverySettingsKeys::stored));
    EXPECT_EQ(await(keyless()->read()), std::nullopt);
    await(prefs->setString(DeliverySettingsKeys::stored, QStringLiteral(R"({"checkInsEnabled":true})")));
    EXPECT_EQ(await(keyless()->read()), with({.checkInsEnabled = true}));
    await(store(0)->persist(with({.releaseWindowDays = 5})));
    // A sealed value cannot be opened without keys and is not JSON either, so it reads as the
    // defaults.
    EXPECT_EQ(await(keyless()->read()), kDefaults);
}

TEST_F(StoreTest, WhatDoesNotOpenFallsBackToPlainJson)
{
    await(store(0)->persist(with({.releaseWindowDays = 30})));
    QByteArray flipped = QByteArray::fromBase64(stored().toLatin1());
    // Changing one bit of the last byte keeps the length and the base64 valid, so the text decodes
    // and the refusal has to come from opening the envelope.
    flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 0x01);
    const QString sealed = stored();
    struct Row {
        const char* name;
        QString text;
        std::optional<int> keyUser;
    };
    // Each row breaks at another stage: decoding the base64, parsing the envelope, opening the
    // damaged bytes, and opening intact bytes under another user's public key. The length 8 is
    // given because the literal holds zero bytes, at which a plain C string would end.
    const Row rows[] = {
        {"not base64", QStringLiteral("%%% not base64 %%%"), std::nullopt},
        {"bad pii envelope", QString::fromLatin1(QByteArray("\x02\x00\x00\x00\x01xyz", 8).toBase64()), std::nullopt},
        {"a flipped byte", QString::fromLatin1(flipped.toBase64()), std::nullopt},
        {"another user id", sealed, 1},
    };
    // Shows that these bytes really are refused by the envelope parser, so the row above tests
    // that the store turns this exception into the defaults.
    EXPECT_THROW(decodePiiEnvelope(QByteArray("\x02\x00\x00\x00\x01xyz", 8)), FormatException);
    for (const Row& row : rows) {
        await(prefs->setString(DeliverySettingsKeys::stored, row.text));
        EXPECT_EQ(await(store(0, row.keyUser)->read()), kDefaults) << row.name;
    }
}

TEST_F(StoreTest, AFailedWriteFailsThePersistAndTheEarlierValueStays)
{
    const DeliverySettings earlier = with({.releaseWindowDays = 10});
    await(store(0)->persist(earlier));
    {
        test::ReadOnlyFolder guard(dir.path());
        // Some users, such as root, can write in spite of the folder's permissions; the write
        // would then succeed and the test would prove nothing.
        if (!guard.readOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        EXPECT_THROW(await(store(0)->persist(with({.releaseWindowDays = 11}))), PreferenceWriteException);
    }
    // Opened again from the file, so the check sees what is on disk and not what the earlier
    // object held in memory.
    prefs = await(PreferenceStore::open(path()));
    EXPECT_EQ(await(store(0)->read()), earlier);
}

namespace {

// A core that holds every seal until the test lets it finish; a sealed item is
// its plaintext under a fixed wrapped key.
struct HeldCore {
    struct Held {
        ChangeStream go;
    };
    // Seals stay in the list after they finish, so its size is the number of seals ever started.
    // The last test counts on that.
    QList<std::shared_ptr<Held>> held;

    // The returned function captures this, so the core must outlive the store that uses it. After
    // the wait the coroutine touches only one and plaintext, which live in its own frame.
    bindings::vault::SealItemFn seal()
    {
        return [this](QByteArray, QByteArray, QByteArray, QByteArray plaintext) -> QCoro::Task<SealedItem> {
            auto one = std::make_shared<Held>();
            held.append(one);
            co_await qCoro(&one->go, &ChangeStream::ended);
            co_return SealedItem{QByteArrayLiteral("key"), plaintext};
        };
    }
    static bindings::vault::OpenItemFn open()
    {
        // Gives the ciphertext back unchanged, the counterpart of a seal that stores the plaintext
        // as it is.
        return [](QByteArray, QByteArray, QByteArray, QByteArray, QByteArray ciphertext) -> QCoro::Task<QByteArray> {
            co_return ciphertext;
        };
    }
    bool hasHeld() const
    {
        return std::any_of(held.begin(), held.end(), [](const auto& one) { return !one->go.isEnded(); });
    }
    // Lets the newest held seal finish; false when none is held.
    bool finishNewest()
    {
        // Walks from the newest entry back and skips those already finished. With seals 0, 1 and 2
        // held, repeated calls finish 2, then 1, then 0.
        for (qsizetype i = held.size() - 1; i >= 0; --i)
            if (!held.at(i)->go.isEnded()) {
                held.at(i)->go.end();
                return true;
            }
        return false;
    }
};

} // namespace

TEST_F(StoreTest, PersistsThatFinishInReverseOrderStoreTheLast)
{
    HeldCore core;
    // Any 32 bytes will do as the public key, because the held functions ignore it.
    const auto sealing = std::make_shared<DeliverySettingsStore>(*prefs, clock, owner(0).keys, QByteArray(32, 'k'),
                                                                 core.seal(), HeldCore::open());
    int done = 0;
    int failed = 0;
    // The exception is caught inside, so done rises for a failed persist too and the loop below
    // can end. The lambda has a name because its coroutines use the captures after they are
    // suspended.
    const auto persist = [&](int days) -> QCoro::Task<void> {
        try {
            co_await sealing->persist(with({.releaseWindowDays = days}));
        } catch (const std::exception&) {
            ++failed;
        }
        ++done;
    };
    // The tasks are not awaited. A QCoro task runs at once up to its first suspension and goes on
    // after the returned object is dropped, so all three are under way together.
    for (int days : {1, 2, 3})
        persist(days);
    // Whatever seals are held at a time finish newest first.
    while (done < 3) {
        // Finishing one seal can let a waiting persist start another, so the loop waits again
        // until a seal is held or all three are done.
        ASSERT_TRUE(test::waitUntil([&] { return done == 3 || core.hasHeld(); }));
        while (core.finishNewest()) {
        }
    }
    EXPECT_EQ(failed, 0);
    // The last persist called wins, whatever order the seals finish in.
    EXPECT_EQ(await(sealing->read()), with({.releaseWindowDays = 3}));
    // The one in the middle never needed a seal of its own.
    EXPECT_EQ(core.held.size(), 2);
}
