// tav_portrait_art: draws a portrait for each demonstration concierge, not a
// likeness of anyone: a gold-on-navy gradient with the initials of the slug's
// first two words. Writes the template and, for each slug, its SVG and a
// 256-pixel PNG rendered from it.
//
//   tav_portrait_art OUT_DIR
//
// Writes portrait-template.svg, then <slug>.svg and <slug>.png per slug.
#include "features/concierge/data/concierge_directory.h"
#include "support/svg_art.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

using namespace tav;

namespace {

constexpr int kPixels = 256;

// {{INITIALS}} and {{HUE}} are filled in per slug; the hue turns the
// gradient's middle stop so that neighbours in the directory differ.
const char kTemplate[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="#0B1A33"/><stop offset="0.55" stop-color="hsl({{HUE}}, 45%, 28%)"/>
<stop offset="1" stop-color="#C9A24D"/></linearGradient></defs>
<rect width="256" height="256" fill="url(#g)"/>
<circle cx="128" cy="128" r="92" fill="none" stroke="#F3DFA2" stroke-opacity="0.35" stroke-width="3"/>
<text x="128" y="157" text-anchor="middle" font-family="sans-serif" font-weight="700" font-size="84"
 fill="#F3DFA2">{{INITIALS}}</text>
</svg>
)svg";

QString initialsOf(const QString& slug)
{
    QString out;
    for (const QString& word : slug.split(u'-', Qt::SkipEmptyParts).mid(0, 2))
        out += word.front().toUpper();
    return out;
}

// QtSvg reads colours as hex: the hue is turned into one here.
QString hueColour(int hue) { return QColor::fromHsl(hue, 115, 71).name(); }

QString svgFor(const QString& slug, int index)
{
    QString svg = QString::fromLatin1(kTemplate);
    svg.replace(QStringLiteral("hsl({{HUE}}, 45%, 28%)"), hueColour((200 + index * 37) % 360));
    svg.replace(QStringLiteral("{{INITIALS}}"), initialsOf(slug));
    return svg;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool write(const QString& dir, const QString& slug, int index)
{
    return support::writeSvgArt(dir, slug, svgFor(slug, index).toUtf8(), kPixels, QImage::Format_RGB32);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tav_portrait_art OUT_DIR\n");
        return 2;
    }
    const QString dir = args.first();
    bool ok = QDir().mkpath(dir) && writeFile(dir + QStringLiteral("/portrait-template.svg"), kTemplate);
    const QList<ConciergeProfileData> profiles = conciergeDemoProfiles(QString());
    for (int i = 0; ok && i < profiles.size(); ++i)
        ok = write(dir, profiles[i].slug, i);
    if (!ok) {
        std::fprintf(stderr, "tav_portrait_art: could not write the portraits to %s\n", qPrintable(dir));
        return 1;
    }
    return 0;
}
