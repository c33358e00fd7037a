// Right to left: every part of a form field starts at the layout's start edge,
// and text that reads left to right keeps doing so in a mirrored layout.
#include "design/design_rules.h"
#include "l10n/l10n.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::visibleByName;
using tav::test::TestScope;

namespace {

// One field of each input kind, with English captions, hints and errors, in a
// layout mirrored or not.
QByteArray fieldsDocument(bool rtl)
{
    // The flag is spliced in as a bare QML literal, and childrenInherit carries the mirroring from
    // the window down to the fields. The wording is the same in both runs, so a part that follows
    // the direction of its letters instead of the layout stays on the left and fails the mirrored
    // run.
    return QByteArray(R"(
import QtQuick
import QtQuick.Controls
import Testavia.Design
ApplicationWindow {
    width: 640; height: 900; visible: true
    LayoutMirroring.enabled: )") + (rtl ? "true" : "false") + R"(
    LayoutMirroring.childrenInherit: true
    Column {
        x: 40; y: 20; width: 480; spacing: 16
        TavLabeledInput { objectName: "text"; width: 480; label: "Full name"; hint: "As on your passport"; errorText: "Required" }
        TavLabeledInput { objectName: "email"; width: 480; keyboardType: "email"; label: "E-mail"; hint: "name@example.com"; errorText: "Enter a valid e-mail address" }
        TavLabeledInput { objectName: "phone"; width: 480; keyboardType: "phone"; label: "Phone"; hint: "+1 555 0100"; errorText: "Required" }
        TavLabeledInput { objectName: "number"; width: 480; keyboardType: "number"; label: "Share"; hint: "50"; errorText: "Required" }
        TavLabeledInput { objectName: "url"; width: 480; keyboardType: "url"; label: "Website"; hint: "https://example.com"; errorText: "Required" }
        TavLabeledInput { objectName: "notes"; width: 480; maxLines: 3; label: "Notes"; hint: "Anything else"; errorText: "Too long" }
        TavSelect { objectName: "select"; width: 480; label: "Role"; errorText: "Required"
            items: [{ value: "", label: "Select role…" }, { value: "owner", label: "Owner" }] }
    }
}
)";
}

// Where a Text item draws its text, in the window.
QRectF paintedText(QQuickItem* text)
{
    // A Text item is often wider than its text, so its own rectangle would not tell which side the
    // letters stand on. The position is worked out from contentWidth, the paddings and the
    // alignment.
    const qreal width = text->width();
    const qreal content = text->property("contentWidth").toReal();
    const qreal left = text->property("leftPadding").toReal();
    const qreal right = text->property("rightPadding").toReal();
    // The effective alignment is the one left after mirroring; horizontalAlignment would still
    // report the value as it was set.
    const int align = text->property("effectiveHorizontalAlignment").toInt();
    // With a width of 480, paddings of 16 and content 100 wide, right alignment gives 480 - 16 -
    // 100 = 364, centring gives (16 + 480 - 16 - 100) / 2 = 190, and left gives 16. Any other
    // alignment, justified text included, counts as left.
    const qreal x = align == Qt::AlignRight ? width - right - content
                  : align == Qt::AlignHCenter ? (left + width - right - content) / 2 : left;
    return text->mapRectToScene(QRectF(x, 0, content, text->height()));
}

QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

struct Field {
    const char* name;
    const char* caption;
    const char* box;
    const char* hint; // the hint, or what a select shows
    const char* error;
};
// The labelled inputs share the object names of their parts, so a part has to be looked up under
// its own field's root, not in the whole window.
constexpr Field kFields[] = {
    {"text", "tavInputCaption", "tavInputBox", "tavInputHint", "tavInputError"},
    {"email", "tavInputCaption", "tavInputBox", "tavInputHint", "tavInputError"},
    {"phone", "tavInputCaption", "tavInputBox", "tavInputHint", "tavInputError"},
    {"number", "tavInputCaption", "tavInputBox", "tavInputHint", "tavInputError"},
    {"url", "tavInputCaption", "tavInputBox", "tavInputHint", "tavInputError"},
    {"notes", "tavInputCaption", "tavInputBox", "tavInputHint", "tavInputError"},
    {"select", "tavSelectCaption", "tavSelectBox", "tavSelectText", "tavSelectError"},
};

// The cursor's x at a position of a text input, from the start of its text
// area (inside the padding).
qreal cursorX(QQuickItem* input, int position)
{
    // Called by name through the meta-object, so the test needs no C++ type for the input; the
    // argument types must match the method's own.
    QRectF rect;
    QMetaObject::invokeMethod(input, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, position));
    return rect.x();
}

} // namespace

TEST(RightToLeft, CaptionHintAndErrorOfEveryInputKindStartAtTheLayoutsStartEdge)
{
    for (const bool rtl : {true, false}) {
        SCOPED_TRACE(rtl ? "ar" : "en");
        TestScope t;
        // The language is set before the document is built, and agrees with the mirroring passed
        // to it.
        t.scope->l10n().setLocale(QString::fromLatin1(rtl ? "ar" : "en"));
        QuickProbe probe(*t.scope, fieldsDocument(rtl));
        for (const Field& f : kFields) {
            QQuickItem* root = probe.require(QString::fromLatin1(f.name));
            ASSERT_NE(root, nullptr);
            QQuickItem* box = visibleByName(root, QString::fromLatin1(f.box));
            QQuickItem* caption = visibleByName(root, QString::fromLatin1(f.caption));
            QQuickItem* hint = visibleByName(root, QString::fromLatin1(f.hint));
            QQuickItem* error = visibleByName(root, QString::fromLatin1(f.error));
            ASSERT_TRUE(box && caption && hint && error) << f.name;
            // Distances are taken from the box, the visible frame of the field, so caption and
            // error have to line up with it and not just with the root item.
            const QRectF field = sceneRect(box);
            // The start edge, and how far inside the box the hint starts.
            const auto edge = [&](const QRectF& r) { return rtl ? field.right() - r.right() : r.left() - field.left(); };
            // For a box from 40 to 520, a hint painted from 56 gives 56 - 40 = 16 in English, and
            // one ending at 504 gives 520 - 504 = 16 when mirrored. The same numbers therefore
            // hold in both runs.
            EXPECT_NEAR(edge(paintedText(caption)), 0, 1) << f.name << ": caption";
            EXPECT_NEAR(edge(paintedText(hint)), 16, 1) << f.name << ": hint";
            EXPECT_NEAR(edge(paintedText(error)), 0, 1) << f.name << ": error";
        }
    }
}

TEST(RightToLeft, TypedTextStartsAtTheStartEdgeAndKeepsItsOwnDirection)
{
    TestScope t;
    t.scope->l10n().setLocale(QStringLiteral("ar"));
    QuickProbe probe(*t.scope, fieldsDocument(true));
    QQuickWindow* window = probe.window();
    // Activation is asynchronous and keyboard focus depends on it, so the test waits for it before
    // typing.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    const struct {
        const char* field;
        QString typed;
        bool leftToRight;
    } cases[] = {
        {"email", QStringLiteral("name@example.com"), true},
        {"url", QStringLiteral("https://example.com/a"), true},
        {"text", QStringLiteral("ليلى أحمد"), false},
    };
    for (const auto& c : cases) {
        QQuickItem* input = visibleByName(probe.require(QString::fromLatin1(c.field)), QStringLiteral("tavInputLine"));
        ASSERT_NE(input, nullptr) << c.field;
        probe.type(input, c.typed);
        // The whole text must have arrived, since its length is used below as a cursor position.
        ASSERT_EQ(input->property("text").toString(), c.typed) << c.field;
        // Position 0 lies before the first character in reading order and the last position after
        // the final one, so their order on screen shows the direction. In an area 448 wide, text
        // 150 wide runs from 298 to 448 when it reads left to right, and from 448 to 298 in
        // Arabic.
        const qreal start = cursorX(input, 0);
        const qreal end = cursorX(input, int(c.typed.size()));
        EXPECT_EQ(start < end, c.leftToRight) << c.field << ": from " << start << " to " << end;
        // Either way the text stands against the right edge of the text area.
        const qreal area = input->width() - input->property("leftPadding").toReal() - input->property("rightPadding").toReal();
        // The larger of the two is the text's right end in either direction, 448 in both of those
        // cases.
        EXPECT_NEAR(std::max(start, end), area, 2) << c.field;
    }
}

TEST(RightToLeft, AddressesAndNumbersAreLeftToRightInputKinds)
{
    for (const char* kind : {"email", "url", "phone", "number"}) {
        EXPECT_TRUE(isLeftToRightInput(QString::fromLatin1(kind))) << kind;
        // Masking tests this one flag, so a kind may carry further hints. It is checked beside the
        // direction because the two answers have to agree for each kind.
        EXPECT_TRUE(DesignRules(nullptr).inputMethodHints(QString::fromLatin1(kind)) & Qt::ImhLatinOnly) << kind;
    }
    // An empty kind counts as ordinary text, like names and notes, which may be written in Arabic
    // and so must not ask for a Latin keyboard.
    for (const char* kind : {"", "name", "multiline"}) {
        EXPECT_FALSE(isLeftToRightInput(QString::fromLatin1(kind))) << kind;
        EXPECT_FALSE(DesignRules(nullptr).inputMethodHints(QString::fromLatin1(kind)) & Qt::ImhLatinOnly) << kind;
    }
}
