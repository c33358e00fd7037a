// The restore flow's page over the real core: the word grid and its
// completion panel, the flagged cells, the Back rules and the way to the done
// step, in English and Arabic. Writes a picture of each step.

#include "app/router/router.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/onboarding/restore_flow_model.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "restore_support.h"
#include "support/contrast.h"
#include "support/quick_probe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>

namespace tav {
namespace {

using test::QuickProbe;
using test::TestScope;

// A small window around the flow alone. The loader stays empty until scopes is set, so the flow is
// never created without them; the RestorePage constructor sets it once the window exists.
const QByteArray kPage = R"(
import QtQuick
import QtQuick.Controls
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n
import Testavia.Navigation
ApplicationWindow {
    id: window
    property int exits: 0
    // The page's scopes, as the router would give them.
    property PageScopes scopes: null
    visible: true
    OnboardingScaffold {
        anchors.fill: parent
        Loader {
            objectName: "flowLoader"
            property bool shown: true
            sourceComponent: shown && window.scopes ? restore : null
            height: item ? item.implicitHeight : 0
            onLoaded: item.width = Qt.binding(() => width)
            Component {
                id: restore
                RestoreFlow {
                    scopes: window.scopes
                    locale: L10n.locale
                    onExitRequested: exits++
                }
            }
        }
    }
}
)";

// Holds an application scope and a window showing only the restore flow, with helpers that type,
// read colours and texts, and look for suggestion rows. Positions are zero-based here, while the
// object names on the page count from 1.
class RestorePage {
public:
    explicit RestorePage(const char* locale, QSize size = {1280, 900})
        : m_locale(QString::fromLatin1(locale)),
          t({{PrefKeys::locale, m_locale}}, [](AppScopeOptions& o) { o.coreLib = test::realCore(); }),
          probe(*t.scope, kPage, size)
    {
        // This fills the loader, so the flow and its model exist only from here on. flow(), word()
        // and the other lookups depend on it.
        probe.window()->setProperty("scopes", QVariant::fromValue(&t.scope->registry().get<PageScopes>()));
        t.scope->l10n().setLocale(m_locale);
        probe.window()->setProperty("reducedMotion", true);
        probe.window()->requestActivate();
        // An item gets active focus only in an active window, and the typing helpers and focus
        // checks need that. EXPECT is used because a constructor cannot hold the fatal ASSERT
        // forms, which return from the function.
        EXPECT_TRUE(QTest::qWaitForWindowActive(probe.window()));
        EXPECT_TRUE(probe.idle());
    }

    // Looked up afresh at each call, not kept, so it gives the item the loader holds at that
    // moment.
    QQuickItem* flow() const { return probe.require(QStringLiteral("restoreFlow")); }
    RestoreFlowModel* model() const { return flow()->property("model").value<RestoreFlowModel*>(); }
    QQuickItem* word(int position) const { return probe.require(QStringLiteral("restoreWord%1").arg(position + 1)); }
    QQuickItem* cell(int position) const { return probe.require(QStringLiteral("restoreCell%1").arg(position + 1)); }

    void typeWord(int position, const QString& text)
    {
        // The cell is emptied through the model and then typed into key by key. Without the
        // emptying, the new letters would join the old word; with real key presses, the completion
        // panel behaves as it does for a person.
        QQuickItem* field = word(position);
        field->forceActiveFocus();
        model()->setWord(position, QString());
        keys(text);
    }
    void keys(const QString& text)
    {
        // Each character is sent as one Latin-1 key, which suits the plain letters and digits used
        // here; a character outside Latin-1 would arrive as a null.
        for (const QChar ch : text)
            QTest::keyClick(probe.window(), ch.toLatin1());
    }
    void enterAll(const QStringList& words)
    {
        for (int i = 0; i < words.size(); ++i)
            typeWord(i, words.at(i));
        EXPECT_TRUE(probe.idle());
    }
    bool verifyEnabled() const { return probe.property(QStringLiteral("restoreVerify"), "enabled").toBool(); }
    QVariant evaluate(const QString& expression) const
    {
        // Evaluated in the flow's own QML context, where the imports that bring in TavTheme and
        // L10n hold. A misspelt name does not stop the test: it gives an empty value, which then
        // shows up as an invalid colour or an empty text.
        QQmlExpression e(qmlContext(flow()), flow(), expression);
        return e.evaluate();
    }
    QColor theme(const char* name) const
    {
        return evaluate(QStringLiteral("TavTheme.palette.") + QLatin1String(name)).value<QColor>();
    }
    QString tr(const char* key) const { return evaluate(QStringLiteral("L10n.tr.") + QLatin1String(key)).toString(); }
    // Read through QQmlProperty because border.color is a grouped property, and
    // QObject::property() does not follow the dot.
    QColor outline(int position) const { return QQmlProperty::read(cell(position), "border.color").value<QColor>(); }
    bool anySuggestionShown() const
    {
        // Walks the item tree from the window's root and skips hidden branches, so a row inside a
        // closed panel does not count. It is a std::function because the lambda has to call itself
        // by name.
        const std::function<bool(QQuickItem*)> any = [&](QQuickItem* item) {
            if (!item->isVisible())
                return false;
            if (item->objectName().startsWith(QStringLiteral("restoreSuggestion_")))
                return true;
            const QList<QQuickItem*> children = item->childItems();
            return std::any_of(children.begin(), children.end(), any);
        };
        return any(probe.window()->contentItem());
    }
    QStringList suggestionsShown() const
    {
        // Starts from the model's options and keeps those with a visible row, so equality with
        // options() means none is missing. A row for some other word would go unnoticed here;
        // anySuggestionShown() finds that.
        QStringList names;
        for (const QString& w : model()->options())
            if (probe.shows(QStringLiteral("restoreSuggestion_") + w))
                names.append(w);
        return names;
    }
    void shot(const QString& step)
    {
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(probe.idle());
        // Step and language both go into the name, as in restore-1-phrase-en.png, so the two runs
        // do not overwrite each other's pictures.
        probe.grab().save(QStringLiteral("%1/restore-%2-%3.png").arg(dir, step, m_locale));
    }

    // The order of these three matters: t is built from m_locale and probe from t's scope. On the
    // way out the window goes first, while the scope it shows still exists.
    QString m_locale;
    TestScope t;
    QuickProbe probe;
};

QStringList phraseFor(RestorePage& page) { return test::freshPhrase(page.t.scope->feature<OnboardingScope>().onboardingApi()); }

class RestoreFlowPage : public ::testing::TestWithParam<const char*> {};

TEST_P(RestoreFlowPage, CompletesWordsFlagsUnknownOnesAndRestores)
{
    RestorePage page(GetParam(), {900, 1300});
    const QStringList phrase = phraseFor(page);
    RestoreFlowModel* model = page.model();
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->completionEnabled());
    page.shot(QStringLiteral("1-phrase"));

    // The grid reads left to right on every page: position 2 stands right of position 1.
    const QPointF first = page.cell(0)->mapToScene({0, 0});
    const QPointF second = page.cell(1)->mapToScene({0, 0});
    const QPointF fifth = page.cell(4)->mapToScene({0, 0});
    // This holds in Arabic too, where the rest of the page runs right to left. The fifth cell
    // stands under the first, so a row has four cells.
    EXPECT_LT(first.x(), second.x());
    EXPECT_EQ(first.x(), fifth.x());
    EXPECT_GT(fifth.y(), first.y());
    // The four columns share equally what is left after taking 24 off the grid's width: a grid 824
    // wide gives cells 200 wide. Half a pixel is allowed for rounding.
    EXPECT_NEAR(page.cell(0)->width(), (page.probe.require(QStringLiteral("restoreWordGrid"))->width() - 24) / 4, 0.5);

    // One letter offers nothing; two open the panel with the list's words.
    page.typeWord(0, phrase.at(0).left(1));
    EXPECT_TRUE(page.probe.idle());
    EXPECT_TRUE(page.suggestionsShown().isEmpty());
    EXPECT_FALSE(page.anySuggestionShown());
    // Added to the letter already in the cell, without clearing it, so the cell now holds the
    // first two letters of the word.
    page.keys(phrase.at(0).mid(1, 1));
    EXPECT_TRUE(page.probe.idle());
    const QStringList offered = model->options();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_LE(offered.size(), 6);
    EXPECT_EQ(page.suggestionsShown(), offered);
    page.shot(QStringLiteral("2-suggestions"));
    // Down then Enter chooses the second row when there is one; the focus stays.
    QTest::keyClick(page.probe.window(), Qt::Key_Down);
    QTest::keyClick(page.probe.window(), Qt::Key_Return);
    // The highlight starts on row 0 and Down moves it to row 1. With a single row it wraps back to
    // 0, hence the choice of index.
    EXPECT_TRUE(page.probe.waitText(QStringLiteral("restoreWord1"), offered.at(offered.size() > 1 ? 1 : 0)));
    EXPECT_TRUE(page.word(0)->hasActiveFocus());
    EXPECT_FALSE(page.anySuggestionShown());
    // A tap on a row chooses it too: four letters name one word of the list.
    int longWord = 1;
    // A word of more than four letters is needed, because four letters that already make the whole
    // word would leave nothing to offer. The search starts at position 1, as cell 0 has just been
    // filled.
    while (phrase.at(longWord).size() <= 4)
        ++longWord;
    page.typeWord(longWord, phrase.at(longWord).left(4));
    EXPECT_TRUE(page.probe.idle());
    EXPECT_EQ(model->options(), QStringList{phrase.at(longWord)});
    page.probe.click(QStringLiteral("restoreSuggestion_") + phrase.at(longWord));
    EXPECT_EQ(page.probe.text(QStringLiteral("restoreWord%1").arg(longWord + 1)), phrase.at(longWord));

    // Verify waits for all 33; three misspelt words give three outlines and one message.
    QStringList words = phrase;
    words[3] += "q";
    // A short word gets "zz" added because cutting it to four letters would leave it correct; a
    // longer one is cut to a prefix, which is not a word of the list.
    words[10] = words[10].left(4) == words[10] ? words[10] + "zz" : words[10].left(4);
    words[27] = "XYZZY";
    words[32] = "   ";
    page.enterAll(words);
    // The last cell holds only blanks, and that alone keeps the button off; the misspelt words do
    // not, since they are looked at only when Verify is pressed.
    EXPECT_FALSE(page.verifyEnabled());
    words[32] = phrase.at(32);
    page.typeWord(32, words[32]);
    EXPECT_TRUE(page.probe.idle());
    EXPECT_TRUE(page.verifyEnabled());
    page.probe.click(QStringLiteral("restoreVerify"));
    const QColor danger = page.theme("dangerBorder");
    // Checked both ways: the three wrong cells must have the danger outline and the other thirty
    // must not. Unknown words never reach the core, so the outlines are read right after the
    // click.
    for (int i = 0; i < kRestorePhraseWords; ++i)
        EXPECT_EQ(page.outline(i) == danger, i == 3 || i == 10 || i == 27) << i;
    // The model holds only the message's key. Comparing with the page's own translation lets the
    // same line serve both languages.
    EXPECT_EQ(page.probe.text(QStringLiteral("onboardingErrorText")), page.tr("restorePhraseUnknownWordsError"));
    page.shot(QStringLiteral("3-flagged"));
    page.typeWord(3, phrase.at(3));
    page.typeWord(10, phrase.at(10));
    EXPECT_TRUE(page.probe.idle());
    EXPECT_EQ(page.outline(27), danger);
    EXPECT_NE(page.outline(3), danger);
    EXPECT_NE(page.outline(10), danger);
    // Cell 27 is still flagged, so the message has to stay although the other two are mended.
    EXPECT_TRUE(page.probe.shows(QStringLiteral("restorePhraseError")));
    page.typeWord(27, phrase.at(27));
    EXPECT_TRUE(page.probe.idle());
    EXPECT_NE(page.outline(27), danger);
    EXPECT_FALSE(page.probe.shows(QStringLiteral("restorePhraseError")));

    // The core accepts the phrase: the passphrase step.
    page.probe.click(QStringLiteral("restoreVerify"));
    ASSERT_TRUE(page.probe.waitShown(QStringLiteral("restorePassphraseStep"), 10000));
    QQuickItem* passphrase = page.probe.require(QStringLiteral("restorePassphrase"));
    QQuickItem* confirmation = page.probe.require(QStringLiteral("restoreConfirmation"));
    // The named item is the whole field, so the keys go to the input inside it. With the
    // confirmation still empty, the submit below gives the mismatch.
    page.probe.type(passphrase->findChild<QQuickItem*>(QStringLiteral("onboardingFieldInput")), "new device 4");
    EXPECT_TRUE(page.probe.shows(QStringLiteral("restoreStrength")));
    page.probe.click(QStringLiteral("restoreSetPassphrase"));
    EXPECT_EQ(model->passphraseError(), QStringLiteral("onboardingPassphraseMismatchError"));
    EXPECT_TRUE(page.probe.shows(QStringLiteral("restorePassphraseError")));
    page.shot(QStringLiteral("4-passphrase"));

    // Back shows the 33 words as they were; forward again keeps the passphrase typed.
    page.probe.click(QStringLiteral("onboardingBack"));
    ASSERT_TRUE(page.probe.shows(QStringLiteral("restorePhraseStep")));
    for (int i = 0; i < kRestorePhraseWords; ++i)
        EXPECT_EQ(page.probe.text(QStringLiteral("restoreWord%1").arg(i + 1)), phrase.at(i)) << i;
    page.probe.click(QStringLiteral("restoreVerify"));
    ASSERT_TRUE(page.probe.waitShown(QStringLiteral("restorePassphraseStep"), 10000));
    // Only the confirmation is typed this time. The restore can succeed only if the passphrase
    // entered before going back is still there.
    page.probe.type(confirmation->findChild<QQuickItem*>(QStringLiteral("onboardingFieldInput")), "new device 4");
    page.probe.click(QStringLiteral("restoreSetPassphrase"));
    ASSERT_TRUE(page.probe.waitShown(QStringLiteral("restoreDoneStep"), 15000));
    EXPECT_EQ(model->step(), RestoreFlowModel::Done) << model->restoreFailure().toStdString();
    EXPECT_FALSE(page.probe.shows(QStringLiteral("restoreTopBar")));
    EXPECT_TRUE(page.t.scope->feature<OnboardingScope>().isOnboarded());
    page.shot(QStringLiteral("5-done"));
}

TEST_P(RestoreFlowPage, BackOnTheFirstStepLeavesAndRestoreStartsEmptyAgain)
{
    // The onboarding page of the application, light and narrow.
    const QString locale = QString::fromLatin1(GetParam());
    // Runs the application's own page through its router, unlike the tests that load the flow
    // alone: here the path selection has to take the exit request and create the flow anew.
    TestScope t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, QStringLiteral("light")}},
                [](AppScopeOptions& o) { o.coreLib = test::realCore(); });
    QuickProbe probe(*t.scope, QSize(700, 900));
    t.scope->router().go(QStringLiteral("/%1/onboarding").arg(locale));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("pathRecover")));
    probe.click(QStringLiteral("pathRecover"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("restoreFlow")));
    probe.type(QStringLiteral("restoreWord1"), QStringLiteral("acid"));
    probe.type(QStringLiteral("restoreWord2"), QStringLiteral("ac"));
    EXPECT_EQ(probe.text(QStringLiteral("restoreWord1")), QStringLiteral("acid"));
    EXPECT_TRUE(probe.idle());
    probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/restore-light-narrow-%1.png").arg(locale));

    probe.click(QStringLiteral("onboardingBack"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("pathSelection")));
    EXPECT_FALSE(probe.shows(QStringLiteral("restoreFlow")));
    probe.click(QStringLiteral("pathRecover"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("restoreFlow")));
    // Neither the whole word nor the two letters typed before may come back; with all cells empty,
    // Verify has to be off again.
    for (int i = 0; i < kRestorePhraseWords; ++i)
        EXPECT_EQ(probe.text(QStringLiteral("restoreWord%1").arg(i + 1)), QString()) << i;
    EXPECT_FALSE(probe.property(QStringLiteral("restoreVerify"), "enabled").toBool());
}

TEST_P(RestoreFlowPage, WordNumbersAreLargeReadableAndTheirZeroIsPlain)
{
    RestorePage page(GetParam());
    const QString mono = page.evaluate(QStringLiteral("TavTheme.monoFamily")).toString();
    // These cells show 1, 10, 20 and 33: both ends of the grid and two numbers that contain a
    // zero.
    for (const int position : {0, 9, 19, 32}) {
        SCOPED_TRACE(position);
        // Searched for inside its cell, since the cells share this object name for their numbers.
        QQuickItem* number = test::visibleByName(page.cell(position), QStringLiteral("phraseWordNumber"));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->property("text").toString(), QString::number(position + 1) + u'.');
        const QFont font = number->property("font").value<QFont>();
        // pixelSize() gives -1 for a font sized in points, so this also requires the number to be
        // sized in pixels.
        EXPECT_GE(font.pixelSize(), 12);
        EXPECT_NE(font.family(), mono) << "the monospaced face's zero is dotted";
        const QColor ink = number->property("color").value<QColor>();
        // Measured against the fill of the number's own cell, which is what it is read on.
        EXPECT_GE(test::contrast(ink, page.cell(position)->property("color").value<QColor>()), 4.5);
    }
}

// Each test above runs twice, once left to right in English and once right to left in Arabic;
// GetParam() supplies the locale.
INSTANTIATE_TEST_SUITE_P(Languages, RestoreFlowPage, ::testing::Values("en", "ar"));

} // namespace
} // namespace tav
