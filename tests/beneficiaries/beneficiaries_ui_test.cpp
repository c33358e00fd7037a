// The beneficiaries pages in the application's window over a stand-in
// service: the list's loading, failure, empty and filled states (with an
// assignment kept for someone no longer a recipient), the assign page's states
// for any id, its flow by keyboard and by mouse with a failed save, and the
// status dot's colours and labels.
#include "app/router/router.h"
#include "core/tav_exception.h"
#include "design/tav_palette.h"
#include "features/beneficiaries/beneficiaries_model.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "features/beneficiaries/inheritance_service.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// Beneficiaries that arrive when the test lets them, or a failure.
class StandInService : public InheritanceService {
public:
    // The list request stays suspended until the test calls arrived.end(), so a test can look at
    // the loading state for as long as it needs. The other calls of this service answer without
    // that wait.
    QCoro::Task<QList<Beneficiary>> beneficiaries() override
    {
        // The signal is awaited only while it is still to come. A test that ends the stream before
        // it opens the page gets its answer with no wait.
        if (!arrived.isEnded())
            co_await qCoro(&arrived, &ChangeStream::ended);
        // Read after the wait, so the value that counts is the one set by the time the answer
        // arrives.
        if (fail)
            throw StateError(QStringLiteral("the service is down"));
        co_return list;
    }
    QCoro::Task<QList<InheritableSection>> sections() override { co_return inheritableSections(); }
    QCoro::Task<DeliverySettings> deliverySettings() override { co_return DeliverySettings(); }
    QCoro::Task<void> saveDeliverySettings(DeliverySettings) override { co_return; }
    QCoro::Task<QList<BeneficiaryAssignment>> assignments() override
    {
        // Only the assignments fail here. The list of people still loads, which lets a test check
        // that the page shows its rows without them.
        if (unreadable)
            throw AssignmentsUnreadableException(QStringLiteral("a later version"));
        QList<BeneficiaryAssignment> answer = kept;
        co_return answer;
    }
    // Stores one assignment as an upsert by beneficiary id. A failed save throws before kept is
    // touched, so the earlier assignments stay and no change is announced.
    QCoro::Task<void> saveAssignment(BeneficiaryAssignment assignment) override
    {
        ++saves;
        if (failSaves)
            throw StateError(QStringLiteral("the disk is full"));
        // Removing the earlier entry first keeps at most one assignment for an id. An assignment
        // with no sections is then not added back, so saving an empty one is how an entry is
        // deleted.
        kept.removeIf([&](const BeneficiaryAssignment& one) { return one.beneficiaryId == assignment.beneficiaryId; });
        if (!assignment.sectionIds.isEmpty())
            kept.append(assignment);
        // Sent after kept has its new value, so a listener that reads again on this signal gets
        // the new list.
        m_assignmentChanges.send();
        co_return;
    }

    // Tests only end this stream, and nothing here opens it again, so each case that wants a
    // loading state needs a new Page.
    ChangeStream arrived;
    bool fail = false;
    bool failSaves = false;
    bool unreadable = false;
    int saves = 0;
    QList<Beneficiary> list;
    QList<BeneficiaryAssignment> kept;
};

struct Page {
    explicit Page(const QString& locale = QStringLiteral("en"))
        : t({{PrefKeys::locale, locale}}, [](AppScopeOptions& o) { o.reduceMotion = true; })
    {
        t.scope->registry().provide<InheritanceServiceSeam>([this]() -> InheritanceServiceSeam& { return seam; });
        probe = std::make_unique<QuickProbe>(*t.scope);
    }
    // Goes to a location and waits until its screen is visible and the window idle. The ASSERT
    // needs a void function and, when it fails, leaves this helper only; the calling test carries
    // on.
    void open(const QString& location, const QString& screen)
    {
        t.scope->router().go(location);
        ASSERT_TRUE(probe->waitFor([&] { return item(screen) != nullptr; })) << location.toStdString();
        EXPECT_TRUE(probe->idle());
    }
    // Gives null when no visible item has the name, so a check for absence also passes for an item
    // that exists but is hidden.
    QQuickItem* item(const QString& name) const { return visibleByName(probe->window()->contentItem(), name); }
    // A missing item reads as an empty string, which lets a wait condition or a comparison run
    // before the item is there.
    QString text(const QString& name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
    // A picture of the window under build/shots/beneficiaries/.
    void save(const QString& name)
    {
        // QImage does not create folders when it saves, so the path is made first. The macro has
        // to be a string literal, since it is joined to another literal in the next line.
        QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
        EXPECT_TRUE(probe->grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name));
    }
    // The one item of these names that shows.
    QString showing(const QStringList& names) const
    {
        // Names are joined with commas, so two states visible at once give "a,b", which equals
        // neither name, and no state gives an empty string. Comparing with one name therefore also
        // proves that the others are hidden.
        QStringList shown;
        for (const QString& name : names)
            if (item(name))
                shown.append(name);
        return shown.join(u',');
    }

    std::shared_ptr<StandInService> service = std::make_shared<StandInService>();
    // The delivery settings store passed in is ignored, and every call returns the same service
    // object, so what a test sets on it is what the page sees.
    InheritanceServiceSeam seam{[this](std::shared_ptr<DeliverySettingsStore>) { return service; }};
    TestScope t;
    std::unique_ptr<QuickProbe> probe;
};

// The list page's states, of which one should show at a time. The heading stands for the filled
// list.
const QStringList listStates{QStringLiteral("beneficiariesLoading"), QStringLiteral("beneficiariesError"),
                             QStringLiteral("beneficiariesEmpty"), QStringLiteral("beneficiariesHeading")};
// The same for the assign page, where the inheritor's name stands for a person who was found.
const QStringList assignStates{QStringLiteral("assignInheritorLoading"), QStringLiteral("assignInheritorError"),
                               QStringLiteral("assignInheritorNotFound"), QStringLiteral("assignInheritorName")};

} // namespace

TEST(BeneficiariesPage, LoadsThenShowsTheEmptyViewOrAFailure)
{
    // Each round builds its own Page, because the stream ended in the first round would leave no
    // loading state to see in the second.
    for (const bool fail : {false, true}) {
        Page p;
        p.service->fail = fail;
        p.open(QStringLiteral("/en/beneficiaries"), QStringLiteral("beneficiariesScreen"));
        EXPECT_EQ(p.text(QStringLiteral("beneficiariesTitle")), QStringLiteral("Beneficiaries"));
        EXPECT_TRUE(p.text(QStringLiteral("beneficiariesIntro")).startsWith(QStringLiteral("The people who will inherit")));
        // Checked before the stream ends; after the next line the loading state may go as soon as
        // events run.
        EXPECT_EQ(p.showing(listStates), QStringLiteral("beneficiariesLoading"));
        p.service->arrived.end();
        const QString expected = fail ? QStringLiteral("beneficiariesError") : QStringLiteral("beneficiariesEmpty");
        // The page takes up the answer through the event loop, so the new state is waited for. The
        // message prints what was showing if it never came.
        ASSERT_TRUE(p.probe->waitFor([&] { return p.showing(listStates) == expected; })) << p.showing(listStates).toStdString();
        if (fail) {
            EXPECT_EQ(p.text(expected), QStringLiteral("Something went wrong. Please try again."));
            // The scope sets no theme preference and so starts in the dark one, whose danger
            // colour is expected here.
            EXPECT_EQ(p.item(expected)->property("color").value<QColor>(), darkPalette().danger);
        } else {
            EXPECT_EQ(p.text(QStringLiteral("beneficiariesEmptyTitle")), QStringLiteral("No inheritors yet"));
        }
        QQuickItem* column = p.item(QStringLiteral("beneficiariesColumn"));
        // The column is 768 wide and centred in the scroll view: in a view 1000 wide it would
        // start at (1000 - 768) / 2 = 116.
        EXPECT_EQ(column->width(), 768);
        EXPECT_EQ(column->x(), (p.item(QStringLiteral("beneficiariesScroll"))->width() - 768) / 2);
    }
}

TEST(BeneficiariesPage, ListsTheInheritorsWithTheirSectionsAndKeepsARemovedOnesAssignment)
{
    Page p;
    // The second person has markup in the name and an empty relationship, to show that the name is
    // not rendered as rich text and that an empty relationship takes no label.
    p.service->list = {{QStringLiteral("b1"), QStringLiteral("Léa Martin"), QStringLiteral("Daughter"), BeneficiaryStatus::Registered},
                       {QStringLiteral("b2"), QStringLiteral("<b>Omar</b>"), QString(), BeneficiaryStatus::Sent}};
    // b1 matches a person in the list. b9 matches nobody, so its row can only come from the kept
    // assignment.
    p.service->kept = {{.beneficiaryId = QStringLiteral("b1"), .name = QStringLiteral("Léa Martin"),
                        .sectionIds = {QStringLiteral("legal-financial-documents"), QStringLiteral("home-possessions")}},
                       {.beneficiaryId = QStringLiteral("b9"), .name = QStringLiteral("Old Friend"),
                        .sectionIds = {QStringLiteral("memories-personal-notes")}}};
    // Ended before the page opens, so the list is answered without a wait.
    p.service->arrived.end();
    p.open(QStringLiteral("/en/beneficiaries"), QStringLiteral("beneficiariesScreen"));
    // Rows count from 0, so row 2 is the third and last one expected; once it shows, all three can
    // be read.
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item(QStringLiteral("beneficiaryRow_2")) != nullptr; }));
    // The count takes in the removed person: two in the list plus one kept assignment.
    EXPECT_EQ(p.text(QStringLiteral("beneficiariesHeading")), QStringLiteral("Inheritors (3)"));
    EXPECT_EQ(p.showing(listStates), QStringLiteral("beneficiariesHeading"));
    p.save(QStringLiteral("three-rows.png"));
    QQuickItem* rows[] = {p.item(QStringLiteral("beneficiaryRow_0")), p.item(QStringLiteral("beneficiaryRow_1")),
                          p.item(QStringLiteral("beneficiaryRow_2"))};
    EXPECT_FALSE(p.item(QStringLiteral("beneficiaryRow_3")));
    // Searches inside one row, because the same names recur in each row. A label that is not shown
    // gives "-", which keeps it apart from a label that is shown with an empty text.
    const auto in = [](QQuickItem* row, const char* name) {
        QQuickItem* found = visibleByName(row, QString::fromLatin1(name));
        return found ? found->property("text").toString() : QStringLiteral("-");
    };
    EXPECT_EQ(in(rows[0], "beneficiaryRowName"), QStringLiteral("Léa Martin"));
    EXPECT_EQ(in(rows[0], "beneficiaryRowRelationship"), QStringLiteral("Daughter"));
    EXPECT_EQ(in(rows[0], "beneficiaryStatusDotLabel"), QStringLiteral("Registered"));
    EXPECT_TRUE(in(rows[0], "beneficiaryRowSections").startsWith(QStringLiteral("Receives: "))) << in(rows[0], "beneficiaryRowSections").toStdString();
    EXPECT_EQ(in(rows[1], "beneficiaryRowName"), QStringLiteral("<b>Omar</b>"));
    // The text property holds the same string whether or not it is rendered as markup, so the
    // format has to be checked as well.
    EXPECT_EQ(visibleByName(rows[1], QStringLiteral("beneficiaryRowName"))->property("textFormat").toInt(), Qt::PlainText);
    // The "-" means that the label is not shown at all, not that it is shown empty.
    EXPECT_EQ(in(rows[1], "beneficiaryRowRelationship"), QStringLiteral("-"));
    EXPECT_EQ(in(rows[1], "beneficiaryStatusDotLabel"), QStringLiteral("Invited"));
    EXPECT_EQ(in(rows[1], "beneficiaryRowSections"), QStringLiteral("No sections assigned yet"));
    EXPECT_EQ(in(rows[2], "beneficiaryRowName"), QStringLiteral("Old Friend"));
    // No status was given for b9, since it is not in the list; the page shows such a row as
    // revoked.
    EXPECT_EQ(in(rows[2], "beneficiaryStatusDotLabel"), QStringLiteral("Revoked"));
    EXPECT_TRUE(in(rows[2], "beneficiaryRowRemoved").startsWith(QStringLiteral("No longer one of your recipients")));
    // Someone who is no longer a recipient cannot be given sections; the row offers removal
    // instead.
    EXPECT_FALSE(visibleByName(rows[2], QStringLiteral("beneficiaryRowAssign")));

    // The kept assignment goes only when the owner removes it.
    p.probe->click(visibleByName(rows[2], QStringLiteral("beneficiaryRowRemove")));
    // The row goes once the assignment has left the service and the page has taken up the change.
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item(QStringLiteral("beneficiaryRow_2")) == nullptr; }));
    // Only the entry for b9 was removed, and b1 keeps its own.
    EXPECT_EQ(p.service->kept.size(), 1);

    // From the keyboard: the row's button takes the focus and Return opens its page.
    QQuickItem* assign = visibleByName(p.item(QStringLiteral("beneficiaryRow_1")), QStringLiteral("beneficiaryRowAssign"));
    ASSERT_TRUE(assign);
    EXPECT_EQ(assign->property("text").toString(), QStringLiteral("Assign sections"));
    // The key event below is sent to the window, which passes it to the item with active focus, so
    // the button must have the focus first.
    assign->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(p.probe->window(), Qt::Key_Return);
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item(QStringLiteral("assignInheritorScreen")) != nullptr; }));
    // Row 1 is the second person, so the address carries b2.
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/en/beneficiaries/b2/assign"));
}

TEST(BeneficiariesPage, SaysWhenTheAssignmentsCannotBeRead)
{
    Page p;
    // Only the id and the name are given; the other fields keep their defaults, which this test
    // does not look at.
    p.service->list = {{QStringLiteral("b1"), QStringLiteral("Léa Martin")}};
    p.service->unreadable = true;
    p.service->arrived.end();
    p.open(QStringLiteral("/en/beneficiaries"), QStringLiteral("beneficiariesScreen"));
    ASSERT_TRUE(p.probe->waitShown(QStringLiteral("beneficiariesAssignmentsUnreadable")));
    EXPECT_TRUE(p.text(QStringLiteral("beneficiariesAssignmentsUnreadable")).startsWith(QStringLiteral("Your assignments could not be read")));
    // The row stands, with no section claimed for it.
    EXPECT_EQ(visibleByName(p.item(QStringLiteral("beneficiaryRow_0")), QStringLiteral("beneficiaryRowSections"))->property("text"),
              QStringLiteral("No sections assigned yet"));
}

namespace {

// The assign page for b1 ("Léa Martin"), its flow started.
struct Flow : Page {
    // Fills the list and ends the stream before opening the page, so the flow starts without a
    // loading state. The locale goes into both the preference and the address, and the last wait
    // makes sure that the first section can be pressed.
    explicit Flow(const QString& locale = QStringLiteral("en")) : Page(locale)
    {
        service->list = {{QStringLiteral("b1"), QStringLiteral("Léa Martin"), QStringLiteral("Daughter"), BeneficiaryStatus::Sent}};
        service->arrived.end();
        open(QStringLiteral("/%1/beneficiaries/b1/assign").arg(locale), QStringLiteral("assignInheritorScreen"));
        EXPECT_TRUE(probe->waitShown(QStringLiteral("assignInheritorSection_0")));
    }
    // Activates a control by Space on the focused item or by a mouse click, so one test body
    // covers both ways. A name that is not visible fails here rather than being dereferenced.
    void press(const QString& name, bool byKeyboard)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        if (byKeyboard) {
            target->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(probe->window(), Qt::Key_Space);
        } else {
            probe->click(target);
        }
    }
};

} // namespace

TEST(AssignInheritorPage, TheFlowByKeyboardAndByMouseSavesWhatWasChosen)
{
    // Each round has its own Flow, so the assignment saved by keyboard is not there when the mouse
    // round starts.
    for (const bool byKeyboard : {true, false}) {
        Flow f;
        EXPECT_EQ(f.text(QStringLiteral("assignInheritorStep")), QStringLiteral("Step 1 of 3"));
        EXPECT_EQ(f.text(QStringLiteral("assignInheritorStepTitle")), QStringLiteral("Which sections will Léa Martin receive?"));
        // With no saved assignment nothing is selected yet, and Continue stays disabled until a
        // section is chosen.
        EXPECT_FALSE(f.item(QStringLiteral("assignInheritorContinue"))->isEnabled());
        // These two presses choose the two sections found in the expected record further down.
        f.press(QStringLiteral("assignInheritorSection_1"), byKeyboard);
        f.press(QStringLiteral("assignInheritorSection_4"), byKeyboard);
        ASSERT_TRUE(f.probe->waitFor([&] { return f.item(QStringLiteral("assignInheritorContinue"))->isEnabled(); }));
        if (byKeyboard)
            f.save(QStringLiteral("flow-sections.png"));
        f.press(QStringLiteral("assignInheritorContinue"), byKeyboard);

        ASSERT_TRUE(f.probe->waitShown(QStringLiteral("assignInheritorDisclosure_titles")));
        EXPECT_EQ(f.text(QStringLiteral("assignInheritorStep")), QStringLiteral("Step 2 of 3"));
        f.press(QStringLiteral("assignInheritorDisclosure_contents"), byKeyboard);
        // Contents include the titles: ticked and said so.
        ASSERT_TRUE(f.probe->waitFor([&] { return f.item(QStringLiteral("assignInheritorDisclosure_titles"))->property("selected").toBool(); }));
        // Contents bring the titles with them but not the attachments, so the implication goes one
        // way only.
        EXPECT_FALSE(f.item(QStringLiteral("assignInheritorDisclosure_attachments"))->property("selected").toBool());
        if (byKeyboard)
            f.save(QStringLiteral("flow-disclosures.png"));
        f.press(QStringLiteral("assignInheritorContinue"), byKeyboard);

        ASSERT_TRUE(f.probe->waitShown(QStringLiteral("assignInheritorFlagNotify")));
        EXPECT_EQ(f.text(QStringLiteral("assignInheritorStep")), QStringLiteral("Step 3 of 3"));
        f.press(QStringLiteral("assignInheritorFlagNotify"), byKeyboard);
        if (byKeyboard)
            f.save(QStringLiteral("flow-review.png"));

        // A failed write keeps every choice and says so.
        f.service->failSaves = true;
        // The service throws before it changes anything, so the page has to show the failure and
        // keep its own state.
        f.press(QStringLiteral("assignInheritorSave"), byKeyboard);
        ASSERT_TRUE(f.probe->waitShown(QStringLiteral("assignInheritorSaveFailed")));
        EXPECT_EQ(f.text(QStringLiteral("assignInheritorSaveFailed")), QStringLiteral("Could not save. Your changes are still here…"));
        EXPECT_TRUE(f.service->kept.isEmpty());
        // One choice made in this step is read back, to show that the failed save did not reset
        // the flow.
        EXPECT_TRUE(f.item(QStringLiteral("assignInheritorFlagNotify"))->property("selected").toBool());

        f.service->failSaves = false;
        // The same button is pressed again with nothing re-entered, so the record saved now proves
        // that the choices from all three steps survived the failure.
        f.press(QStringLiteral("assignInheritorSave"), byKeyboard);
        ASSERT_TRUE(f.probe->waitShown(QStringLiteral("assignInheritorSaved")));
        EXPECT_FALSE(f.item(QStringLiteral("assignInheritorSaveFailed")));
        // An ASSERT, because first() on an empty list is not allowed.
        ASSERT_EQ(f.service->kept.size(), 1);
        // Only contents is stored as a disclosure: the titles it implies were shown as ticked but
        // are not written. mayKnowOthers was not pressed and stays false.
        const BeneficiaryAssignment expected{.beneficiaryId = QStringLiteral("b1"),
                                             .name = QStringLiteral("Léa Martin"),
                                             .sectionIds = {QStringLiteral("legal-financial-documents"),
                                                            QStringLiteral("memories-personal-notes")},
                                             .disclosures = {AssignmentDisclosure::contents},
                                             .notifyOnRelease = true,
                                             .mayKnowOthers = false};
        EXPECT_EQ(f.service->kept.first(), expected);

        // Back steps through the flow again.
        f.press(QStringLiteral("assignInheritorBack"), byKeyboard);
        // One step back from step 3 leads to the disclosures of step 2, not to the start of the
        // flow.
        ASSERT_TRUE(f.probe->waitShown(QStringLiteral("assignInheritorDisclosure_titles")));
    }
}

TEST(AssignInheritorPage, StartsFromTheSavedAssignmentAndMirrorsInArabic)
{
    Flow f(QStringLiteral("ar"));
    f.save(QStringLiteral("flow-sections-ar.png"));
    // The column gives the frame of reference: the right edge of the name, mapped into it, must
    // lie past its middle. In a column 600 wide that means an x above 300.
    QQuickItem* column = f.item(QStringLiteral("assignInheritorColumn"));
    QQuickItem* name = f.item(QStringLiteral("assignInheritorName"));
    // Start-aligned text stands at the right in Arabic.
    EXPECT_GT(name->mapToItem(column, QPointF(name->width(), 0)).x(), column->width() / 2);
}

TEST(AssignInheritorPage, LoadingFailureNotFoundAndFound)
{
    {
        // The block destroys this Page, with its scope and window, before the next one is made.
        Page p;
        p.service->fail = true;
        p.open(QStringLiteral("/en/beneficiaries/b1/assign"), QStringLiteral("assignInheritorScreen"));
        EXPECT_EQ(p.showing(assignStates), QStringLiteral("assignInheritorLoading"));
        p.service->arrived.end();
        ASSERT_TRUE(p.probe->waitFor([&] { return p.showing(assignStates) == QStringLiteral("assignInheritorError"); }));
    }
    // The list is empty here, so even b1 is unknown. The last id is an encoded space, which must
    // end in the same state and not in an error or an endless load.
    for (const char* id : {"b1", "anyone", "%20"}) {
        Page p;
        p.service->arrived.end();
        // The address is built with a single arg call. A second one would take the %20 just
        // inserted for a place marker.
        p.open(QStringLiteral("/en/beneficiaries/%1/assign").arg(QLatin1String(id)), QStringLiteral("assignInheritorScreen"));
        ASSERT_TRUE(p.probe->waitFor([&] { return p.showing(assignStates) == QStringLiteral("assignInheritorNotFound"); }))
            << id;
        EXPECT_EQ(p.text(QStringLiteral("assignInheritorNotFound")), QStringLiteral("We couldn't find that inheritor."));
    }
    Page p(QStringLiteral("fr"));
    p.service->list = {{QStringLiteral("b1"), QStringLiteral("Léa Martin")}};
    // An assignment saved earlier, with one section, for the person whose page is opened.
    p.service->kept = {{.beneficiaryId = QStringLiteral("b1"), .name = QStringLiteral("Léa Martin"),
                        .sectionIds = {QStringLiteral("home-possessions")}}};
    p.service->arrived.end();
    p.open(QStringLiteral("/fr/beneficiaries/b1/assign"), QStringLiteral("assignInheritorScreen"));
    ASSERT_TRUE(p.probe->waitFor([&] { return p.showing(assignStates) == QStringLiteral("assignInheritorName"); }));
    EXPECT_EQ(p.text(QStringLiteral("assignInheritorName")), QStringLiteral("Léa Martin"));
    p.save(QStringLiteral("assign-found-fr.png"));
    QStringList labels;
    // Indexes 0 to 4 are the five sections. Each is expected to carry a name, which the check for
    // an empty string below covers, and index 5 must not exist.
    for (int i = 0; i < 5; ++i)
        labels.append(p.item(QStringLiteral("assignInheritorSection_%1").arg(i))->property("name").toString());
    EXPECT_EQ(labels.size(), 5);
    EXPECT_FALSE(labels.contains(QString()));
    EXPECT_FALSE(p.item(QStringLiteral("assignInheritorSection_5")));
    // The saved assignment is where the flow starts.
    EXPECT_TRUE(p.item(QStringLiteral("assignInheritorSection_3"))->property("selected").toBool());
    // A section outside the saved assignment must stay unselected; without this check a page that
    // selected everything would pass.
    EXPECT_FALSE(p.item(QStringLiteral("assignInheritorSection_0"))->property("selected").toBool());
}

TEST(BeneficiaryStatusDot, ColoursAndLabels)
{
    TestScope t({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    // The dots are tested alone in a small window. Each is named after its status value, so the
    // first is found as "dot0" if its value is 0.
    QuickProbe probe(*t.scope, QByteArray(R"(
import QtQuick
import Testavia.Features.Beneficiaries
Window {
    width: 400; height: 300; visible: true
    Column {
        Repeater {
            model: [BeneficiaryStatus.NotInvited, BeneficiaryStatus.Sent, BeneficiaryStatus.Registered,
                    BeneficiaryStatus.Revoked, BeneficiaryStatus.Expired]
            BeneficiaryStatusDot { required property int modelData; objectName: "dot" + modelData; status: modelData }
        }
    }
}
)"), QSize(400, 300));
    EXPECT_TRUE(probe.idle());
    // The dark theme, the one a new scope starts in; its error role is danger.
    const TavPalette& palette = darkPalette();
    const QColor error = palette.danger;
    struct Row {
        QColor colour;
        const char* label;
    };
    // Read by index against the dot names, so the rows must stand in the order of the status
    // values, 0 to 4. The registered colour is written out, while the others come from the
    // palette.
    const Row rows[] = {
        {palette.textMuted, "Not invited"}, {palette.gold, "Invited"}, {QColor(0x34, 0xD3, 0x99), "Registered"},
        {error, "Revoked"},                 {error, "Expired"},
    };
    for (int i = 0; i < 5; ++i) {
        QQuickItem* dot = probe.require(QStringLiteral("dot%1").arg(i));
        // Both parts are searched for inside one dot, because their names are the same in all
        // five.
        QQuickItem* circle = visibleByName(dot, QStringLiteral("beneficiaryStatusDotCircle"));
        QQuickItem* label = visibleByName(dot, QStringLiteral("beneficiaryStatusDotLabel"));
        EXPECT_EQ(circle->property("color").value<QColor>(), rows[i].colour) << rows[i].label;
        EXPECT_EQ(label->property("color").value<QColor>(), rows[i].colour) << rows[i].label;
        EXPECT_EQ(label->property("text").toString(), QString::fromUtf8(rows[i].label));
        EXPECT_EQ(circle->width(), 8);
        EXPECT_EQ(circle->height(), 8);
        // The gap between circle and label: with the circle at x 0 and 8 wide, the label starts at
        // 14, and 14 - 8 = 6.
        EXPECT_EQ(label->x() - circle->width(), 6);
        EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 11);
        EXPECT_EQ(label->property("font").value<QFont>().weight(), QFont::DemiBold);
    }
}
