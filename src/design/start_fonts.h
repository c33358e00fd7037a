#pragma once

#include <QByteArray>
#include <QFont>
#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>

#include <functional>

class QQuickItem;

namespace tav {

// The fonts that the visible texts under `root` (itself included) are set in,
// each once, in the order the walk meets them: every item with a `font`
// property counts, a text field as much as a label, since each lays out its
// font's metrics even while empty.
QList<QFont> fontsOfVisibleTexts(const QQuickItem* root);

// Makes, in this thread's font cache, the engine each of `fonts` resolves to,
// so that texts set in them later find it made. Making an engine is the slow
// part of a text's first layout in a new size or weight: the font
// configuration matches it against every installed face.
void prepareFontEngines(const QList<QFont>& fonts);

// Makes the engines of `fonts` on this thread, one per turn of its event
// loop, from when `fontFiles` (the design's font files being added to the
// font database) has finished: whatever else the loop has to do waits for one
// engine at most. `made` is called once all of them are made (for no fonts,
// once the files are in), unless takeRest() came first.
class FontEngineMaker : public QObject
{
public:
    FontEngineMaker(QList<QFont> fonts, const QFuture<void>& fontFiles, std::function<void()> made,
                    QObject* parent = nullptr);

    // Stops, and gives the fonts whose engines are not made yet.
    QList<QFont> takeRest();

private:
    void makeNext();

    QList<QFont> m_fonts;
    std::function<void()> m_made;
    QFutureWatcher<void> m_fontFiles;
};

// At most this many fonts are kept between starts; a list beyond it is cut.
inline constexpr qsizetype kMaxKeptFonts = 32;

// A list of fonts as kept between starts: a first line naming the format and
// its version, then one font per line in Qt's own text form.
QByteArray encodeKeptFonts(const QList<QFont>& fonts);

struct KeptFonts {
    QList<QFont> fonts;
    // The bytes name a later version of the format: nothing of them is used,
    // and they are to be left as they are.
    bool laterVersion = false;
};

// The fonts of a kept list; none from bytes that are not one. A line that is
// not a font in the exact form this Qt writes is passed over; at most
// kMaxKeptFonts are read.
KeptFonts decodeKeptFonts(const QByteArray& bytes);

} // namespace tav
