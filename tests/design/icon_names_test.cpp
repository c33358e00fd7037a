// Every icon the application names exists in its one icon set: a name the set
// lacks is drawn as a row of letters, which nothing else would catch.
#include "app/shell/shell_nav.h"
#include "design/tav_theme.h"
#include "support/icon_glyphs.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>

using namespace tav;
using tav::test::iconGlyphs;

namespace {

struct IconUse {
    QString name;
    QString where; // file:line
};

// The string literals given to `iconName:` anywhere, and to `name:` inside a
// TavIcon, in one QML document; an expression continued on lines that start
// with `?` or `:` (a conditional) counts as one.
QList<IconUse> iconNamesIn(const QString& path, const QString& shownPath)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression binding(QStringLiteral(R"(^\s*(iconName|name)\s*:\s*(.*)$)"));
    static const QRegularExpression typeBefore(QStringLiteral(R"(([A-Z][A-Za-z0-9_.]*)\s*$)"));
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z0-9_]+)")re"));
    static const QRegularExpression continuation(QStringLiteral(R"(^\s*[?:])"));

    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QList<IconUse> uses;
    QStringList open; // the element types of the blocks around the current line
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QRegularExpressionMatch m = binding.match(line);
        const bool inIcon = !open.isEmpty() && open.last() == u"TavIcon";
        if (m.hasMatch() && (m.captured(1) == u"iconName" || inIcon)) {
            QString expression = m.captured(2);
            for (int j = i + 1; j < lines.size() && continuation.match(lines[j]).hasMatch(); ++j)
                expression += lines[j];
            for (const QRegularExpressionMatch& name : literal.globalMatch(expression))
                uses.append({name.captured(1), QStringLiteral("%1:%2").arg(shownPath).arg(i + 1)});
        }
        // Track blocks: "{" opens one, named after the type just before it
        // (unnamed for script blocks), and "}" closes the innermost.
        for (qsizetype c = 0; c < line.size(); ++c) {
            if (line[c] == u'{') {
                const QRegularExpressionMatch type = typeBefore.match(line.left(c));
                open.append(type.hasMatch() ? type.captured(1) : QString());
            } else if (line[c] == u'}' && !open.isEmpty()) {
                open.removeLast();
            }
        }
    }
    return uses;
}

QList<IconUse> iconNamesOfTheSources()
{
    const QString root = QStringLiteral(TAV_SOURCE_ROOT "/src");
    QList<IconUse> uses;
    QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        uses += iconNamesIn(path, path.mid(root.size() + 1));
    }
    for (const QList<NavItem>* list : {&mainNavItems(), &accountNavItems()})
        for (const NavItem& item : *list)
            uses.append({item.icon, QStringLiteral("navigation entry ") + item.key});
    return uses;
}

} // namespace

TEST(Icons, EveryNameTheSourcesUseIsAGlyphOfTheOutlinedSet)
{
    installDesignFonts();
    ASSERT_EQ(QFontInfo(QFont(QString::fromLatin1(kIconFontFamily))).family(), QString::fromLatin1(kIconFontFamily));

    const QList<IconUse> uses = iconNamesOfTheSources();
    // The scan finds the icons of the header controls and the shell.
    const auto named = [&](const char* name) {
        return std::any_of(uses.begin(), uses.end(), [&](const IconUse& u) { return u.name == QLatin1String(name); });
    };
    for (const char* expected : {"translate", "light_mode", "dark_mode", "brightness_auto", "expand_more", "grid_view", "lock"})
        EXPECT_TRUE(named(expected)) << expected << " was not found by the scan";
    for (const IconUse& use : uses)
        EXPECT_EQ(iconGlyphs(use.name), 1) << use.where.toStdString() << ": \"" << use.name.toStdString()
                                            << "\" is not an icon of " << kIconFontFamily;
}

TEST(Icons, NoSourceAsksForTheFilledSet)
{
    const QString root = QStringLiteral(TAV_SOURCE_ROOT "/src");
    QDirIterator it(root, {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("\"Material Icons\"")) << file.fileName().toStdString();
    }
}
