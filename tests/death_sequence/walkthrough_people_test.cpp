// The participants' and beneficiaries' portals: what they derive from the
// record and the customer-surface store, as tables; then both portals in the
// explore shell of the root view, over a scope on the manual clock and store
// documents sealed as the device key would seal them.
#include "app/router/router.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/death_sequence_scope.h"
#include "features/death_sequence/views/beneficiary_view.h"
#include "features/death_sequence/views/ds_kit.h"
#include "features/death_sequence/views/participant_view.h"
#include "l10n/app_localizations.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "prefs/sealed_value.h"
#include "support/icon_glyphs.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// The portal functions take their localizations as an argument, so one table test can compare
// several languages side by side without a scope, a window or a change of locale.
const AppLocalizations& inLanguage(const char* code) { return lookupAppLocalizations(QString::fromLatin1(code)); }
const AppLocalizations& english() { return inLanguage("en"); }

// Builds a vote list in the order written. A participant who is not listed stays absent, which is
// a case of its own beside an explicit "pending": the tables expect both to leave the buttons up
// at stage 6.
DemoVotes votes(std::initializer_list<std::pair<const char*, const char*>> list)
{
    DemoVotes out;
    for (const auto& [id, value] : list)
        out.append({QString::fromLatin1(id), QString::fromLatin1(value)});
    return out;
}

// Flattens the recap to one string, "label:tone" per row with a space between, so that a table
// column can hold it. Labels may contain spaces themselves ("Needs more time:amber"), so compare
// the string as a whole or by its start, and do not split it at spaces.
QString recapLabels(const ParticipantPortal& p)
{
    QStringList out;
    for (const ParticipantRecapRow& row : p.recap)
        out << row.label + u':' + row.tone;
    return out.join(u' ');
}

} // namespace

// Runs one table through participantPortal, a plain function of stage, index and votes, and checks
// what it derives for the participant shown.
TEST(WalkthroughParticipantWords, ByStageIndexAndVotes)
{
    // The votes of a fresh record. The rows that use them expect nobody confirmed, no response
    // recorded and, at stages 5 and 6, the buttons still offered.
    const DemoVotes none = defaultDemoDeathState().votes;
    const struct {
        const char* name;
        int stage;
        // The index as the record would hold it, which may lie outside 0 to 2. A participant is
        // shown all the same: 5 gives 2, and -3 gives 0.
        int index;
        DemoVotes votes;
        int shown;
        // Buttons need two things: a stage at which voting is open, and no answer yet. A missing
        // or pending vote leaves them up at stage 5 or 6. Another value takes them away, even the
        // unknown "maybe", and at stage 7 they are gone without a vote.
        bool buttons;
        const char* tone;
        const char* pill;
        const char* quorum;
        // True from two confirmations on, whoever is shown. In the seventh row Devika and Vikram
        // have confirmed, so the quorum is reached while Ngozi, who is shown, can still vote.
        bool reached;
        // The start of the expected text, or null to leave it unchecked in that row.
        const char* response;
        // The start of the expected recapLabels string, or null to skip the check. The "maybe" row
        // gives one label, so it checks Devika's recap row and leaves the other two open.
        const char* recap;
    } cases[] = {
        {"index 5 is the third", 6, 5, none, 2, true, "neutral", "No response recorded for this participant.",
         "0 of 3 confirmed. Quorum 2.", false, "Ngozi Adeyemi, please confirm", nullptr},
        {"missing from the votes", 6, 0, votes({{"vikram", "confirmed"}}), 0, true, "neutral",
         "No response recorded for this participant.", "1 of 3 confirmed. Quorum 2.", false, "Devika",
         "Pending:neutral Confirmed:green Pending:neutral"},
        {"disputed and needsTime leave the count", 6, 0,
         votes({{"devika", "disputed"}, {"vikram", "needsTime"}, {"ngozi", "confirmed"}}), 0, false, "rose",
         "You voted: Disputed", "1 of 3 confirmed. Quorum 2.", false, "Your vote has been recorded.",
         "Disputed:rose Needs more time:amber Confirmed:green"},
        {"needsTime in amber", 6, 1, votes({{"devika", "pending"}, {"vikram", "needsTime"}}), 1, false, "amber",
         "You voted: Needs more time", "0 of 3 confirmed. Quorum 2.", false, "Your vote has been recorded.", nullptr},
        {"second confirmation", 6, 1, votes({{"devika", "confirmed"}, {"vikram", "confirmed"}, {"ngozi", "pending"}}), 1,
         false, "green", "You voted: Confirmed", "2 of 3 confirmed. Quorum 2.", true, nullptr, nullptr},
        {"three stay green", 6, 2, votes({{"devika", "confirmed"}, {"vikram", "confirmed"}, {"ngozi", "confirmed"}}), 2,
         false, "green", "You voted: Confirmed", "3 of 3 confirmed. Quorum 2.", true, nullptr, nullptr},
        {"others' confirmations count for whoever is shown", 6, 2,
         votes({{"devika", "confirmed"}, {"vikram", "confirmed"}, {"ngozi", "pending"}}), 2, true, "neutral",
         "No response recorded for this participant.", "2 of 3 confirmed. Quorum 2.", true, "Ngozi", nullptr},
        {"an unknown value is recorded, amber, and reads Pending", 6, 0, votes({{"devika", "maybe"}}), 0, false,
         "amber", "You voted: Pending", "0 of 3 confirmed. Quorum 2.", false, nullptr, "Pending:neutral"},
        {"stage 7 without a vote", 7, 0, votes({{"vikram", "confirmed"}}), 0, false, "neutral",
         "No response recorded for this participant.", "1 of 3 confirmed. Quorum 2.", false,
         "Voting has closed. No response was recorded for this participant.",
         "Pending:neutral Confirmed:green Pending:neutral"},
        {"index -3 is the first", 5, -3, none, 0, true, "neutral", "No response recorded for this participant.",
         "0 of 3 confirmed. Quorum 2.", false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParticipantPortal p = participantPortal(english(), c.stage, c.index, c.votes);
        EXPECT_EQ(p.index, c.shown);
        // The name is looked up by the expected index rather than by p.index, so a portal that
        // reports the right index but takes its texts from another participant fails here.
        EXPECT_EQ(p.fullName, demoDeathParticipants()[std::size_t(c.shown)].fullName);
        EXPECT_EQ(p.canVote, c.buttons);
        EXPECT_EQ(voteToneName(p.pillTone), QLatin1String(c.tone));
        EXPECT_EQ(p.pillText, QString::fromUtf8(c.pill));
        EXPECT_EQ(p.quorumText, QString::fromUtf8(c.quorum));
        EXPECT_EQ(p.quorumReached, c.reached);
        // The note has two wordings, chosen by the quorum alone. It therefore follows the reached
        // column instead of having a column of its own.
        EXPECT_EQ(p.quorumNote, c.reached ? QStringLiteral("Quorum reached. The lawyer can now proceed.")
                                          : QStringLiteral("Awaiting additional confirmations before the lawyer can proceed."));
        if (c.response) {
            EXPECT_TRUE(p.responseText.startsWith(QString::fromUtf8(c.response))) << p.responseText.toStdString();
        }
        if (c.recap) {
            EXPECT_TRUE(recapLabels(p).startsWith(QString::fromUtf8(c.recap))) << recapLabels(p).toStdString();
        }
        // The recap rows are derived at every stage in the table, including 5 and 6. Whether they
        // are shown is decided by the section list checked next, which names "recap" from stage 7
        // on.
        EXPECT_EQ(p.recap.size(), 3);
        EXPECT_EQ(p.sections.contains(u"recap"), c.stage >= 7);
    }
}

// Covers the parts that depend on the stage alone or on the language: the section order, the names
// and relationships put into sentences, and the fallbacks.
TEST(WalkthroughParticipantWords, SectionsAndTexts)
{
    // The stages sit on both sides of each change: 4 and 5 where the waiting card gives way to the
    // request and its evidence, 6 and 7 where the recap joins at the end. The order of the words
    // is the expected order of the sections.
    const struct {
        int stage;
        const char* sections;
    } stages[] = {
        {1, "cycler waiting"},
        {4, "cycler waiting"},
        {5, "cycler request response quorum evidence certificate statement"},
        {6, "cycler request response quorum evidence certificate statement"},
        {7, "cycler request response quorum evidence certificate statement recap"},
        {11, "cycler request response quorum evidence certificate statement recap"},
    };
    for (const auto& s : stages)
        EXPECT_EQ(participantSections(s.stage).join(u' '), QLatin1String(s.sections)) << s.stage;

    const ParticipantPortal p = participantPortal(english(), 6, 1, defaultDemoDeathState().votes);
    // Indexes count from 0 and labels from 1, so index 1 reads "Participant 2 of 3".
    EXPECT_EQ(p.cyclerLabel, QStringLiteral("Participant 2 of 3: Vikram Desai"));
    EXPECT_EQ(p.requestBody, QStringLiteral("Vikram Desai, you are registered as a beneficiary of Samuel Ortega's vault. "
                                            "As a brother-in-law with that standing, Testavia asks you to verify this "
                                            "report."));
    EXPECT_EQ(p.waitingBody,
              QStringLiteral("Vikram Desai, you'll be notified here when a verification request is sent."));
    EXPECT_EQ(p.statementBy, QStringLiteral("Lucas Ortega, nephew"));
    // The recap keeps the relationship's own capitals.
    EXPECT_EQ(p.recap[2].relation, QStringLiteral("Best friend"));
    EXPECT_EQ(p.recap[2].initials, QStringLiteral("NA"));
    // For the same person the portal's own relation is in lower case, as it has to be inside a
    // sentence such as "As a brother-in-law with that standing". The recap row above shows it
    // standing alone.
    EXPECT_EQ(participantPortal(english(), 6, 2, {}).relation, QStringLiteral("best friend"));

    // The Arabic comma joins the signature; the counted quorum follows the
    // count in French.
    EXPECT_TRUE(participantPortal(inLanguage("ar"), 6, 0, {}).statementBy.startsWith(u"Lucas Ortega، "));
    // The French verb follows the number of confirmations, not the three participants: one takes
    // "a confirmé", two take "ont confirmé". A single pattern with the number filled in would get
    // one of them wrong.
    EXPECT_EQ(participantPortal(inLanguage("fr"), 6, 0, votes({{"devika", "confirmed"}})).quorumText,
              QStringLiteral("1 sur 3 a confirmé. Quorum : 2."));
    EXPECT_EQ(participantPortal(inLanguage("fr"), 6, 0, votes({{"devika", "confirmed"}, {"ngozi", "confirmed"}})).quorumText,
              QStringLiteral("2 sur 3 ont confirmé. Quorum : 2."));
    // Checks the closed-voting text in four languages. A text that begins with "demoDeathSequence"
    // would be a message key shown in place of its translation, and a text equal to a voter's
    // would mean that the missing vote made no difference.
    for (const char* lang : {"en", "fr", "es", "ar"}) {
        SCOPED_TRACE(lang);
        const ParticipantPortal closed = participantPortal(inLanguage(lang), 7, 0, {});
        EXPECT_FALSE(closed.responseText.startsWith(u"demoDeathSequence"));
        EXPECT_NE(closed.responseText, participantPortal(inLanguage(lang), 7, 1, votes({{"vikram", "confirmed"}})).responseText);
        EXPECT_EQ(closed.fullName, QStringLiteral("Devika Desai-Kingsley"));
    }
    // The label of an unknown value falls back to "Pending", which is why the "maybe" row of the
    // first table reads "You voted: Pending" although its buttons are gone.
    EXPECT_EQ(voteLabel(english(), QStringLiteral("anything")), QStringLiteral("Pending"));
}

// Runs stage, index and authorisation time through beneficiaryPortal. The letter and items replace
// the sealed card from stage 10, and the delivery chip joins at stage 11.
TEST(WalkthroughBeneficiaryWords, ByStageIndexAndAuthorisation)
{
    const struct {
        int stage;
        // An index outside the five is held at the nearer end: -1 gives Devika (0) and 7 gives
        // Nikhil (4). Wrapping round would give 4 and 2 instead, so these two rows tell the two
        // rules apart.
        int index;
        // The authorisation time in milliseconds since the epoch. 1'700'000'000'000 is 2023-11-14
        // 22:13:20 in UTC, and the chip is expected to read just that whatever the time zone of
        // the machine. Without a time the chip shows "...".
        std::optional<std::int64_t> at;
        const char* id;
        const char* sections;
        // Null in the rows whose sections have no chip. The chip's text is then left unchecked.
        const char* chip;
    } cases[] = {
        {10, -1, std::nullopt, "devika", "cycler letter items entries closing", nullptr},
        {10, 7, std::nullopt, "nikhil", "cycler letter items entries closing", nullptr},
        {9, 2, std::nullopt, "ngozi", "cycler sealed", nullptr},
        {1, 0, std::nullopt, "devika", "cycler sealed", nullptr},
        {11, 3, 1'700'000'000'000, "ishani", "cycler chip letter items entries closing",
         "Delivery complete: 2023-11-14 22:13:20"},
        {11, 3, std::nullopt, "ishani", "cycler chip letter items entries closing", "Delivery complete: ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << " " << c.index);
        // The last argument stays empty throughout the table, yet "entries" is expected among the
        // sections from stage 10 on. The section name marks a place and does not promise that a
        // card stands there.
        const BeneficiaryPortal p = beneficiaryPortal(english(), c.stage, c.index, c.at, {});
        EXPECT_EQ(p.beneficiaryId, QLatin1String(c.id));
        EXPECT_EQ(p.sections.join(u' '), QLatin1String(c.sections));
        if (c.chip) {
            EXPECT_EQ(p.chipText, QLatin1String(c.chip));
        }
    }
    const BeneficiaryPortal vikram = beneficiaryPortal(english(), 10, 1, std::nullopt, {});
    EXPECT_EQ(vikram.cyclerLabel, QStringLiteral("Beneficiary 2 of 5: Vikram Desai"));
    EXPECT_EQ(vikram.deliveredTo, QStringLiteral("Delivered to Vikram Desai, brother-in-law"));
    // The title of the sealed card is filled in at stage 10 as well, where "sealed" is not among
    // the sections. The texts are derived regardless of the section list, so a filled text does
    // not mean that it is shown.
    EXPECT_EQ(vikram.sealedTitle, QStringLiteral("Vikram Desai, the vault remains sealed"));
    // A time in Arabic keeps its order.
    EXPECT_TRUE(beneficiaryPortal(inLanguage("ar"), 11, 0, 1'700'000'000'000, {})
                    .chipText.contains(QStringLiteral("\u20662023-11-14 22:13:20\u2069")));
}

// Walks all five beneficiaries at stage 10 and checks which voice the letter takes: "your father"
// for indexes 3 and 4, "Samuel" for the other three.
TEST(WalkthroughBeneficiaryWords, TheLetterSpeaksToEachOne)
{
    const struct {
        int index;
        bool father;
        // The expected line on the estate's value, with an empty string for none. Of the five,
        // index 0 alone has one, and the view leaves the element out for an empty one, as the
        // window test checks for Vikram.
        const char* value;
    } cases[] = {
        {0, false, "Estimated value: approx 2.4 M USD"}, {1, false, ""}, {2, false, ""}, {3, true, ""}, {4, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const BeneficiaryPortal p = beneficiaryPortal(english(), 10, c.index, std::nullopt, {});
        EXPECT_EQ(p.child, c.father);
        // This check and the next form a pair: one opening has to be there and the other has to be
        // missing, so a letter that mixed the two voices could not pass.
        EXPECT_EQ(p.promise.startsWith(u"Years ago, your father entrusted us"), c.father);
        EXPECT_EQ(p.promise.startsWith(u"Years ago, Samuel entrusted us"), !c.father);
        EXPECT_EQ(p.leadIn, c.father ? QStringLiteral("What your father wished to leave for you, sealed for this moment:")
                                     : QStringLiteral("What Samuel wished to leave for you, sealed for this moment:"));
        EXPECT_EQ(p.estimatedValue, QString::fromUtf8(c.value));
    }
}

// Checks the ten known item keys and four unknown ones for their icon, title and excerpt, first in
// English and then for gaps in the other languages.
TEST(WalkthroughBeneficiaryWords, ItemsTheirIconsAndTexts)
{
    // The fonts go in before the glyph checks below, which expect each icon name to come out as a
    // single glyph rather than as spelled letters.
    installDesignFonts();
    const struct {
        const char* key;
        const char* icon;
        const char* title;
        // Whether the item has an excerpt to open. The wallet seed has none, because its panel
        // shows the recovery phrase instead. The unknown keys have none either.
        bool content;
    } cases[] = {
        {"devikaLetter", "favorite_border", "Letter from Samuel", true},
        {"devikaBtcSeed", "account_balance_wallet", "Bitcoin wallet recovery phrase", false},
        {"devikaInstructions", "description", "Instructions for the wallet", true},
        {"vikramBusinessDocs", "work_outline", "Business succession documents", true},
        {"vikramLetter", "favorite_border", "Letter from Samuel", true},
        {"vikramBuySellAgreement", "work_outline", "Buy sell agreement", true},
        {"ngoziPhotoAlbum", "image", "Photo album: 'Our years'", true},
        {"ngoziLetter", "favorite_border", "Letter from Samuel", true},
        {"ishaniLetterFromFather", "favorite_border", "Letter from your father", true},
        {"nikhilLetterFromFather", "favorite_border", "Letter from your father", true},
        // Keys the table does not hold: the kind from the key, in order.
        {"someBTCSEEDLetter", "account_balance_wallet", "someBTCSEEDLetter", false},
        {"BusinessLetter", "work_outline", "BusinessLetter", false},
        {"photoAlbumLetter", "image", "photoAlbumLetter", false},
        {"unknownThing", "description", "unknownThing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QLatin1String(c.key);
        // The first kind that matches decides, and upper or lower case does not matter.
        // "someBTCSEEDLetter" holds both a seed and a letter and gets the wallet. "BusinessLetter"
        // and "photoAlbumLetter" likewise take the business and photo icons, so the letter has to
        // be tried after these three. A key that matches nothing gets "description".
        EXPECT_EQ(iconForItemKey(key), QLatin1String(c.icon));
        EXPECT_EQ(test::iconGlyphs(iconForItemKey(key)), 1);
        const DeliveryItemTexts texts = deliveryItemTexts(english(), key);
        // For a key without texts the title is the key itself, so the card still has something to
        // show.
        EXPECT_EQ(texts.title, QString::fromUtf8(c.title));
        EXPECT_EQ(texts.content.has_value(), c.content);
        for (const char* lang : {"fr", "es", "ar"}) {
            const DeliveryItemTexts other = deliveryItemTexts(inLanguage(lang), key);
            EXPECT_FALSE(other.title.startsWith(u"demoDeathSequence")) << lang;
            // An excerpt must be there in either all four languages or none. Otherwise an item
            // could be opened in one language and turn out empty in another.
            EXPECT_EQ(other.content.has_value(), c.content) << lang;
        }
    }
    const DeliveryItemTexts unknown = deliveryItemTexts(english(), QStringLiteral("unknownThing"));
    EXPECT_TRUE(unknown.summary.isEmpty());
    EXPECT_TRUE(isWalletSeedItem(QStringLiteral("devikaBtcSeed")));
    EXPECT_FALSE(isWalletSeedItem(QStringLiteral("devikaLetter")));
    // Excerpts keep their dots.
    EXPECT_TRUE(deliveryItemTexts(english(), QStringLiteral("devikaLetter")).content->endsWith(u"in person..."));
    EXPECT_TRUE(deliveryItemTexts(english(), QStringLiteral("devikaInstructions")).content->contains(
        u"\n2. Choose 'Restore from seed'..."));
    for (const char* icon : {"lock", "visibility_off", "check_circle", "verified_user", "thumb_up", "thumb_down",
                             "schedule", "group", "format_quote", "download", "description"})
        EXPECT_EQ(test::iconGlyphs(QString::fromLatin1(icon)), 1) << icon;

    // Each beneficiary's items in their order, "Reveal" on the seed alone.
    const BeneficiaryPortal devika = beneficiaryPortal(english(), 10, 0, std::nullopt, {});
    // An ASSERT, because the lines below index into the list and would read past its end if it
    // were shorter.
    ASSERT_EQ(devika.items.size(), 3);
    EXPECT_EQ(devika.items[1].itemKey, QStringLiteral("devikaBtcSeed"));
    EXPECT_EQ(devika.items[1].actionLabel, QStringLiteral("Reveal"));
    EXPECT_TRUE(devika.items[1].walletSeed);
    EXPECT_EQ(devika.items[0].actionLabel, QStringLiteral("Open"));
}

namespace {

// OrderedJson keeps members in the order written. The test of the fields depends on that, since it
// expects them back in the same order and cut off after the eighth.
FreeJson object(const char* json) { return FreeJson(OrderedJson::parse(json)); }

} // namespace

TEST(WalkthroughBeneficiaryWords, AnEntrysFieldsCategoryAndIcon)
{
    // Fourteen members go in. The attachments, the key with a leading underscore, the empty string
    // and the null are dropped, which leaves ten. The first eight of those are kept, so f9 and f10
    // fall away. The limit counts after the dropping: counted before it, the list would already
    // end at "count".
    const QList<DeliveredField> fields = deliveredFields(object(R"({
        "assetCategory": "Crypto wallet", "attachments": [1], "_x": "hidden", "empty": "", "nothing": null,
        "f2": "two", "URLValue": "https://example.com", "count": 3, "flag": true, "nested": {"a": [1, 2]},
        "f7": "seven", "f8": "eight", "f9": "nine", "f10": "ten"})"));
    QStringList shown;
    for (const DeliveredField& f : fields)
        shown << f.key + u'=' + f.value;
    // Values that are not strings appear as JSON text: 3, true, and the nested object in compact
    // form without spaces.
    EXPECT_EQ(shown, (QStringList{"assetCategory=Crypto wallet", "f2=two", "URLValue=https://example.com", "count=3",
                                  "flag=true", "nested={\"a\":[1,2]}", "f7=seven", "f8=eight"}));
    EXPECT_EQ(fields[0].label.toUpper(), QStringLiteral("ASSET CATEGORY"));
    // A space goes before each capital, the first letter included, so "URLValue" gains a leading
    // space and has its letters spread out. A key that begins in lower case gets no such space:
    // its first letter is raised and "assetCategory" becomes "Asset Category".
    EXPECT_EQ(fields[2].label, QStringLiteral(" U R L Value"));
    // An empty key has no first letter to raise and has to come back empty.
    EXPECT_EQ(humanizeEntryKey(QString()), QString());
    // Raising the first letter has to work beyond ASCII, here from é to É.
    EXPECT_EQ(humanizeEntryKey(QStringLiteral("éclairDate")), QStringLiteral("Éclair Date"));

    // The category is assetCategory if it has a value, otherwise documentType, otherwise empty. A
    // null counts as no value, which is why the second row falls through to "Deed". The icon is
    // then chosen from the category's words without regard to case, so "Hardware WALLET" gets the
    // wallet too.
    const struct {
        const char* data;
        const char* category;
        const char* icon;
    } cases[] = {
        {R"({})", "", "description"},
        {R"({"assetCategory": null, "documentType": "Deed"})", "Deed", "description"},
        {R"({"assetCategory": "Crypto wallet", "documentType": "Deed"})", "Crypto wallet", "account_balance_wallet"},
        {R"({"documentType": "Business shares"})", "Business shares", "work_outline"},
        {R"({"assetCategory": "Hardware WALLET"})", "Hardware WALLET", "account_balance_wallet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const QString category = entryCategory(object(c.data));
        EXPECT_EQ(category, QLatin1String(c.category));
        EXPECT_EQ(entryCategoryIcon(category), QLatin1String(c.icon));
    }
}

namespace {

// A vault entry in the JSON shape that the store's document uses and that DemoVaultEntry::fromJson
// reads. The parameters are what the portal tests vary. Owner, section and times are the same for
// each entry, so nothing may depend on telling entries apart by them.
QJsonObject entry(const QString& id, const QString& title, const QStringList& assigned, const QJsonObject& data)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("owner_id"), QStringLiteral("demo-user")},
            {QStringLiteral("vault_type"), QStringLiteral("personal")},
            {QStringLiteral("section_id"), QStringLiteral("legal")},
            {QStringLiteral("title"), title},
            {QStringLiteral("data"), data},
            {QStringLiteral("assigned_recipient_ids"), QJsonArray::fromStringList(assigned)},
            {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00.000Z")},
            {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00.000Z")}};
}

// The deed fixture: one entry for Devika (a title with markup, a value to
// keep out of the walkthrough's record) and one for Vikram.
QString surfaceText(const QJsonArray& entries)
{
    // The entries sit in an array under "state", with the version beside it. An empty array still
    // makes a complete document, which differs from a Portal given no surface at all: there the
    // key is not stored.
    const QJsonObject document{{QStringLiteral("state"), QJsonObject{{QStringLiteral("vaultEntries"), entries}}},
                               {QStringLiteral("version"), 10}};
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

// The deed has three data members but shows two fields when opened, because its empty attachments
// are left out. The second entry belongs to Vikram, so it serves on its own as a store that holds
// nothing for Devika.
const QJsonArray deedEntries{
    entry(QStringLiteral("e-deeds"), QStringLiteral("<b>Deeds</b>"), {QStringLiteral("devika")},
          {{QStringLiteral("documentType"), QStringLiteral("Property deed")},
           {QStringLiteral("parcelNumber"), QStringLiteral("PARCEL-4471")},
           {QStringLiteral("attachments"), QJsonArray{}}}),
    entry(QStringLiteral("e-shares"), QStringLiteral("Brenwick shares"), {QStringLiteral("vikram")},
          {{QStringLiteral("assetCategory"), QStringLiteral("Business shares")}}),
};

// Seals with a MemorySealer made for this one call, under the preference key that the text will be
// stored at. The scope opens it later through another sealer, as the gated test does with the
// MemorySealer inside its gate, so opening cannot depend on state kept in this instance. The
// coroutine is run to its end here because the value is needed before the scope exists.
QString sealed(const QString& text)
{
    return test::await(sealValue(std::make_shared<MemorySealer>(), customerSurfaceKey, text));
}

// A walkthrough record at the given stage and role, with defaults for everything else. The role
// has to be a name that demoDeathRoleNamed knows, since its result is dereferenced at once.
QString stored(int stage, const char* role)
{
    DemoDeathState state;
    state.stage = stage;
    state.activeRole = *demoDeathRoleNamed(QString::fromLatin1(role));
    return QString::fromStdString(demoDeathDocument(state));
}

// The memory sealer, holding every opening until released, as a device key
// that answers late would.
class GatedSealer final : public ValueSealer {
public:
    // Answers as the inner sealer does, so code that asks for the kind sees a MemorySealer and not
    // the gate.
    QString kind() const override { return m_inner.kind(); }
    QCoro::Task<QByteArray> seal(QByteArray aad, QByteArray plaintext) override
    {
        // Sealing passes straight through; the gate holds back openings alone.
        co_return co_await m_inner.seal(std::move(aad), std::move(plaintext));
    }
    // Both arguments are taken by value, so the coroutine owns them while it waits. References
    // could outlive what the caller passed by the time the gate opens.
    QCoro::Task<QByteArray> open(QByteArray aad, QByteArray sealedBytes) override
    {
        // Looks at the flag about once a millisecond and gives the event loop back in between, so
        // the window goes on drawing while the opening is held. A test that never calls release
        // leaves the opening waiting, and the wait reads members of this object, so the sealer has
        // to live as long as it does.
        while (!m_released)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return co_await m_inner.open(std::move(aad), std::move(sealedBytes));
    }
    // Lets the held openings go on at their next look at the flag. Nothing closes the gate again,
    // so later openings pass without a wait.
    void release() { m_released = true; }

private:
    MemorySealer m_inner;
    bool m_released = false;
};

// The root view in explore mode with the customer-surface document given,
// past the host's first-frame reset.
struct Portal {
    explicit Portal(const QString& locale = QStringLiteral("en"), std::optional<QString> surface = std::nullopt,
                    QSize size = {1800, 1000}, bool dark = true, std::shared_ptr<ValueSealer> sealer = nullptr)
        : t(values(locale, surface, dark),
            [sealer](AppScopeOptions& o) {
                // Motion is reduced here for the scope and again below as a property of the
                // window, so that the tests do not have to wait for transitions to run out.
                o.reduceMotion = true;
                // Without a sealer of its own the test keeps the one that TestScope sets up.
                if (sealer)
                    o.deviceSealer = sealer;
            }),
          probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        // The checks in this constructor are EXPECT and not ASSERT, because a fatal assertion
        // returns from its function and GoogleTest does not allow that in a constructor. A failed
        // step is recorded and the remaining ones still run.
        EXPECT_TRUE(probe.idle());
        // Connected before the route is opened, so the first publication is not missed. The lambda
        // keeps a pointer to this Portal, so the object has to stay where it was built.
        QObject::connect(&demo(), &DemoDeathController::published, [this] { ++publishes; });
        t.scope->router().go(QLatin1Char('/') + locale + QStringLiteral("/legacy-preview"));
        // Waits for the first publication after the route opens, which comes with the host's
        // reset. A role or stage set earlier would be overwritten by that reset: the stored record
        // says stage 7, yet explore mode begins at stage 1.
        EXPECT_TRUE(probe.waitFor([&] { return publishes > 0; }));
        EXPECT_TRUE(probe.idle());
        probe.click(QStringLiteral("splashExplore"));
        EXPECT_TRUE(probe.waitShown(QStringLiteral("demoControlPanel")));
        // Counting starts afresh here, so a test sees the publications its own steps cause and not
        // those of the start.
        publishes = 0;
    }
    // Static because it runs while t is being initialised, before the Portal has any finished
    // member to work with.
    static QHash<QString, PreferenceStore::Value> values(const QString& locale, const std::optional<QString>& surface,
                                                         bool dark)
    {
        QHash<QString, PreferenceStore::Value> v{
            {PrefKeys::locale, locale},
            {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")},
            {demoDeathStateKey, stored(7, "lawyer")}};
        // The surface document is stored sealed under its own key, and is left out altogether when
        // no text is given.
        if (surface)
            v.insert(customerSurfaceKey, sealed(*surface));
        return v;
    }
    DemoDeathController& demo() { return t.scope->feature<DeathSequenceScope>().demoDeath(); }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    QQuickItem* visible(const QString& name) const { return test::visibleByName(probe.window()->contentItem(), name); }
    QQuickItem* portal() const { return visible(QStringLiteral("shellPortal")); }
    // Looks inside the shell's portal alone, so an item of the same name elsewhere in the window
    // does not count. The answer is also null while no portal is shown. A test that expects null
    // should therefore wait first for something the portal does show.
    QQuickItem* inPortal(const QString& name) const { return portal() ? test::visibleByName(portal(), name) : nullptr; }
    // For names that repeat from card to card, such as beneficiaryItemAction: the outer name picks
    // the card, the inner one the part of it.
    QQuickItem* within(const QString& outer, const QString& name) const
    {
        QQuickItem* o = visible(outer);
        return o ? test::visibleByName(o, name) : nullptr;
    }
    QString textIn(const QString& outer, const QString& name) const
    {
        QQuickItem* item = within(outer, name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // Brings the item into view, waits for the scrolling to end, clicks, and waits again. Clicking
    // before the first wait could hit the place where the item used to be. The assertions leave
    // this function alone and not the calling test, which carries on after a failure here.
    void tap(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        probe.reveal(item);
        ASSERT_TRUE(probe.idle());
        probe.click(item);
        settle();
    }
    // Searches the whole window, so it reaches the control panel's buttons as well as the
    // portal's.
    void tap(const QString& name) { tap(visible(name)); }
    void tapIn(const QString& outer, const QString& name) { tap(within(outer, name)); }
    void settle() { EXPECT_TRUE(probe.idle()); }
    void role(const char* name)
    {
        // setRoleNamed reports whether it took the name, so a misspelt role fails here and not
        // later as a card that never appears.
        ASSERT_TRUE(demo().setRoleNamed(QString::fromLatin1(name)));
        settle();
    }
    // The item's upper edge in the portal's coordinates, which makes two items comparable. A
    // missing item gives -1 and would pass as lying above everything, so make sure that an item is
    // shown before comparing it.
    qreal top(const QString& name) const
    {
        QQuickItem* item = visible(name);
        return item ? item->mapToItem(portal(), QPointF(0, 0)).y() : -1;
    }
    // The text as stored, still sealed. Comparing it before and after shows whether the document
    // was written again.
    QString storedSurface() const { return t.scope->preferences().getString(customerSurfaceKey).value_or(QString()); }
    QString storedWalkthrough() const { return t.scope->preferences().getString(demoDeathStateKey).value_or(QString()); }

    // The scope is declared before the probe because the probe is built on it. Members are
    // destroyed in reverse, so the window goes before the scope it draws from.
    TestScope t;
    QuickProbe probe;
    int publishes = 0;
};

} // namespace

TEST(WalkthroughParticipant, AVoteTakesTheButtonsAwayAndCyclingBringsThemBack)
{
    Portal p;
    p.role("participants");
    p.demo().setStage(6);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("participantResponseCard")));
    ASSERT_NE(p.inPortal(QStringLiteral("participantVoteButtons")), nullptr);
    EXPECT_EQ(p.inPortal(QStringLiteral("participantVotePill")), nullptr);

    p.tap(QStringLiteral("participantNeedTime"));
    // Nobody has used the cycler yet, so the vote goes to the participant shown at the start,
    // Devika at index 0.
    EXPECT_EQ(p.demo().voteOf(QStringLiteral("devika")), QStringLiteral("needsTime"));
    EXPECT_EQ(p.inPortal(QStringLiteral("participantVoteButtons")), nullptr);
    QQuickItem* pill = p.inPortal(QStringLiteral("participantVotePill"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->property("tone").toString(), QStringLiteral("amber"));
    QQuickItem* pillText = test::visibleByName(pill, QStringLiteral("participantVotePillText"));
    EXPECT_EQ(pillText->property("text").toString(), QStringLiteral("You voted: Needs more time"));
    EXPECT_EQ(pillText->property("color").value<QColor>(), DsTones::amberLight());

    // Vikram has not voted: his buttons; confirming him and Devika's vote
    // stays as it was.
    p.tapIn(QStringLiteral("participantCycler"), QStringLiteral("dsCyclerNext"));
    EXPECT_EQ(p.demo().activeParticipantIdx(), 1);
    ASSERT_NE(p.inPortal(QStringLiteral("participantVoteButtons")), nullptr);
    p.tap(QStringLiteral("participantConfirm"));
    EXPECT_EQ(p.demo().voteOf(QStringLiteral("vikram")), QStringLiteral("confirmed"));
    EXPECT_EQ(p.demo().voteOf(QStringLiteral("devika")), QStringLiteral("needsTime"));

    // "View certificate" answers and changes nothing.
    const int before = p.publishes;
    p.tap(QStringLiteral("participantViewCertificate"));
    // The tap has already waited for the window to go idle, so a publication caused by the click
    // would have been counted by now.
    EXPECT_EQ(p.publishes, before);
}

TEST(WalkthroughParticipant, NewcomersRoundTurnsTheQuorumGreen)
{
    Portal p;
    // "Next" to stage 6 and the participants from the panel's own controls.
    for (int i = 1; i < 6; ++i)
        p.tap(QStringLiteral("demoPanelNext"));
    // Explore mode starts at stage 1, and the loop taps "Next" for i from 1 to 5: five taps, 1 + 5
    // = 6.
    EXPECT_EQ(p.demo().stage(), 6);
    p.role("participants");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("participantQuorumCard")));
    EXPECT_FALSE(p.visible(QStringLiteral("participantQuorumCard"))->property("reached").toBool());
    // Two confirmations and a dispute: the quorum of two is met without the third participant's
    // agreement.
    const struct {
        int index;
        const char* button;
    } rounds[] = {{0, "participantConfirm"}, {1, "participantConfirm"}, {2, "participantDispute"}};
    for (const auto& r : rounds) {
        // The dot comes first, because the vote buttons act on the participant being shown. By the
        // third round the earlier votes have hidden the buttons for indexes 0 and 1, so without
        // the dots there would be nothing to tap.
        p.tap(QStringLiteral("dsCyclerDot_%1").arg(r.index));
        p.tap(QString::fromLatin1(r.button));
    }
    EXPECT_EQ(p.demo().confirmedVotes(), 2);
    EXPECT_TRUE(p.visible(QStringLiteral("participantQuorumCard"))->property("reached").toBool());
    EXPECT_EQ(p.probe.text(QStringLiteral("participantQuorumText")), QStringLiteral("2 of 3 confirmed. Quorum 2."));
    // The pill speaks for the participant shown last, Ngozi, although the quorum beside it is
    // green.
    EXPECT_EQ(p.probe.text(QStringLiteral("participantVotePillText")), QStringLiteral("You voted: Disputed"));

    // From stage 7, the recap: each row's pill in capitals.
    p.demo().setStage(7);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("participantRecapCard")));
    // Searched within Ngozi's row, since each recap row has a label of this name. The derived
    // label is "Disputed", and the view puts it in capitals.
    EXPECT_EQ(p.textIn(QStringLiteral("participantRecap_ngozi"), QStringLiteral("participantRecapLabel")),
              QStringLiteral("DISPUTED"));
}

// Jumps straight to stage 7 without a vote, which turns an unanswered request into a closed one:
// no buttons, and both the response text and the line beneath say so.
TEST(WalkthroughParticipant, ClosedVotingWithoutAVote)
{
    Portal p;
    p.role("participants");
    p.demo().setStage(7);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("participantRecapCard")));
    EXPECT_EQ(p.inPortal(QStringLiteral("participantVoteButtons")), nullptr);
    EXPECT_EQ(p.probe.text(QStringLiteral("participantResponseText")),
              QStringLiteral("Voting has closed. No response was recorded for this participant."));
    EXPECT_EQ(p.probe.text(QStringLiteral("participantNoResponseText")),
              QStringLiteral("No response recorded for this participant."));
    EXPECT_EQ(p.textIn(QStringLiteral("participantRecap_devika"), QStringLiteral("participantRecapLabel")),
              QStringLiteral("PENDING"));
    // Stage 4: the waiting card alone.
    p.demo().setStage(4);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("participantWaitingCard")));
    EXPECT_EQ(p.inPortal(QStringLiteral("participantRequestCard")), nullptr);
}

TEST(WalkthroughParticipant, ArabicSignatureAndMirror)
{
    Portal p(QStringLiteral("ar"));
    p.role("participants");
    p.demo().setStage(6);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("participantStatementBy")));
    const QString by = p.probe.text(QStringLiteral("participantStatementBy"));
    EXPECT_TRUE(by.contains(QStringLiteral("Lucas Ortega،"))) << by.toStdString();
    // The eyebrow's row starts at the right edge of its card.
    QQuickItem* card = p.visible(QStringLiteral("participantResponseCard"));
    QQuickItem* eyebrow = p.visible(QStringLiteral("participantResponseEyebrow"));
    // The eyebrow's rectangle is mapped into the card's coordinates, so the check does not depend
    // on where the card lies in the window or how far the portal is scrolled.
    const QRectF inCard = eyebrow->mapRectToItem(card, QRectF(0, 0, eyebrow->width(), eyebrow->height()));
    // The right edge has to lie 20 in from the card's right edge, with 1 allowed for rounding.
    EXPECT_NEAR(inCard.right(), card->width() - 20, 1);
}

TEST(WalkthroughBeneficiary, RevealOpenAndTheStoreLeftAsItWas)
{
    Portal p(QStringLiteral("en"), surfaceText(deedEntries));
    const QString surfaceBefore = p.storedSurface();
    // Makes the comparison at the end mean something: two empty strings would be equal as well.
    ASSERT_FALSE(surfaceBefore.isEmpty());
    p.role("beneficiaries");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("beneficiarySealedCard")));
    p.demo().setStage(10);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("beneficiaryLetterCard")));
    EXPECT_EQ(p.inPortal(QStringLiteral("beneficiaryDeliveryChip")), nullptr);
    EXPECT_EQ(p.probe.text(QStringLiteral("beneficiaryEstimatedValueText")),
              QStringLiteral("Estimated value: approx 2.4 M USD"));

    // The seed: "Reveal" opens the phrase, "Hide" closes it.
    const QString seed = QStringLiteral("beneficiaryItem_devikaBtcSeed");
    EXPECT_EQ(p.textIn(seed, QStringLiteral("beneficiaryItemAction")), QStringLiteral("Reveal"));
    // Checked before the tap, so the phrase is known to be absent until "Reveal" is pressed and
    // not merely present after it.
    EXPECT_EQ(p.within(seed, QStringLiteral("beneficiaryRecoveryPhrase")), nullptr);
    p.tapIn(seed, QStringLiteral("beneficiaryItemAction"));
    QQuickItem* phrase = p.within(seed, QStringLiteral("beneficiaryRecoveryPhrase"));
    ASSERT_NE(phrase, nullptr);
    EXPECT_EQ(phrase->property("text").toString(), demoRecoveryPhrase());
    EXPECT_EQ(phrase->property("font").value<QFont>().family(), QStringLiteral("monospace"));
    EXPECT_EQ(p.textIn(seed, QStringLiteral("beneficiaryItemAction")), QStringLiteral("Hide"));
    p.tapIn(seed, QStringLiteral("beneficiaryItemAction"));
    EXPECT_EQ(p.within(seed, QStringLiteral("beneficiaryItemPanel")), nullptr);

    // The letter: "Open" shows its excerpt; the same button closes it.
    const QString letter = QStringLiteral("beneficiaryItem_devikaLetter");
    p.tapIn(letter, QStringLiteral("beneficiaryItemAction"));
    EXPECT_TRUE(p.textIn(letter, QStringLiteral("beneficiaryItemContent")).startsWith(u"My dearest Devika"));
    p.tapIn(letter, QStringLiteral("beneficiaryItemAction"));
    EXPECT_EQ(p.within(letter, QStringLiteral("beneficiaryItemPanel")), nullptr);

    // Her entry after her items and before the closing card, its title as
    // written; Vikram's is not hers.
    const QString deeds = QStringLiteral("beneficiaryEntry_e-deeds");
    // Has to hold before the positions are compared, since a missing card's top is -1 and would
    // pass the check against the closing card.
    ASSERT_NE(p.visible(deeds), nullptr);
    EXPECT_EQ(p.inPortal(QStringLiteral("beneficiaryEntry_e-shares")), nullptr);
    EXPECT_GT(p.top(deeds), p.top(QStringLiteral("beneficiaryItem_devikaInstructions")));
    EXPECT_LT(p.top(deeds), p.top(QStringLiteral("beneficiaryClosingCard")));
    QQuickItem* title = p.within(deeds, QStringLiteral("beneficiaryEntryTitle"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("<b>Deeds</b>"));
    // Qt Quick's Text guesses the format by default and would take <b> for markup. Plain text has
    // to be set for a title from the store to appear letter for letter.
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(p.textIn(deeds, QStringLiteral("beneficiaryEntryCategory")), QStringLiteral("Property deed"));
    p.tapIn(deeds, QStringLiteral("beneficiaryEntryAction"));
    // Two fields, the document type and the parcel number: the third member of the deed's data is
    // the empty attachments list.
    EXPECT_EQ(test::visibleAllByName(p.visible(deeds), QStringLiteral("beneficiaryEntryField")).size(), 2);
    EXPECT_EQ(p.textIn(deeds, QStringLiteral("beneficiaryEntryFieldLabel")), QStringLiteral("DOCUMENT TYPE"));

    // A change between 10 and 11 keeps an open card open; the chip shows
    // "..." without an authorisation.
    p.demo().setStage(11);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("beneficiaryDeliveryChip")));
    // The stage was set directly, so nobody has authorised the delivery and there is no time to
    // show.
    EXPECT_EQ(p.probe.text(QStringLiteral("beneficiaryDeliveryChipText")), QStringLiteral("Delivery complete: ..."));
    EXPECT_NE(p.within(deeds, QStringLiteral("beneficiaryEntryPanel")), nullptr);

    // Vikram: his entry, closed, and no estimated value.
    p.tapIn(QStringLiteral("beneficiaryCycler"), QStringLiteral("dsCyclerNext"));
    EXPECT_EQ(p.demo().activeBeneficiaryIdx(), 1);
    ASSERT_NE(p.visible(QStringLiteral("beneficiaryEntry_e-shares")), nullptr);
    EXPECT_EQ(p.inPortal(QStringLiteral("beneficiaryEntryPanel")), nullptr);
    EXPECT_EQ(p.inPortal(QStringLiteral("beneficiaryEstimatedValue")), nullptr);
    // Every card is made closed for another beneficiary.
    p.tapIn(QStringLiteral("beneficiaryItem_vikramLetter"), QStringLiteral("beneficiaryItemAction"));
    // Going back to Devika after opening Vikram's letter finds her items closed too: what was open
    // does not travel with the cycler.
    p.tapIn(QStringLiteral("beneficiaryCycler"), QStringLiteral("dsCyclerPrevious"));
    EXPECT_EQ(p.inPortal(QStringLiteral("beneficiaryItemPanel")), nullptr);

    // Nothing was written to the store, and the walkthrough's record holds
    // none of its titles or values.
    test::await(p.t.scope->preferences().flush());
    // The flush just before lets any pending write land first, so a change to the document could
    // not slip past this comparison.
    EXPECT_EQ(p.storedSurface(), surfaceBefore);
    const QString record = p.storedWalkthrough();
    // An empty record would pass all the checks below without having been written.
    ASSERT_FALSE(record.isEmpty());
    for (const char* secret : {"Deeds", "PARCEL-4471", "Property deed", "Brenwick", "e-deeds"})
        EXPECT_FALSE(record.contains(QLatin1String(secret))) << secret;
}

// The store holds one entry, Vikram's, while Devika is shown, so her list of entries is empty
// although the store is not.
TEST(WalkthroughBeneficiary, WithoutAnEntryTheClosingCardFollowsTheItems)
{
    Portal p(QStringLiteral("en"), surfaceText({deedEntries[1]}));
    p.role("beneficiaries");
    p.demo().setStage(10);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("beneficiaryClosingCard")));
    EXPECT_EQ(p.inPortal(QStringLiteral("beneficiaryEntryTitle")), nullptr);
    p.settle();
    QQuickItem* last = p.visible(QStringLiteral("beneficiaryItem_devikaInstructions"));
    ASSERT_NE(last, nullptr);
    // The top of Devika's last item plus its height is where the closing card may begin. Allowing
    // it 32 at most means that an empty entries section must not leave a gap of its own.
    const qreal itemsEnd = p.top(QStringLiteral("beneficiaryItem_devikaInstructions")) + last->height();
    EXPECT_GE(p.top(QStringLiteral("beneficiaryClosingCard")), itemsEnd);
    EXPECT_LE(p.top(QStringLiteral("beneficiaryClosingCard")), itemsEnd + 32);
}

TEST(WalkthroughBeneficiary, EntriesFollowTheStoreWhileShown)
{
    Portal p(QStringLiteral("en"), surfaceText({}));
    p.role("beneficiaries");
    p.demo().setStage(10);
    // Index 3 is Ishani, the recipient of the entry added below.
    p.demo().setActiveBeneficiary(3);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("beneficiaryClosingCard")));
    EXPECT_EQ(p.inPortal(QStringLiteral("beneficiaryEntryTitle")), nullptr);
    // Takes the fixture through JSON text, so the entry is read by the store's own parser instead
    // of being filled in member by member.
    DemoVaultEntry added = DemoVaultEntry::fromJson(OrderedJson::parse(
        QJsonDocument(entry(QStringLiteral("e-late"), QStringLiteral("Piano"), {QStringLiteral("ishani")}, {}))
            .toJson()
            .toStdString()));
    p.surface().addVaultEntries({added});
    // Neither stage, role nor beneficiary has changed since the entry was added, so the portal has
    // to pick it up from the store itself.
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("beneficiaryEntryTitle")));
    EXPECT_EQ(p.probe.text(QStringLiteral("beneficiaryEntryTitle")), QStringLiteral("Piano"));
    EXPECT_NE(p.visible(QStringLiteral("beneficiaryLetterCard")), nullptr);
}

TEST(WalkthroughBeneficiary, AStoreThatOpensLaterShowsItsEntriesThen)
{
    // Shared between the test and the scope: the scope opens its document through it while the
    // test keeps a handle to release it.
    auto sealer = std::make_shared<GatedSealer>();
    Portal p(QStringLiteral("en"), surfaceText(deedEntries), {1800, 1000}, true, sealer);
    p.role("beneficiaries");
    p.demo().setStage(10);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("beneficiaryClosingCard")));
    // Until its document is open the store takes no changes, and the portal shows the letter and
    // items without entries.
    EXPECT_TRUE(p.surface().isReadOnly());
    EXPECT_EQ(p.inPortal(QStringLiteral("beneficiaryEntryTitle")), nullptr);
    sealer->release();
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("beneficiaryEntry_e-deeds")));
    EXPECT_NE(p.visible(QStringLiteral("beneficiaryLetterCard")), nullptr);
}

// Pictures for a look, in build/shots/walkthrough/.
TEST(WalkthroughPeoplePictures, ParticipantsAndBeneficiaries)
{
    // The directory comes from the build as a macro and is created if it is missing.
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    QDir().mkpath(dir);
    // Two languages, two themes and two widths make eight portals, each with eight pictures. A new
    // Portal is built for each combination, so votes and open cards do not carry over from the one
    // before. No picture is compared with another: the test fails if a step or a save does.
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")})
        for (const bool dark : {true, false})
            for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
                Portal p(locale, surfaceText(deedEntries), size, dark);
                // Added to the picture's name, which gives for example
                // participant_stage4_en_dark_1280.png. Each combination has its own tail, so no
                // picture overwrites another.
                const QString tail = QStringLiteral("%1_%2_%3.png")
                                         .arg(locale, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(size.width());
                const auto shot = [&](const QString& name) {
                    // Waits for the window first, so that the picture does not catch a layout half
                    // done.
                    p.settle();
                    EXPECT_TRUE(p.probe.grab().save(dir + u'/' + name + u'_' + tail));
                };
                p.tap(QStringLiteral("demoPanelHeader"));
                p.role("participants");
                p.demo().setStage(4);
                shot(QStringLiteral("participant_stage4"));
                p.demo().setStage(6);
                // Vikram votes through the controller while Devika stays on show, so the picture
                // has one confirmation in the quorum and her buttons still up.
                p.demo().vote(QStringLiteral("vikram"), QStringLiteral("confirmed"));
                shot(QStringLiteral("participant_stage6"));
                p.tap(QStringLiteral("participantNeedTime"));
                shot(QStringLiteral("participant_stage6_voted"));
                p.demo().setStage(7);
                p.probe.reveal(p.visible(QStringLiteral("participantRecapCard")));
                shot(QStringLiteral("participant_stage7"));

                p.role("beneficiaries");
                p.demo().setStage(9);
                shot(QStringLiteral("beneficiary_stage9"));
                p.demo().setStage(10);
                // The item cards appear with stage 10, and tapIn looks its card up at once, so the
                // window has to settle before the tap.
                p.settle();
                p.tapIn(QStringLiteral("beneficiaryItem_devikaBtcSeed"), QStringLiteral("beneficiaryItemAction"));
                p.tapIn(QStringLiteral("beneficiaryEntry_e-deeds"), QStringLiteral("beneficiaryEntryAction"));
                // Opening the deed further down may have scrolled the seed away, so it is brought
                // back into view before its picture is taken.
                p.probe.reveal(p.visible(QStringLiteral("beneficiaryItem_devikaBtcSeed")));
                shot(QStringLiteral("beneficiary_stage10_seed"));
                p.probe.reveal(p.visible(QStringLiteral("beneficiaryEntry_e-deeds")));
                shot(QStringLiteral("beneficiary_stage10_entry"));
                p.demo().setStage(11);
                p.demo().setActiveBeneficiary(3);
                p.settle();
                p.probe.reveal(p.visible(QStringLiteral("beneficiaryCycler")));
                shot(QStringLiteral("beneficiary_stage11_ishani"));
            }
}
