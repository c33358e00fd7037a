/*
 * Spares the first layout of texts the cost of finding their fonts. fontsOfVisibleTexts collects
 * the fonts of an item tree, encodeKeptFonts and decodeKeptFonts turn such a list into bytes and
 * back, and FontEngineMaker makes the engines for a list one by one, through prepareFontEngines,
 * once the font files are in.
 */
#include "design/start_fonts.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tav {

namespace {

constexpr char kFormatName[] = "testavia-kept-fonts";
constexpr int kFormatVersion = 1;

} // namespace

QList<QFont> fontsOfVisibleTexts(const QQuickItem* root)
{
    QList<QFont> fonts;
    QStringList seen;
    QList<const QQuickItem*> todo;
    if (root != nullptr)
        todo.append(root);
    while (!todo.isEmpty()) {
        const QQuickItem* item = todo.takeLast();
        // Skipping a hidden item skips everything below it too, since its children are never added
        // to the list.
        if (!item->isVisible())
            continue;
        const QVariant font = item->property("font");
        // An item without the property gives an invalid variant, and a `font` of another type is
        // passed over rather than converted.
        if (font.metaType() == QMetaType::fromType<QFont>()) {
            const QFont value = font.value<QFont>();
            const QString key = value.toString();
            if (!seen.contains(key)) {
                seen.append(key);
                fonts.append(value);
            }
        }
        const QList<QQuickItem*> children = item->childItems();
        // Taken from the end: the first child is walked first.
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            todo.append(*child);
    }
    return fonts;
}

void prepareFontEngines(const QList<QFont>& fonts)
{
    // The metrics ask the font for its engine, as a text's layout does.
    for (const QFont& font : fonts)
        (void)QFontMetricsF(font).height();
}

FontEngineMaker::FontEngineMaker(QList<QFont> fonts, const QFuture<void>& fontFiles, std::function<void()> made,
                                 QObject* parent)
    : QObject(parent), m_fonts(std::move(fonts)), m_made(std::move(made))
{
    // Connected before the future is set, so that the finish is not missed even if the files are
    // already in.
    connect(&m_fontFiles, &QFutureWatcherBase::finished, this, &FontEngineMaker::makeNext);
    m_fontFiles.setFuture(fontFiles);
}

QList<QFont> FontEngineMaker::takeRest()
{
    // A turn already queued in the event loop may still run after this; with no fonts and no
    // callback left it does nothing.
    m_made = nullptr;
    return std::exchange(m_fonts, {});
}

void FontEngineMaker::makeNext()
{
    if (!m_fonts.isEmpty())
        prepareFontEngines({m_fonts.takeFirst()});
    if (!m_fonts.isEmpty())
        QTimer::singleShot(0, this, &FontEngineMaker::makeNext);
    else if (m_made)
        std::exchange(m_made, nullptr)();
}

QByteArray encodeKeptFonts(const QList<QFont>& fonts)
{
    QByteArray bytes = QByteArray(kFormatName) + ' ' + QByteArray::number(kFormatVersion) + '\n';
    for (qsizetype i = 0; i < std::min(fonts.size(), kMaxKeptFonts); ++i)
        bytes += fonts.at(i).toString().toUtf8() + '\n';
    return bytes;
}

KeptFonts decodeKeptFonts(const QByteArray& bytes)
{
    KeptFonts kept;
    const QList<QByteArray> lines = bytes.split('\n');
    const QList<QByteArray> header = lines.value(0).split(' ');
    if (header.size() != 2 || header.at(0) != kFormatName)
        return kept;
    bool isNumber = false;
    const int version = header.at(1).toInt(&isNumber);
    if (!isNumber || version < 1)
        return kept;
    // A header with version 2 gives no fonts but sets laterVersion, which tells it apart from
    // bytes that are not a kept list.
    if (version > kFormatVersion) {
        kept.laterVersion = true;
        return kept;
    }
    for (qsizetype i = 1; i < lines.size() && kept.fonts.size() < kMaxKeptFonts; ++i) {
        // Only a line in the exact form this Qt writes: Qt reads any text as
        // at least a family name.
        const QString line = QString::fromUtf8(lines.at(i));
        QFont font;
        // A line holding just "Arial" would parse as a family name, but toString() writes it back
        // with its other fields, so the two differ and the line is dropped. The empty piece after
        // the final newline is dropped as well.
        if (!line.isEmpty() && font.fromString(line) && font.toString() == line)
            kept.fonts.append(font);
    }
    return kept;
}

} // namespace tav
