#pragma once

#include "design/tav_theme.h"

#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>

namespace tav::test {

// The number of glyphs an icon name shapes to in the application's icon font:
// 1 for a ligature of the set, one per letter for a name the set lacks. The
// fonts must be installed (installDesignFonts).
inline int iconGlyphs(const QString& name)
{
    QFont font(QString::fromLatin1(kIconFontFamily));
    font.setPixelSize(24);
    QTextLayout layout(name, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += int(run.glyphIndexes().size());
    return glyphs;
}

} // namespace tav::test
