// tav_wheel_art: draws the two wheel artworks from the wheel's own
// proportions and badge tables, writes each as SVG and renders it to a
// 1024-pixel PNG next to it.
//
//   tav_wheel_art OUT_DIR
//
// Writes personal-vault-wheel.{svg,png} and pellory-pro-wheel.{svg,png}.
// The info marks are drawn in a colour used nowhere else on the artwork
// (kMarkColour below), so a test can find them by colour.
#include "features/dashboard/vault_wheel.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_context.h"
#include "support/svg_art.h"

#include <QDir>
#include <QGuiApplication>
#include <QtMath>

#include <cstdio>

using namespace tav;

namespace {

// The literal 500s, 480s and other coordinates in svgFor assume this side of 1000 with its middle
// at 500, so changing it alone would pull the face and hub away from the wedges, which are placed
// through polar.
constexpr double kUnits = 1000; // the SVG's side
// At 1024 pixels for 1000 units, one SVG unit covers 1.024 pixels.
constexpr int kPixels = 1024;   // the PNG's side

// Both palettes are filled by position, so a member added or moved here must be added or moved in
// each of them too. The wedge colours alternate round the wheel, and hub also fills the discs
// behind the info marks.
struct Palette {
    const char* discInner;
    const char* discOuter;
    const char* wedgeA;
    const char* wedgeB;
    const char* line;
    const char* hub;
    const char* mark;
};

// Navy and gold for the personal vault; graphite and steel blue for the
// business one.
const Palette kPersonal{"#14305A", "#060E1E", "#10264A", "#0C1E3C", "#C9A24D", "#081428", "#FFE7A3"};
const Palette kBusiness{"#2A3442", "#0B1017", "#1E2834", "#18212B", "#6FA8C8", "#0E141C", "#A8E6FF"};

// Fixed notation with a point whatever the locale: a decimal comma or an exponent would upset the
// comma-separated path data.
QString num(double v) { return QString::number(v, 'f', 2); }

// SVG's y axis points down, so 0 degrees is to the right and angles grow clockwise: polar(480, 90)
// is (500, 980), the bottom of the face.
QPointF polar(double radius, double degrees)
{
    const double t = qDegreesToRadians(degrees);
    return {kUnits / 2 + radius * std::cos(t), kUnits / 2 + radius * std::sin(t)};
}

// An annular sector (personal) or a straight-edged segment (business)
// around angle `centre`, `half` degrees either side.
QString wedgePath(bool business, double centre, double half, double inner, double outer)
{
    // The corners run inner start, outer start, outer end, inner end, and both outlines below
    // visit them in that order.
    const QPointF a = polar(inner, centre - half), b = polar(outer, centre - half);
    const QPointF c = polar(outer, centre + half), d = polar(inner, centre + half);
    QString p = QStringLiteral("M%1,%2 L%3,%4 ").arg(num(a.x()), num(a.y()), num(b.x()), num(b.y()));
    if (business) {
        // The outer edge is bent at its middle into two straight chords; the inner edge is the
        // single line that Z draws from d back to a.
        const QPointF m = polar(outer, centre);
        p += QStringLiteral("L%1,%2 L%3,%4 ").arg(num(m.x()), num(m.y()), num(c.x()), num(c.y()));
        p += QStringLiteral("L%1,%2 Z").arg(num(d.x()), num(d.y()));
    } else {
        // The outer arc runs with growing angle (sweep 1) and the inner one returns against it
        // (sweep 0). The large-arc flag of 0 holds only while a wedge spans less than 180 degrees.
        p += QStringLiteral("A%1,%1 0 0 1 %2,%3 ").arg(num(outer), num(c.x()), num(c.y()));
        p += QStringLiteral("L%1,%2 A%3,%3 0 0 0 %4,%5 Z")
                 .arg(num(d.x()), num(d.y()), num(inner), num(a.x()), num(a.y()));
    }
    return p;
}

// SVG paints in document order, so the sequence here is the stacking: face, wedges, hub, then the
// info marks on top of everything.
QString svgFor(VaultContext context)
{
    const bool business = context == VaultContext::pelloryPro;
    const Palette& c = business ? kBusiness : kPersonal;
    const QList<VaultSection>& sections = wheelSections(context);
    // The wheel's proportions are fractions of its side, so multiplying by kUnits gives SVG units.
    const double ring = wheel::kRingRadius * kUnits;
    const double box = wheel::kBoxSide * kUnits;
    const double badge = wheel::kBadgeSide * kUnits;

    QString s;
    s += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
             .arg(kUnits);
    // The percent signs in "50%" are followed by a quote, not a digit, so arg() leaves them alone.
    s += QStringLiteral("<defs><radialGradient id=\"disc\" cx=\"50%\" cy=\"50%\" r=\"50%\">"
                        "<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/>"
                        "</radialGradient></defs>\n")
             .arg(QLatin1String(c.discInner), QLatin1String(c.discOuter));
    // The face and its rim.
    if (business) {
        // An octagonal plate with a double rim.
        QString plate;
        for (int k = 0; k < 8; ++k) {
            // Starting at 22.5 degrees puts flat sides, not corners, at the top, right, bottom and
            // left. The middle of a side is 480 * cos(22.5°), about 443, from the centre.
            const QPointF p = polar(480, 22.5 + 45 * k);
            plate += (k ? QStringLiteral(" L") : QStringLiteral("M")) + num(p.x()) + u',' + num(p.y());
        }
        s += QStringLiteral("<path d=\"%1 Z\" fill=\"url(#disc)\" stroke=\"%2\" stroke-width=\"6\"/>\n")
                 .arg(plate, QLatin1String(c.line));
        QString inner;
        for (int k = 0; k < 8; ++k) {
            // The sides of this inner rim come as near as 458 * cos(22.5°), about 423, which is
            // what limits the business wedges' outer radius of 420.
            const QPointF p = polar(458, 22.5 + 45 * k);
            inner += (k ? QStringLiteral(" L") : QStringLiteral("M")) + num(p.x()) + u',' + num(p.y());
        }
        s += QStringLiteral("<path d=\"%1 Z\" fill=\"none\" stroke=\"%2\" stroke-width=\"2\" stroke-opacity=\"0.6\"/>\n")
                 .arg(inner, QLatin1String(c.line));
    } else {
        s += QStringLiteral("<circle cx=\"500\" cy=\"500\" r=\"480\" fill=\"url(#disc)\" stroke=\"%1\" "
                            "stroke-width=\"6\"/>\n")
                 .arg(QLatin1String(c.line));
        s += QStringLiteral("<circle cx=\"500\" cy=\"500\" r=\"462\" fill=\"none\" stroke=\"%1\" stroke-width=\"1.5\" "
                            "stroke-dasharray=\"4 8\" stroke-opacity=\"0.7\"/>\n")
                 .arg(QLatin1String(c.line));
    }
    // The eight wedges, each with a plate where the wheel puts its box.
    for (int i = 0; i < sections.size(); ++i) {
        // The list position alone decides the angle, so the order of the sections is their order
        // on the artwork. A half-width of 21 gives wedges of 42 degrees, 3 short of an eighth of
        // the turn.
        const double angle = wheelAngleDeg(i);
        s += QStringLiteral("<path d=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"2.5\" stroke-opacity=\"0.85\"/>\n")
                 .arg(wedgePath(business, angle, 21, 140, business ? 420 : 445), QLatin1String(i % 2 ? c.wedgeB : c.wedgeA),
                      QLatin1String(c.line));
        const QPointF centre = polar(ring, angle);
        // The square's side, 0.56 of the box, equals the personal circle's diameter. Turning it by
        // the wedge's angle plus 45 makes a corner, not a side, point at the hub.
        if (business)
            s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" rx=\"10\" fill=\"none\" "
                                "stroke=\"%4\" stroke-width=\"2\" stroke-opacity=\"0.55\" transform=\"rotate(%5 %6 %7)\"/>\n")
                     .arg(num(centre.x() - box * 0.28), num(centre.y() - box * 0.28), num(box * 0.56),
                          QLatin1String(c.line), num(angle + 45), num(centre.x()), num(centre.y()));
        else
            s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"%4\" stroke-width=\"2\" "
                                "stroke-opacity=\"0.55\"/>\n")
                     .arg(num(centre.x()), num(centre.y()), num(box * 0.28), QLatin1String(c.line));
    }
    // The hub under the centre pill.
    s += QStringLiteral("<circle cx=\"500\" cy=\"500\" r=\"128\" fill=\"%1\" stroke=\"%2\" stroke-width=\"3\"/>\n")
             .arg(QLatin1String(c.hub), QLatin1String(c.line));
    if (business)
        s += QStringLiteral("<rect x=\"440\" y=\"440\" width=\"120\" height=\"120\" fill=\"none\" stroke=\"%1\" "
                            "stroke-width=\"2\" stroke-opacity=\"0.5\" transform=\"rotate(45 500 500)\"/>\n")
                 .arg(QLatin1String(c.line));
    else
        s += QStringLiteral("<circle cx=\"500\" cy=\"500\" r=\"104\" fill=\"none\" stroke=\"%1\" stroke-width=\"1.5\" "
                            "stroke-opacity=\"0.5\"/>\n")
                 .arg(QLatin1String(c.line));
    // The info marks, on the badge table: a ring and an "i" whose stem
    // crosses the badge's centre.
    for (const VaultSection& section : sections) {
        // Sections without a badge position get no mark; their wedge is still drawn.
        const auto at = wheelBadgeCentre(context, section.id);
        if (!at)
            continue;
        // The badge centre is in percent of the side, so 25 becomes 250 units.
        const double x = at->x() * kUnits / 100, y = at->y() * kUnits / 100, r = badge * 0.4;
        // The stem and dot inherit the mark colour from this group, while the disc overrides it
        // with the hub colour.
        s += QStringLiteral("<g fill=\"%1\"><circle cx=\"%2\" cy=\"%3\" r=\"%4\" fill=\"%5\" stroke=\"%1\" "
                            "stroke-width=\"3\"/>")
                 .arg(QLatin1String(c.mark), num(x), num(y), num(r), QLatin1String(c.hub));
        // The stem covers y - 5 to y + 11 and x - 3 to x + 3, so the badge's exact centre has the
        // mark colour. These sizes are fixed units and do not follow the ring if the badge side
        // changes.
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"6\" height=\"16\" rx=\"1.5\"/>")
                 .arg(num(x - 3), num(y - 5));
        // The dot ends at y - 7.4, leaving 2.4 units of disc between it and the stem.
        s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3.6\"/></g>\n").arg(num(x), num(y - 11));
    }
    s += QStringLiteral("</svg>\n");
    return s;
}

bool write(const QString& dir, const QString& name, VaultContext context)
{
    return support::writeSvgArt(dir, name, svgFor(context).toUtf8(), kPixels);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tav_wheel_art OUT_DIR\n");
        return 2;
    }
    // The chain stops at the first failure: if the personal artwork fails, the business one is not
    // tried, and files already written stay. An existing OUT_DIR is fine, and missing parent
    // folders are created.
    if (!QDir().mkpath(args.first())
        || !write(args.first(), QStringLiteral("personal-vault-wheel"), VaultContext::personal)
        || !write(args.first(), QStringLiteral("pellory-pro-wheel"), VaultContext::pelloryPro)) {
        std::fprintf(stderr, "tav_wheel_art: could not write the artworks to %s\n", qPrintable(args.first()));
        return 1;
    }
    return 0;
}
