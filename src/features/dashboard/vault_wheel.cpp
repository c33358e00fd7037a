/*
 * Places a context's vault sections as wedges around a ring and tracks which of them a search text
 * matches and which one the pointer is over. The free functions turn a side length, a position and
 * an id into pixel geometry; relayout calls them and puts the results into the wedge list as rows.
 * Filter and hover state stay out of those rows and are read through wedgeState, so typing or
 * hovering does not lay the wheel out again. Rows are first built in componentComplete; until then
 * the setters just store their values and signal.
 */
#include "features/dashboard/vault_wheel.h"

#include "features/dashboard/section_grid_model.h"
#include "l10n/app_localizations.h"
#include "l10n/id_texts.h"
#include "l10n/locales.h"
#include "vaultdata/section_labels.h"
#include "vaultdata/vault_search.h"

#include <QtMath>

namespace tav {

namespace {

struct BadgeRow {
    const char16_t* id;
    double x;
    double y;
};

// Centres are in percent of the face's side: x 66.29 on a 600 pixel face is 397.74. The ids must
// equal the section ids, as a section without a row gets no badge.
const BadgeRow kPersonalBadges[] = {
    {u"personal-identification", 66.29, 14.04},   {u"family-beneficiaries", 81.71, 29.42},
    {u"assets-digital-access", 81.71, 51.73},     {u"home-possessions", 66.1, 67.69},
    {u"legal-financial-documents", 45.33, 67.88}, {u"memories-personal-notes", 28.95, 51.54},
    {u"security-delivery", 28.95, 29.23},         {u"to-be-destroyed", 45.14, 14.23},
};

const BadgeRow kBusinessBadges[] = {
    {u"business-overview", 66.51, 16.11}, {u"operations-blueprint", 81.66, 29.51},
    {u"financial-banking", 81.82, 52.79}, {u"contracts-legal", 66.11, 67.62},
    {u"employees-hr", 45.85, 67.15},      {u"partners", 29.35, 52.79},
    {u"digital-systems", 28.95, 29.35},   {u"pro-destroy", 45.61, 14.91},
};

} // namespace

const QList<VaultSection>& wheelSections(VaultContext context)
{
    return context == VaultContext::pelloryPro ? pelloryVaultSections() : vaultSections();
}

QString wheelShortLabel(const AppLocalizations& messages, const QString& sectionId)
{
    return idText(messages, u"wheelLabel", sectionId).value_or(sectionId);
}

double wheelLabelLift(VaultContext context, const QString& sectionId)
{
    // The lists hold ids of the wedges whose label is raised further. On a 600 pixel face the box
    // is 130 pixels, so the lifts come to 35.1 pixels for business, 23.4 for personal and 10.4 for
    // the rest.
    static const QStringList businessBottom = {QStringLiteral("contracts-legal"), QStringLiteral("employees-hr"),
                                               QStringLiteral("partners")};
    static const QStringList personalBottom = {QStringLiteral("home-possessions"),
                                               QStringLiteral("legal-financial-documents"),
                                               QStringLiteral("memories-personal-notes")};
    if (context == VaultContext::pelloryPro && businessBottom.contains(sectionId))
        return 0.27;
    if (context == VaultContext::personal && personalBottom.contains(sectionId))
        return 0.18;
    return 0.08;
}

std::optional<QPointF> wheelBadgeCentre(VaultContext context, const QString& sectionId)
{
    const std::span<const BadgeRow> table =
        context == VaultContext::pelloryPro ? std::span<const BadgeRow>(kBusinessBadges) : kPersonalBadges;
    for (const BadgeRow& row : table)
        if (sectionId == QStringView(row.id))
            return QPointF(row.x, row.y);
    return std::nullopt;
}

QString wheelArtwork(VaultContext context)
{
    return context == VaultContext::pelloryPro ? QStringLiteral("qrc:/assets/vault/pellory-pro-wheel.png")
                                               : QStringLiteral("qrc:/assets/vault/personal-vault-wheel.png");
}

// With y pointing down, position 0 at -67.5 degrees lies just right of the top and the positions
// run clockwise, so position 7 at 247.5 lies just left of it.
double wheelAngleDeg(int position) { return wheel::kStepDeg * position + wheel::kFirstAngleDeg; }

WheelWedgeGeometry wheelWedgeGeometry(double side, VaultContext context, int position, const QString& sectionId)
{
    // For side 600 and position 0 the centre is about (370.8, 129.1) and d is 130, so the box
    // starts near (305.8, 64.1). The hit square shares that centre and is 65 wide.
    const double theta = qDegreesToRadians(wheelAngleDeg(position));
    const double d = wheel::kBoxSide * side;
    const QPointF centre(side * (0.5 + wheel::kRingRadius * std::cos(theta)),
                         side * (0.5 + wheel::kRingRadius * std::sin(theta)));
    WheelWedgeGeometry g;
    g.box = QRectF(centre.x() - d / 2, centre.y() - d / 2, d, d);
    const double hit = wheel::kHitFactor * d;
    g.hit = QRectF(centre.x() - hit / 2, centre.y() - hit / 2, hit, hit);
    g.disc = wheel::kDiscFactor * d;
    g.glowRadius = wheel::kGlowFactor * d;
    g.lift = wheelLabelLift(context, sectionId) * d;
    if (const auto badge = wheelBadgeCentre(context, sectionId)) {
        // The badge has its own centre from the table and scales with the face, not with the box:
        // 36 pixels wide at side 600.
        const double b = wheel::kBadgeSide * side;
        g.badge = QRectF(side * badge->x() / 100 - b / 2, side * badge->y() / 100 - b / 2, b, b);
    }
    return g;
}

QRectF wheelPill(double side)
{
    // At side 600 the pill is 180 wide, with its left edge at 210 and its top at 291 - 20 = 271.
    const double w = wheel::kPillWidth * side;
    return QRectF((side - w) / 2, wheel::kPillTop * side - wheel::kPillTopOffset, w, 0);
}

// A negative width gives 0, and 800 gives 600.
double wheelSide(double availableWidth) { return std::clamp(availableWidth, 0.0, wheel::kMaxWidth); }

WheelWedgeState wheelWedgeState(bool filterSet, bool matches, bool hovered)
{
    WheelWedgeState s;
    // Without a filter a wedge neither matches nor dims, whatever `matches` says. A wedge that is
    // dimmed still becomes active under the pointer.
    s.matches = filterSet && matches;
    s.dimmed = filterSet && !matches;
    s.active = hovered || s.matches;
    return s;
}

VaultWheelModel::VaultWheelModel(QObject* parent) : QObject(parent), m_wedges(GadgetListModel::of<WheelWedgeRow>(this))
{
}

const AppLocalizations& VaultWheelModel::messages() const
{
    // An unsupported locale reads English texts, while m_locale keeps the value it was given and
    // is still what sectionInfo receives.
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

void VaultWheelModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    rematch();
    relayout();
}

void VaultWheelModel::setContext(const QString& context)
{
    const VaultContext next = vaultContextFromName(context);
    if (next == m_context)
        return;
    m_context = next;
    // The hovered id belongs to the context being left, so it is dropped before any signal goes
    // out.
    m_hovered.clear();
    // Another vault starts with an empty filter; an empty one stays as it is.
    if (!m_filter.isEmpty())
        setFilter(QString(), false);
    else
        rematch();
    relayout();
    Q_EMIT hoveredChanged();
}

void VaultWheelModel::setSide(qreal side)
{
    if (qFuzzyCompare(side, m_side))
        return;
    m_side = side;
    relayout();
}

void VaultWheelModel::componentComplete()
{
    m_complete = true;
    relayout();
}

void VaultWheelModel::relayout()
{
    // Before completion no rows are built, but layoutChanged still goes out, because locale,
    // context, side and pill notify through it too.
    if (m_complete) {
        QList<WheelWedgeRow> rows;
        const QList<VaultSection>& sections = wheelSections(m_context);
        for (int i = 0; i < sections.size(); ++i) {
            const VaultSection& section = sections.at(i);
            const WheelWedgeGeometry g = wheelWedgeGeometry(m_side, m_context, i, section.id);
            const SectionInfo info = sectionInfo(messages(), m_locale, m_context, section);
            // The values follow the declaration order of WheelWedgeRow's fields, so a field added
            // there must be added here in the same place. The list index is the wedge's position
            // and so sets its angle; reordering the sections moves the wedges.
            rows.append({section.id, i, wheelShortLabel(messages(), section.id), info.title, info.route, g.box, g.hit,
                         g.disc, g.glowRadius, g.lift, g.badge.has_value(), g.badge.value_or(QRectF())});
        }
        m_wedges->setRows(rows);
    }
    Q_EMIT layoutChanged();
}

QVariantMap VaultWheelModel::wedgeState(const QString& sectionId) const
{
    // A method has no change signal, so a QML binding that calls this must also read a property
    // such as matching or hovered to run again when the state changes.
    const WheelWedgeState s = wheelWedgeState(filterSet(), m_matching.contains(sectionId), m_hovered == sectionId);
    return {{QStringLiteral("matches"), s.matches},
            {QStringLiteral("dimmed"), s.dimmed},
            {QStringLiteral("active"), s.active}};
}

void VaultWheelModel::rematch()
{
    // Rebuilds the match list from the descriptor and full title in the current language, which is
    // why a new locale also comes through here. A filter of blanks counts as unset and leaves the
    // list empty.
    QStringList matching;
    if (filterSet()) {
        for (const VaultSection& section : wheelSections(m_context)) {
            const SectionInfo info = sectionInfo(messages(), m_locale, m_context, section);
            if (matchesSectionQuery(m_filter, section, info.descriptor, info.title))
                matching.append(section.id);
        }
    }
    if (matching != m_matching) {
        m_matching = matching;
        Q_EMIT filterChanged();
    }
}

void VaultWheelModel::setFilter(const QString& text, bool dismissed)
{
    // Compared before the members are overwritten. The text can change while the match list stays
    // the same, and rematch would then signal nothing.
    const bool changed = text != m_filter || dismissed != m_dismissed;
    m_filter = text;
    m_dismissed = dismissed;
    rematch();
    if (changed)
        Q_EMIT filterChanged();
}

void VaultWheelModel::textEdited(const QString& text) { setFilter(text, false); }

void VaultWheelModel::clearTapped() { setFilter(QString(), m_dismissed); }

// Emptying the text is enough to close the panel, which needs two characters, so the dismissed
// flag can be lowered for the next search.
void VaultWheelModel::resultChosen() { setFilter(QString(), false); }

// Keeps the text, so the panel closes while the wedges stay matched or dimmed. The next edit
// lowers the flag again.
void VaultWheelModel::escaped() { setFilter(m_filter, true); }

void VaultWheelModel::pointerEntered(const QString& sectionId)
{
    if (sectionId == m_hovered)
        return;
    m_hovered = sectionId;
    Q_EMIT hoveredChanged();
}

void VaultWheelModel::pointerLeft(const QString& sectionId)
{
    // When the pointer crosses from one wedge to another, the new one's enter can arrive before
    // the old one's leave; that late leave must not clear the new hover.
    if (m_hovered != sectionId)
        return;
    m_hovered.clear();
    Q_EMIT hoveredChanged();
}

} // namespace tav
