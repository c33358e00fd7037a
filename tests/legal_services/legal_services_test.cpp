// The legal services page over stored readiness with the vault locked: the
// page model's rules, then the page in the root view: the score, its colour
// and the status line for each stored set, the status lines in French and
// Arabic, the groups in order, every text plain, the rows and the finder
// reached from the keyboard, and Arabic mirrored.
#include "design/tav_palette.h"
#include "features/legal/data/legal_readiness.h"
#include "features/legal/legal_services_model.h"
#include "l10n/app_localizations.h"
#include "platform/preference_store.h"
#include "support/keyboard_page.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace tav;
using Tone = LegalServicesModel::ScoreTone;
using Status = LegalServicesModel::Status;

namespace {

// The preference key that holds the documented items as one JSON object. Both the rules tests and
// the page tests put their stored text under it.
const QString kKey = QString::fromLatin1(kLegalReadinessKey);
// Seven of the eight items. 7 / 8 is 87.5 percent, shown as 88, so this set also checks that a
// half rounds up.
const char* const kAllButBusiness =
    R"({"will":true,"poa":true,"healthcare":true,"trust":true,"beneficiary":true,"insurance":true,"digital_access":true})";
// The four critical items and nothing else. That is 4 of 8, or 50, the lowest Fair score, and
// since no key item is missing the status moves on to ItemsToReview.
const char* const kCritical = R"({"will":true,"poa":true,"healthcare":true,"beneficiary":true})";
// All eight items, the one set here that gives AllInPlace and leaves nothing to count.
const char* const kAll =
    R"({"will":true,"poa":true,"healthcare":true,"trust":true,"beneficiary":true,"insurance":true,"digital_access":true,"business_succession":true})";

// Reads "text" as a property by name, so it serves any item type that has one. The order of the
// items is kept, which the comparisons with ordered lists rely on.
QStringList textsOf(const QList<QQuickItem*>& items)
{
    QStringList out;
    for (QQuickItem* item : items)
        out.append(item->property("text").toString());
    return out;
}

// Every text item under root, shown or not.
QList<QQuickItem*> textItems(QQuickItem* root)
{
    QList<QQuickItem*> out;
    // The check by class name needs no private Qt header and also matches types derived from Text.
    if (root->inherits("QQuickText"))
        out.append(root);
    // childItems() follows the visual tree, not QObject ownership, so rows made by a Repeater are
    // found as well. The result is depth first, parents before children.
    for (QQuickItem* child : root->childItems())
        out.append(textItems(child));
    return out;
}

} // namespace

// Checks the bounds of the tones first, then runs stored text through the store, the readiness and
// the model, as the page does, but without a window.
TEST(LegalServicesRules, ToneStatusAndRowsFollowTheSet)
{
    // 50 and 80 are each the first score of their band, so both sides of each bound are tried.
    EXPECT_EQ(LegalServicesModel::toneOf(49), Tone::Poor);
    EXPECT_EQ(LegalServicesModel::toneOf(50), Tone::Fair);
    EXPECT_EQ(LegalServicesModel::toneOf(79), Tone::Fair);
    EXPECT_EQ(LegalServicesModel::toneOf(80), Tone::Good);

    // The score is the percentage of eight items, with halves rounded up: three items give 37.5,
    // so 38. The count is of missing critical items while there are any, otherwise of all missing
    // items. With will, poa and trust stored, healthcare and beneficiary are the critical ones
    // left, so 2, although five items are missing in all.
    const struct {
        const char* stored;
        int score;
        Tone tone;
        Status status;
        int count;
    } cases[] = {
        {nullptr, 0, Tone::Poor, Status::KeyItemsMissing, 4},
        {"not json {", 0, Tone::Poor, Status::KeyItemsMissing, 4},
        {R"({"trust":true,"insurance":true})", 25, Tone::Poor, Status::KeyItemsMissing, 4},
        {R"({"will":true,"poa":true,"trust":true})", 38, Tone::Poor, Status::KeyItemsMissing, 2},
        {kCritical, 50, Tone::Fair, Status::ItemsToReview, 4},
        {kAllButBusiness, 88, Tone::Good, Status::ItemsToReview, 1},
        {kAll, 100, Tone::Good, Status::AllInPlace, 0},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(nothing stored)");
        QHash<QString, PreferenceStore::Value> values;
        // A null case leaves the key out altogether, which is a different path from a key holding
        // text that does not parse. Both must end as an empty set.
        if (c.stored)
            values.insert(kKey, QString::fromUtf8(c.stored));
        // Each case gets its own store, so no item documented in one case can raise the score of
        // the next.
        auto store = PreferenceStore::fromValues(dir.filePath(QStringLiteral("p.json")), values);
        // The readiness is declared before the model attached to it, so the model is destroyed
        // first and never outlives what it follows.
        LegalReadiness readiness(*store);
        LegalServicesModel model;
        model.attach(readiness);
        EXPECT_EQ(model.score(), c.score);
        EXPECT_EQ(model.scoreTone(), c.tone);
        EXPECT_EQ(model.status(), c.status);
        EXPECT_EQ(model.statusCount(), c.count);
        // This holds for the malformed text too: stored text that does not parse counts as nothing
        // documented, not as a failed read of the vault.
        EXPECT_FALSE(model.readFailed());

        // Every item once, documented exactly when in the set.
        const auto rows = model.rows()->rows<LegalReadinessRow>();
        EXPECT_EQ(rows.size(), 8);
        // The rows are compared with the readiness state rather than with the case table, so the
        // model and its source must agree item by item.
        for (const LegalReadinessRow& row : rows)
            EXPECT_EQ(row.documented, readiness.state().documented().contains(row.itemId)) << row.itemId.toStdString();
    }
}

// rowsOf() builds the rows from a state alone, so no store or attached model is needed. The set
// holds "trust" because it is the second row of its group, where the grouping and the documented
// mark can be told apart.
TEST(LegalServicesRules, GroupsInTableOrderWithTextsInEveryLanguage)
{
    const QList<LegalReadinessRow> rows = LegalServicesModel::rowsOf(LegalReadinessState({QStringLiteral("trust")}));
    QStringList headings, ids;
    for (const LegalReadinessRow& row : rows) {
        // Only the first row of a group carries the mark, so eight rows yield six headings. A
        // group split in two would show up here as a repeated heading.
        if (row.startsGroup)
            headings.append(row.category);
        ids.append(row.itemId);
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("testamentary"), QStringLiteral("legalAuthority"),
                                     QStringLiteral("healthcare"), QStringLiteral("financial"),
                                     QStringLiteral("digital"), QStringLiteral("business")}));
    // Grouped: "trust" follows "poa" under the legal authority, "insurance" follows "beneficiary".
    EXPECT_EQ(ids, (QStringList{QStringLiteral("will"), QStringLiteral("poa"), QStringLiteral("trust"),
                                QStringLiteral("healthcare"), QStringLiteral("beneficiary"), QStringLiteral("insurance"),
                                QStringLiteral("digital_access"), QStringLiteral("business_succession")}));
    // Row 2 is "trust": it shares its category with "poa" in row 1, so it must not start a group
    // of its own.
    EXPECT_EQ(rows.at(2).category, QStringLiteral("legalAuthority"));
    EXPECT_FALSE(rows.at(2).startsGroup);
    EXPECT_TRUE(rows.at(2).documented);
    EXPECT_FALSE(rows.at(1).documented);
    // Row 5 is "insurance". Its route has no language prefix, which is added on navigation, and
    // the blanks of the document type are written as %20 because the type travels in the query.
    EXPECT_EQ(rows.at(5).importance, QStringLiteral("important"));
    EXPECT_EQ(rows.at(5).route,
              QStringLiteral("/vault/legal-financial-documents/edit/edit-financial-document?documentType=Life%20insurance%20policy"));

    // A key the rows name that a language lacks would show an empty line.
    for (const char16_t* language : {u"en", u"fr", u"es", u"ar"}) {
        // Every key is looked up in every language, because the rows carry keys and not texts: a
        // gap would show only when the page is drawn in that language.
        const AppLocalizations& messages = lookupAppLocalizations(language);
        for (const LegalReadinessRow& row : rows)
            for (const QString& key : {row.headingKey, row.questionKey, row.descriptionKey, row.importanceKey})
                EXPECT_TRUE(messages.contains(key)) << key.toStdString();
    }
}

TEST(LegalServicesRules, StatusLinesCountInEachLanguagesForms)
{
    // The numbers are picked to reach different plural forms. Arabic has separate forms for one,
    // two, 3 to 10 and 11 to 99, so 3 and 11 stand for the last two; English and French need only
    // singular and plural here.
    const struct {
        const char16_t* language;
        const char* key;
        int n;
        const char* text;
    } cases[] = {
        {u"en", "legalStatusKeyItems", 1, "1 key item requires attention"},
        {u"en", "legalStatusKeyItems", 4, "4 key items require attention"},
        {u"en", "legalStatusItemsToReview", 1, "1 item to review"},
        {u"fr", "legalStatusKeyItems", 1, "1 élément clé requiert votre attention"},
        {u"fr", "legalStatusKeyItems", 2, "2 éléments clés requièrent votre attention"},
        {u"fr", "legalStatusItemsToReview", 1, "1 élément à revoir"},
        {u"fr", "legalStatusItemsToReview", 2, "2 éléments à revoir"},
        // Arabic spells one and two in words, without the figure.
        {u"ar", "legalStatusKeyItems", 1, "بند أساسي واحد يتطلب الانتباه"},
        {u"ar", "legalStatusKeyItems", 2, "بندان أساسيان يتطلبان الانتباه"},
        {u"ar", "legalStatusKeyItems", 3, "3 بنود أساسية تتطلب الانتباه"},
        {u"ar", "legalStatusKeyItems", 11, "11 بندًا أساسيًا يتطلب الانتباه"},
        {u"ar", "legalStatusItemsToReview", 1, "عنصر واحد للمراجعة"},
        {u"ar", "legalStatusItemsToReview", 2, "عنصران للمراجعة"},
        {u"ar", "legalStatusItemsToReview", 3, "3 عناصر للمراجعة"},
        {u"ar", "legalStatusItemsToReview", 11, "11 عنصرًا للمراجعة"},
    };
    // The keys are plain ASCII, but the expected texts hold accents and Arabic letters and must be
    // decoded as UTF-8 before the comparison.
    for (const auto& c : cases)
        EXPECT_EQ(lookupAppLocalizations(c.language).plural(QString::fromLatin1(c.key), c.n), QString::fromUtf8(c.text))
            << c.key << " " << c.n;
}

namespace {

// The page in the root view over this stored readiness, the vault locked.
struct LegalPage : test::KeyboardPage {
    // A null stored text builds an empty preference map instead of an empty value under the key.
    // The dark theme is the default because the colour checks compare with the dark palette.
    LegalPage(const char* stored, const QString& locale = QStringLiteral("en"), bool dark = true)
        : KeyboardPage(stored ? QHash<QString, PreferenceStore::Value>{{kKey, QString::fromUtf8(stored)}}
                              : QHash<QString, PreferenceStore::Value>{},
                       locale, dark, {1100, 800}, QStringLiteral("/legal-services"))
    {
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a page that does not
        // appear is recorded as a failure and construction still goes on.
        EXPECT_TRUE(probe.waitShown(QStringLiteral("legalServicesScreen")));
    }
    // Looked up anew on each call, because navigation replaces the page and a kept pointer could
    // outlive its item.
    QQuickItem* screen() const { return visible(QStringLiteral("legalServicesScreen")); }
    // The search starts at the page, not at the window, so items elsewhere in the root view with
    // the same name are not counted.
    QStringList all(const QString& name) const { return textsOf(test::visibleAllByName(screen(), name)); }
    int count(const QString& name) const { return int(test::visibleAllByName(screen(), name).size()); }
};

} // namespace

TEST(LegalServicesPage, TheScoreItsColourAndTheStatusLineFollowTheStoredSet)
{
    const TavPalette& palette = darkPalette();
    // The tone of the score and the colour of the status line are separate: at 88% the score is
    // green while the line, with one item still to review, keeps the secondary text colour. Only a
    // complete set turns both green, and missing key items turn both to the danger colour.
    const struct {
        const char* stored;
        const char* score;
        QColor tone;
        const char* status;
        QColor statusColor;
        int documented;
    } cases[] = {
        {nullptr, "0%", palette.danger, "4 key items require attention", palette.danger, 0},
        {kCritical, "50%", palette.gold, "4 items to review", palette.textSecondary, 4},
        {kAllButBusiness, "88%", QColor(0x2E, 0xCC, 0x71), "1 item to review", palette.textSecondary, 7},
        {kAll, "100%", QColor(0x2E, 0xCC, 0x71), "All documents in place", QColor(0x2E, 0xCC, 0x71), 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        LegalPage p(c.stored);
        EXPECT_EQ(p.text(QStringLiteral("legalServicesScreen"), QStringLiteral("legalScore")), QLatin1String(c.score));
        EXPECT_EQ(p.in(QStringLiteral("legalServicesScreen"), QStringLiteral("legalScore"))->property("color").value<QColor>(), c.tone);
        // The ring has its own tone property, so it is checked apart from the figure; the two must
        // not drift apart.
        EXPECT_EQ(p.in(QStringLiteral("legalServicesScreen"), QStringLiteral("legalScoreRing"))->property("tone").value<QColor>(), c.tone);
        EXPECT_EQ(p.text(QStringLiteral("legalServicesScreen"), QStringLiteral("legalStatus")), QLatin1String(c.status));
        EXPECT_EQ(p.in(QStringLiteral("legalServicesScreen"), QStringLiteral("legalStatus"))->property("color").value<QColor>(), c.statusColor);
        // Each of the eight rows shows either the done or the missing icon, so the two counts add
        // up to 8. With the critical set that is 4 and 4.
        EXPECT_EQ(p.count(QStringLiteral("legalItemDone")), c.documented);
        EXPECT_EQ(p.count(QStringLiteral("legalItemMissing")), 8 - c.documented);
        EXPECT_FALSE(p.visible(QStringLiteral("legalReadFailed")));
        if (!c.stored) {
            // Nothing stored: the four critical items read so, none is documented.
            EXPECT_EQ(p.all(QStringLiteral("legalItemImportance")).count(QStringLiteral("CRITICAL")), 4);
            EXPECT_EQ(p.all(QStringLiteral("legalScoreCaption")), QStringList{QStringLiteral("DOCUMENTED")});
        }
    }
}

TEST(LegalServicesPage, GroupsStandInTableOrderAndEveryTextIsPlain)
{
    LegalPage p(R"({"trust":true})");
    EXPECT_EQ(p.all(QStringLiteral("legalGroupHeading")),
              (QStringList{QStringLiteral("TESTAMENTARY"), QStringLiteral("LEGAL AUTHORITY"), QStringLiteral("HEALTHCARE"),
                           QStringLiteral("FINANCIAL"), QStringLiteral("DIGITAL"), QStringLiteral("BUSINESS")}));
    QStringList authority, importance;
    // Each row has an entry named after its category, so this name matches two of them, "poa" and
    // "trust". Their texts are appended in the order found, which makes the lists below a check of
    // the order within the group.
    for (QQuickItem* entry : test::visibleAllByName(p.screen(), QStringLiteral("legalEntry_legalAuthority"))) {
        authority.append(textsOf(test::visibleAllByName(entry, QStringLiteral("legalItemQuestion"))));
        importance.append(textsOf(test::visibleAllByName(entry, QStringLiteral("legalItemImportance"))));
    }
    EXPECT_EQ(authority,
              (QStringList{QStringLiteral("Do you have a Power of Attorney?"), QStringLiteral("Have you established any trusts?")}));
    EXPECT_EQ(importance, (QStringList{QStringLiteral("CRITICAL"), QStringLiteral("IMPORTANT")}));
    // "trust" alone is documented, drawn green.
    QQuickItem* trust = p.visible(QStringLiteral("legalItem_trust"));
    ASSERT_TRUE(trust);
    EXPECT_TRUE(test::visibleByName(trust, QStringLiteral("legalItemDone")));
    EXPECT_FALSE(test::visibleByName(trust, QStringLiteral("legalItemMissing")));
    // The first description belongs to "will", the first row of the table.
    EXPECT_EQ(p.all(QStringLiteral("legalItemDescription")).first(),
              QStringLiteral("A document commonly used to record asset distribution intentions."));

    // Hidden texts are included, so a line that appears only in another state of the page is
    // checked too. Plain text means that markup in a string is shown as written and not
    // interpreted.
    const QList<QQuickItem*> texts = textItems(p.screen());
    // Without a lower bound the loop below would pass on an empty list, for instance if the search
    // stopped matching the text items.
    EXPECT_GT(texts.size(), 40);
    for (QQuickItem* text : texts)
        EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText) << text->property("text").toString().toStdString();
}

TEST(LegalServicesPage, TheRowsAndTheFinderAreReachedAndOpenedFromTheKeyboard)
{
    LegalPage p(nullptr);
    // Tab from the top reaches the first row, with its ring shown.
    QQuickItem* will = p.visible(QStringLiteral("legalItem_will"));
    ASSERT_TRUE(will);
    // Other controls may come before the first row, so the exact number of Tabs is not fixed. The
    // limit of 20 ends the loop if focus never arrives, and the assertion after it reports that.
    for (int i = 0; i < 20 && !will->hasActiveFocus(); ++i)
        p.key(Qt::Key_Tab);
    ASSERT_TRUE(will->hasActiveFocus());
    // Focus and the ring are checked apart, since a row can hold the focus without showing it to
    // someone using the keyboard.
    auto* ring = will->property("focusRing").value<QQuickItem*>();
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    // The next Tab goes on to the next row, in table order.
    p.key(Qt::Key_Tab);
    EXPECT_TRUE(p.visible(QStringLiteral("legalItem_poa"))->hasActiveFocus());

    // Return opens where "will" is recorded, in the page's language; the page is replaced.
    p.press(will);
    // The row's own route has no language, so the /en in front shows that the page's language was
    // added on the way.
    EXPECT_EQ(p.t.scope->router().location(),
              QStringLiteral("/en/vault/legal-financial-documents/edit/edit-legal-document?documentType=Last%20will%20and%20testament"));

    // Opening the row replaced the page, so it has to be opened again. Using the French address
    // this time shows that the finder follows the language of the address, although the page
    // object was built for English.
    p.go(QStringLiteral("/fr/legal-services"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("legalServicesScreen")));
    p.press(QStringLiteral("legalFindProfessional"));
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/fr/professional/find"));
}

TEST(LegalServicesPage, FrenchAndArabicReadTheirOwnLinesAndArabicIsMirrored)
{
    {
        // Of the critical items only "will" is missing, which gives the singular line. Three of
        // eight is 37.5, shown as 38%. The inner block destroys the French page before the Arabic
        // one is built.
        LegalPage fr(R"({"poa":true,"healthcare":true,"beneficiary":true})", QStringLiteral("fr"), false);
        EXPECT_EQ(fr.text(QStringLiteral("legalServicesScreen"), QStringLiteral("legalStatus")),
                  QStringLiteral("1 élément clé requiert votre attention"));
        EXPECT_EQ(fr.text(QStringLiteral("legalServicesScreen"), QStringLiteral("legalScore")), QStringLiteral("38%"));
    }
    // "beneficiary" is the one critical item left, so the Arabic line uses its form for one, which
    // spells the number out.
    LegalPage ar(R"({"will":true,"poa":true,"healthcare":true})", QStringLiteral("ar"));
    EXPECT_EQ(ar.text(QStringLiteral("legalServicesScreen"), QStringLiteral("legalStatus")),
              QStringLiteral("بند أساسي واحد يتطلب الانتباه"));
    // The icon stands at the right, before the question in reading order.
    QQuickItem* trust = ar.visible(QStringLiteral("legalItem_trust"));
    ASSERT_TRUE(trust);
    QQuickItem* icon = test::visibleByName(trust, QStringLiteral("legalItemMissing"));
    QQuickItem* question = test::visibleByName(trust, QStringLiteral("legalItemQuestion"));
    ASSERT_TRUE(icon && question);
    // Scene coordinates make the two items comparable whatever their parents are. The left edge of
    // the icon must lie beyond the right edge of the question, which fails if the row is laid out
    // from left to right.
    const qreal iconX = icon->mapToScene({0, 0}).x();
    const qreal questionRight = question->mapToScene({question->width(), 0}).x();
    EXPECT_GT(iconX, questionRight);
    // Being right of the question is not enough: the icon must also stand at the row's right edge,
    // with less than 40 units between the two.
    const qreal rowRight = trust->mapToScene({trust->width(), 0}).x();
    EXPECT_LT(rowRight - (iconX + icon->width()), 40);
}
