// What the business delivery tab shows, through the Security & Delivery page
// in the root view: each step's header, the owner's note and the auto-save
// badge; the information and warning boxes; the verifier and confirmer rows
// with their lines and status pills; the matrix scrolling sideways from the
// reading start; the last step's summary, hint and saved box; outside text
// as plain text; the keyboard passing over what is only read.
#include "features/pellory/delivery/delivery_rules.h"
#include "features/pellory/recipients/business_recipient_vocabulary.h"
#include "security_delivery/pellory_delivery_tab.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QTest>

#include <vector>

using namespace tav;
using tav::test::Options;
using tav::test::madeFrom;
using tav::test::Tab;
using tav::test::visibleAllMadeFrom;
using tav::test::visibleAllByName;
using tav::test::visibleByName;

namespace {

const QColor amber = QColor::fromRgba(0xFFFBBF24);
const QColor darkGold = QColor::fromRgba(0xFFC9A35C);
const QColor green = QColor::fromRgba(0xFF34D399);

QStringList namesOf(const QList<QQuickItem*>& items)
{
    QStringList names;
    for (QQuickItem* item : items)
        names << item->objectName();
    return names;
}

QStringList textsOf(const QList<QQuickItem*>& items)
{
    QStringList texts;
    for (QQuickItem* item : items)
        texts << item->property("text").toString();
    return texts;
}

QColor colorOf(QQuickItem* item, const char* property = "color")
{
    return item ? item->property(property).value<QColor>() : QColor();
}

// Where the item stands in the coordinates of `view`.
QRectF placeIn(QQuickItem* item, QQuickItem* view)
{
    return item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
}

VerifierProfessional verifier(const char* id, QString name, const char* firm, const char* email, const char* status)
{
    return {QString::fromLatin1(id), std::move(name), QString::fromUtf8(firm), QString::fromLatin1(email),
            QString::fromLatin1(status)};
}

BusinessConfirmer confirmer(const char* id, const char* name, const char* email, const char* role)
{
    BusinessConfirmer c;
    c.id = QString::fromLatin1(id);
    c.fullName = QString::fromUtf8(name);
    c.email = QString::fromLatin1(email);
    c.role = QString::fromUtf8(role);
    return c;
}

} // namespace

TEST(PelloryDeliveryLook, EachStepHasItsHeaderTheOwnersNoteItsBoxesAndTheBadgeOnTheFirstThree)
{
    struct Box {
        const char* name;
        bool warning;
        const char* text;
    };
    struct Step {
        int step;
        const char* title;
        const char* subtitle;
        bool badge;
        std::vector<Box> boxes;
    };
    const Box ownerNote{"pelloryDeliveryOwnerNote", false, "Only the vault owner can change these settings."};
    const std::vector<Step> steps{
        {1, "Pellory Pro triggers", "Define when your business vault should be released.", true,
         {ownerNote,
          {"pelloryDeliveryTriggersInfo", false,
           "Even when a trigger occurs, your Pellory Pro vault will only be released after confirmation from your "
           "chosen Business Confirmers."},
          {"pelloryDeliveryVerifierInfo", false,
           "Verifier Professionals can validate your situation but cannot browse your vault contents. This is a "
           "verification-only role."}}},
        {2, "Business confirmers", "Choose who must validate the situation before your business vault is released.",
         true,
         {ownerNote,
          {"pelloryDeliveryConfirmersInfo", false,
           "These people will be contacted if a trigger occurs. They must confirm the situation before any Business "
           "Recipient receives information."}}},
        {3, "Delivery matrix", "Review who receives which parts of your Pellory Pro vault.", true,
         {ownerNote,
          {"pelloryDeliveryMatrixWarning", true,
           "Business Recipients will only receive the sections shown above after a trigger occurs and your Business "
           "Confirmers approve."}}},
        {4, "Final Pellory Pro security setup", "Confirm that your triggers and approvals reflect your wishes.", false,
         {ownerNote}},
    };
    Tab p;
    p.open();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.step);
        p.click(QStringLiteral("pelloryDeliveryStep%1").arg(s.step));
        QQuickItem* view = p.item(QStringLiteral("pelloryDeliveryStep%1View").arg(s.step));
        ASSERT_TRUE(view);
        ASSERT_EQ(visibleAllByName(p.item("pelloryDeliveryTab"), QStringLiteral("pelloryDeliveryStepHeader")).size(), 1);
        EXPECT_EQ(p.text("pelloryDeliveryStepTitle"), QString::fromLatin1(s.title));
        EXPECT_EQ(p.text("pelloryDeliveryStepSubtitle"), QString::fromLatin1(s.subtitle));
        EXPECT_EQ(p.item("pelloryDeliveryStepTitle")->property("font").value<QFont>().weight(), QFont::Bold);

        // The boxes of the step and nothing else, each in its style.
        QStringList expected;
        for (const Box& b : s.boxes)
            expected << QString::fromLatin1(b.name);
        EXPECT_EQ(namesOf(visibleAllMadeFrom(view, "TavHelperBox")), expected);
        for (const Box& b : s.boxes) {
            SCOPED_TRACE(b.name);
            QQuickItem* box = p.item(b.name);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->property("warning").toBool(), b.warning);
            const QString name = QString::fromLatin1(b.name);
            EXPECT_EQ(p.text((name + QStringLiteral("Text")).toLatin1().constData()), QString::fromLatin1(b.text));
            QQuickItem* icon = visibleByName(box, name + QStringLiteral("Icon"));
            ASSERT_TRUE(icon);
            EXPECT_EQ(colorOf(icon), b.warning ? amber : darkGold);
            EXPECT_EQ(icon->property("name").toString(),
                      b.warning ? QStringLiteral("warning_amber") : name.endsWith(u"OwnerNote") ? QStringLiteral("lock")
                                                                                                : QStringLiteral("info"));
            EXPECT_EQ(colorOf(box).rgb(), b.warning ? amber.rgb() : darkGold.rgb());
        }

        // The badge closes the step.
        QQuickItem* badge = p.item("pelloryDeliveryAutoSaved");
        EXPECT_EQ(badge != nullptr, s.badge);
        if (badge) {
            EXPECT_EQ(p.text("pelloryDeliveryAutoSavedText"), QStringLiteral("Changes auto-saved"));
            EXPECT_EQ(colorOf(p.item("pelloryDeliveryAutoSavedText")), green);
            EXPECT_EQ(colorOf(p.item("pelloryDeliveryAutoSavedIcon")), green);
            EXPECT_NEAR(placeIn(badge, view).bottom(), view->height(), 1);
        }
    }
}

TEST(PelloryDeliveryLook, VerifierRowsShowTheirLinesWhenPresentAndTheirStatusPill)
{
    struct Case {
        VerifierProfessional verifier;
        QStringList lines;
        QString pill;
        QRgb text;
        QRgb fill;
    };
    const QString longName = QString(200, QLatin1Char('N'));
    const std::vector<Case> cases{
        {verifier("v1", QStringLiteral("Kim Notary"), "", "a@b.c", "pending"), {"a@b.c"}, "PENDING", 0xFFE0A53C,
         0x26E0A53C},
        {verifier("v2", QStringLiteral("Lee Law"), "Law & Co", "lee@law.example", "completed"),
         {"Law & Co", "lee@law.example"}, "COMPLETED", 0xFF34D399, 0x2634D399},
        {verifier("v3", QStringLiteral("Ana Audit"), "Audit <i>LLP</i>", "", "assigned"), {"Audit <i>LLP</i>"},
         "ASSIGNED", 0xFF60A5FA, 0x263B82F6},
        {verifier("v4", QStringLiteral("<b>Oz</b> Hold"), "", "", "on-hold"), {}, "ON-HOLD", 0xFFE0A53C, 0x26E0A53C},
        {verifier("v5", longName, "", "", "pending"), {}, "PENDING", 0xFFE0A53C, 0x26E0A53C},
    };
    Options o;
    o.size = {700, 1000};
    for (const Case& c : cases)
        o.settings.verifiers.append(c.verifier);
    Tab p(o);
    p.open();
    QQuickItem* card = p.item("pelloryDeliveryVerifierCard");
    ASSERT_TRUE(card);
    for (int i = 0; i < int(cases.size()); ++i) {
        const Case& c = cases[std::size_t(i)];
        SCOPED_TRACE(c.verifier.id.toStdString());
        QQuickItem* row = p.item(QStringLiteral("pelloryDeliveryVerifier_%1").arg(i));
        ASSERT_TRUE(row);
        QQuickItem* name = visibleByName(row, QStringLiteral("personName"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->property("text").toString(), c.verifier.name);
        EXPECT_EQ(name->property("textFormat").toInt(), Qt::PlainText);
        EXPECT_EQ(name->property("font").value<QFont>().weight(), QFont::Bold);
        const QList<QQuickItem*> lines = visibleAllByName(row, QStringLiteral("personLine"));
        EXPECT_EQ(textsOf(lines), c.lines);
        for (QQuickItem* line : lines)
            EXPECT_EQ(line->property("textFormat").toInt(), Qt::PlainText);
        EXPECT_EQ(visibleByName(row, QStringLiteral("personStatus"))->property("text").toString(), c.pill);
        EXPECT_EQ(colorOf(visibleByName(row, QStringLiteral("personStatus"))).rgba(), c.text);
        EXPECT_EQ(colorOf(visibleByName(row, QStringLiteral("personStatusPill"))).rgba(), c.fill);
        // A long name is cut and the row, its pill and its button stay in
        // the card.
        EXPECT_EQ(name->property("truncated").toBool(), c.verifier.name == longName);
        EXPECT_LE(placeIn(row, card).right(), card->width());
        EXPECT_TRUE(visibleByName(row, QStringLiteral("personRemove")));
    }
}

TEST(PelloryDeliveryLook, ConfirmerRowsShowTheRoleInThePagesLanguageAndLeaveEmptyLinesOut)
{
    Options o;
    o.locale = QStringLiteral("fr");
    o.settings.confirmers = {confirmer("c1", "Ada Stone", "ada@firm.example", "Notary"),
                             confirmer("c2", "Rae <b>Family</b>", "", "Family Friend")};
    Tab p(o);
    p.open();
    p.click("pelloryDeliveryStep2");
    QQuickItem* first = p.item("pelloryDeliveryConfirmer_0");
    QQuickItem* second = p.item("pelloryDeliveryConfirmer_1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(textsOf(visibleAllByName(first, QStringLiteral("personLine"))),
              (QStringList{"Notaire", "ada@firm.example"}));
    EXPECT_EQ(textsOf(visibleAllByName(second, QStringLiteral("personLine"))), (QStringList{"Family Friend"}));
    QQuickItem* name = visibleByName(second, QStringLiteral("personName"));
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Rae <b>Family</b>"));
    EXPECT_EQ(name->property("textFormat").toInt(), Qt::PlainText);
    // A confirmer has no status pill, and offers Edit and Remove.
    EXPECT_FALSE(visibleByName(first, QStringLiteral("personStatusPill")));
    EXPECT_EQ(visibleByName(first, QStringLiteral("personEdit"))->property("tooltip").toString(), QStringLiteral("Modifier"));
    EXPECT_EQ(visibleByName(first, QStringLiteral("personRemove"))->property("tooltip").toString(),
              QStringLiteral("Retirer"));
    EXPECT_FALSE(p.item("pelloryDeliveryNoConfirmers"));
}

// The table is 552 pixels wide (160 and seven columns of 56): at 700 wide it
// fits its card, on a narrower window it scrolls.
TEST(PelloryDeliveryLook, OnANarrowWindowTheMatrixScrollsSidewaysFromTheReadingStart)
{
    {
        Options o;
        o.size = {700, 1000};
        Tab p(o);
        p.open();
        p.click("pelloryDeliveryStep3");
        QQuickItem* matrix = p.item("pelloryDeliveryMatrix");
        ASSERT_TRUE(matrix);
        EXPECT_EQ(matrix->property("contentWidth").toReal(), matrix->width());
    }
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(locale.toStdString());
        const bool rtl = locale == u"ar";
        Options o;
        o.locale = locale;
        o.size = {560, 1000};
        Tab p(o);
        p.open();
        p.click("pelloryDeliveryStep3");
        auto* matrix = p.item("pelloryDeliveryMatrix");
        QQuickItem* card = p.item("pelloryDeliveryMatrixCard");
        ASSERT_TRUE(matrix && card);
        const qreal contentWidth = matrix->property("contentWidth").toReal();
        ASSERT_GT(contentWidth, matrix->width());
        EXPECT_LE(placeIn(matrix, card).right(), card->width());
        ASSERT_TRUE(p.probe.waitFor([&] {
            return matrix->property("contentX").toReal() == (rtl ? contentWidth - matrix->width() : 0);
        })) << matrix->property("contentX").toReal();

        // The recipients' column shows first, beside BUS; the headings read
        // BUS to DIG from the reading start.
        QQuickItem* recipient = p.item("pelloryDeliveryRecipientHeading");
        ASSERT_TRUE(recipient);
        const QRectF shown = placeIn(recipient, matrix);
        EXPECT_GE(shown.left(), 0);
        EXPECT_LE(shown.right(), matrix->width());
        EXPECT_EQ(p.text("pelloryDeliveryRecipientHeading"), rtl ? QStringLiteral("المستلم") : QStringLiteral("RECIPIENT"));
        QList<qreal> xs;
        QStringList headings;
        for (const QString& section : businessDeliverySections()) {
            QQuickItem* heading = p.item(QStringLiteral("pelloryDeliveryHeading_") + section);
            ASSERT_TRUE(heading);
            xs << heading->mapToScene({}).x();
            headings << heading->property("text").toString();
        }
        EXPECT_EQ(headings, (QStringList{"BUS", "OPE", "FIN", "LEG", "HR", "PAR", "DIG"}));
        for (int i = 1; i < xs.size(); ++i)
            EXPECT_EQ(xs[i] > xs[i - 1], !rtl) << i;
        EXPECT_EQ(recipient->mapToScene({}).x() > xs.first(), rtl);

        // A cell beyond the edge comes into view when Tab reaches it.
        QQuickItem* last = p.item("pelloryDeliveryCell_b-old_DIG");
        ASSERT_TRUE(last);
        QQuickItem* previous = p.item("pelloryDeliveryCell_b-old_PAR");
        previous->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(p.probe.window(), Qt::Key_Tab);
        ASSERT_TRUE(p.probe.waitFor([&] { return last->hasActiveFocus(); }));
        ASSERT_TRUE(p.probe.waitFor([&] {
            const QRectF place = placeIn(last, matrix);
            return place.left() >= 0 && place.right() <= matrix->width();
        })) << placeIn(last, matrix).left();

        // The cells are the matrix's: 24 pixels with 6-pixel corners, gold
        // when ticked, the input fill when not.
        QQuickItem* ticked = visibleByName(p.item("pelloryDeliveryCell_b-old_BUS"), QStringLiteral("matrixCellBox"));
        QQuickItem* empty = visibleByName(p.item("pelloryDeliveryCell_b-old_OPE"), QStringLiteral("matrixCellBox"));
        ASSERT_TRUE(ticked && empty);
        EXPECT_EQ(ticked->width(), 24);
        EXPECT_EQ(ticked->property("radius").toReal(), 6);
        EXPECT_EQ(colorOf(ticked), darkGold);
        EXPECT_EQ(colorOf(empty).rgba(), 0xB3060E1E);
        QQuickItem* name = visibleByName(p.item("pelloryDeliveryRow_b-old"), QStringLiteral("matrixName"));
        EXPECT_EQ(name->property("font").value<QFont>().weight(), QFont::DemiBold);
        EXPECT_EQ(name->property("textFormat").toInt(), Qt::PlainText);
    }
}

TEST(PelloryDeliveryLook, TheLastStepsSummaryHintAndSavedBox)
{
    Options o;
    o.settings.triggers = {QStringLiteral("legal_death"), QStringLiteral("x_custom")};
    o.settings.confirmers = {confirmer("c1", "Ada Stone", "ada@firm.example", "Notary")};
    Tab p(o);
    p.open();
    p.click("pelloryDeliveryStep4");
    QQuickItem* summary = p.item("pelloryDeliverySummary");
    ASSERT_TRUE(summary);
    EXPECT_TRUE(madeFrom(summary, "TavSummaryBox"));
    EXPECT_EQ(textsOf(visibleAllByName(summary, QStringLiteral("summaryLabel"))),
              (QStringList{"Triggers set:", "Confirmation rule:", "Business Confirmers:", "Business Recipients:"}));
    const QList<QQuickItem*> values = visibleAllByName(summary, QStringLiteral("summaryValue"));
    EXPECT_EQ(textsOf(values), (QStringList{"Legal confirmation of death, x_custom", "Any 1 confirmer can approve", "1", "2"}));
    for (QQuickItem* value : values) {
        EXPECT_EQ(value->property("font").value<QFont>().weight(), QFont::DemiBold);
        EXPECT_EQ(value->property("font").value<QFont>().pixelSize(), 14);
        EXPECT_GT(value->mapToScene({}).x(), visibleAllByName(summary, QStringLiteral("summaryLabel"))[0]->mapToScene({}).x());
    }
    EXPECT_EQ(p.text("cardTitle"), QStringLiteral("Configuration summary"));

    // The hint in the danger colour while the confirmation is not ticked.
    ASSERT_TRUE(p.item("pelloryDeliveryConfirmHint"));
    EXPECT_EQ(colorOf(p.item("pelloryDeliveryConfirmHint")), QColor::fromRgba(0xFFF06050));
    EXPECT_TRUE(madeFrom(p.item("pelloryDeliveryOwnerConfirm"), "TavCheckBox"));
    EXPECT_FALSE(p.item("pelloryDeliverySavedNotice"));
    p.click("pelloryDeliveryOwnerConfirm");
    EXPECT_FALSE(p.item("pelloryDeliveryConfirmHint"));
    p.click("pelloryDeliveryFinish");
    QQuickItem* notice = p.item("pelloryDeliverySavedNotice");
    ASSERT_TRUE(notice);
    EXPECT_EQ(colorOf(notice).rgba(), 0x1A34D399u);
    EXPECT_EQ(notice->property("border").value<QObject*>()->property("color").value<QColor>().rgba(), 0x5934D399u);
    EXPECT_EQ(colorOf(p.item("pelloryDeliverySavedText")), green);
    // Step 4 has no badge; the simulation's note is there.
    EXPECT_FALSE(p.item("pelloryDeliveryAutoSaved"));
    EXPECT_TRUE(p.item("pelloryDeliverySimulate"));
}

TEST(PelloryDeliveryLook, TheKeyboardPassesOverTheNotesAndReachesEveryRowsActions)
{
    Options o;
    o.locale = QStringLiteral("ar");
    o.settings.verifiers = {verifier("v1", QStringLiteral("Lee Law"), "", "lee@law.example", "assigned")};
    o.settings.confirmers = {confirmer("c1", "Ada Stone", "ada@firm.example", "Notary")};
    Tab p(o);
    p.open();
    // Tab from the step bar to Next, in order, on steps 1 and 2.
    auto walk = [&](const char* from) {
        QStringList visited;
        p.item(from)->forceActiveFocus(Qt::TabFocusReason);
        for (int presses = 0; presses < 40; ++presses) {
            QTest::keyClick(p.probe.window(), Qt::Key_Tab);
            EXPECT_TRUE(p.probe.idle());
            QQuickItem* focused = p.probe.window()->activeFocusItem();
            if (!focused)
                break;
            for (QQuickItem* up = focused; up; up = up->parentItem())
                EXPECT_FALSE(madeFrom(up, "TavHelperBox")) << focused->objectName().toStdString();
            visited << focused->objectName();
            if (focused->objectName() == u"pelloryDeliveryNext")
                break;
        }
        return visited;
    };
    const QStringList first = walk("pelloryDeliveryStep4");
    EXPECT_TRUE(first.contains(QStringLiteral("pelloryDeliveryTrigger_legal_death"))) << first.join(u' ').toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("pelloryDeliveryAddVerifier")));
    EXPECT_TRUE(first.contains(QStringLiteral("personRemove")));
    EXPECT_EQ(first.last(), QStringLiteral("pelloryDeliveryNext"));
    // Return on the verifier's remove button removes it.
    ASSERT_TRUE(p.item("pelloryDeliveryVerifier_0"));
    QQuickItem* remove = visibleByName(p.item("pelloryDeliveryVerifier_0"), QStringLiteral("personRemove"));
    remove->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(p.probe.window(), Qt::Key_Return);
    ASSERT_TRUE(p.probe.waitFor([&] { return p.stored().verifiers.isEmpty(); }));

    p.click("pelloryDeliveryStep2");
    const QStringList second = walk("pelloryDeliveryStep4");
    EXPECT_TRUE(second.contains(QStringLiteral("personEdit"))) << second.join(u' ').toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("pelloryDeliveryRule")) || second.contains(QStringLiteral("tavSelectCombo")));
    EXPECT_EQ(second.last(), QStringLiteral("pelloryDeliveryNext"));
}
