#pragma once

#include "design/gadget_list_model.h"
#include "vaultdata/vault_context.h"

#include <QObject>
#include <QPointF>
#include <QQmlParserStatus>
#include <QRectF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tav {

class AppLocalizations;

// The wheel's proportions, as fractions of the face's side W. The artwork
// generator draws from the same figures, so marks and wedges coincide.
namespace wheel {
inline constexpr double kRingRadius = 37.0 / 120.0;
inline constexpr double kBoxSide = 13.0 / 60.0;
inline constexpr double kFirstAngleDeg = -67.5;
inline constexpr double kStepDeg = 45.0;
inline constexpr double kHitFactor = 0.5;   // of the box side
inline constexpr double kDiscFactor = 0.56; // of the box side
inline constexpr double kGlowFactor = 0.6;  // of the box side
inline constexpr double kBadgeSide = 0.06;
inline constexpr double kPillWidth = 0.3;
inline constexpr double kPillTop = 0.485; // minus kPillTopOffset pixels
inline constexpr double kPillTopOffset = 20;
inline constexpr double kMaxWidth = 600;
} // namespace wheel

// The wheel's sections in wedge order: the catalogue's eight in the personal
// context, the business eight in the other.
const QList<VaultSection>& wheelSections(VaultContext context);

// The wedge label of a section: one short word per language; an unknown id
// reads as itself.
QString wheelShortLabel(const AppLocalizations& messages, const QString& sectionId);

// How far a wedge's label sits above its box's bottom edge, in box sides.
double wheelLabelLift(VaultContext context, const QString& sectionId);

// The centre of a section's info badge in percent of W, or none when the
// context's badge table has no row for the id.
std::optional<QPointF> wheelBadgeCentre(VaultContext context, const QString& sectionId);

// The artwork of a context, as a resource path.
QString wheelArtwork(VaultContext context);

// The angle of wedge position i in degrees, screen coordinates (y down).
double wheelAngleDeg(int position);

// Where one wedge's parts sit on a face of side W, in pixels from the face's
// top-left corner.
struct WheelWedgeGeometry {
    QRectF box;
    QRectF hit;
    double disc = 0;       // diameter
    double glowRadius = 0; // of the active glow's gradient
    double lift = 0;       // of the label above the box's bottom edge
    std::optional<QRectF> badge;
};
WheelWedgeGeometry wheelWedgeGeometry(double side, VaultContext context, int position, const QString& sectionId);

// The centre pill: 0.3 W wide, centred, its top at 0.485 W - 20.
QRectF wheelPill(double side); // height 0: the pill sizes itself

// The face's side for an available width: the width, at most 600.
double wheelSide(double availableWidth);

// Whether the filter (trimmed) is set and a section matches it.
struct WheelWedgeState {
    bool matches = false;
    bool dimmed = false;
    bool active = false;
};
WheelWedgeState wheelWedgeState(bool filterSet, bool matches, bool hovered);

// One wedge as the wheel draws it, in the face's coordinates.
struct WheelWedgeRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString sectionId MEMBER sectionId)
    Q_PROPERTY(int position MEMBER position)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString fullLabel MEMBER fullLabel)
    Q_PROPERTY(QString route MEMBER route)
    Q_PROPERTY(QRectF box MEMBER box)
    Q_PROPERTY(QRectF hit MEMBER hit)
    Q_PROPERTY(double disc MEMBER disc)
    Q_PROPERTY(double glowRadius MEMBER glowRadius)
    Q_PROPERTY(double lift MEMBER lift)
    // Whether the wedge has an info badge, at `badgeBox`.
    Q_PROPERTY(bool hasBadge MEMBER hasBadge)
    Q_PROPERTY(QRectF badgeBox MEMBER badgeBox)
public:
    QString sectionId;
    int position = 0;
    QString label;
    QString fullLabel;
    QString route;
    QRectF box;
    QRectF hit;
    double disc = 0;
    double glowRadius = 0;
    double lift = 0;
    bool hasBadge = false;
    QRectF badgeBox;

    friend bool operator==(const WheelWedgeRow&, const WheelWedgeRow&) = default;
};

// The wheel's state: the filter text, the dismissed flag and the hovered
// wedge, with the wedges' geometry and texts for a face of side `side`.
class VaultWheelModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY layoutChanged)
    Q_PROPERTY(QString context READ context WRITE setContext NOTIFY layoutChanged)
    Q_PROPERTY(qreal side READ side WRITE setSide NOTIFY layoutChanged)
    Q_PROPERTY(QString artwork READ artwork NOTIFY layoutChanged)
    Q_PROPERTY(QString scopeWord READ scopeWord NOTIFY layoutChanged)
    Q_PROPERTY(tav::GadgetListModel* wedges READ wedges CONSTANT)
    Q_PROPERTY(QRectF pill READ pill NOTIFY layoutChanged)
    Q_PROPERTY(QString filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(bool filterSet READ filterSet NOTIFY filterChanged)
    Q_PROPERTY(QStringList matching READ matching NOTIFY filterChanged)
    Q_PROPERTY(bool dismissed READ dismissed NOTIFY filterChanged)
    Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY filterChanged)
    Q_PROPERTY(QString hovered READ hovered NOTIFY hoveredChanged)
public:
    explicit VaultWheelModel(QObject* parent = nullptr);

    QString locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QString context() const { return vaultContextName(m_context); }
    void setContext(const QString& context);
    qreal side() const { return m_side; }
    void setSide(qreal side);
    QString artwork() const { return wheelArtwork(m_context); }
    QString scopeWord() const { return vaultContextScopeWord(m_context); }
    // One WheelWedgeRow per wedge, in list order; a new layout rewrites the
    // rows that moved.
    GadgetListModel* wedges() const { return m_wedges; }
    QRectF pill() const { return wheelPill(m_side); }
    QString filter() const { return m_filter; }
    bool filterSet() const { return !m_filter.trimmed().isEmpty(); }
    // The ids of the sections the filter matches; empty while it is not set.
    QStringList matching() const { return m_matching; }
    bool dismissed() const { return m_dismissed; }
    bool panelOpen() const { return m_filter.trimmed().size() >= 2 && !m_dismissed; }
    QString hovered() const { return m_hovered; }

    // The state of one wedge for the current filter and hover.
    Q_INVOKABLE QVariantMap wedgeState(const QString& sectionId) const;

    Q_INVOKABLE void textEdited(const QString& text);
    Q_INVOKABLE void clearTapped();
    Q_INVOKABLE void resultChosen();
    Q_INVOKABLE void escaped();
    Q_INVOKABLE void pointerEntered(const QString& sectionId);
    Q_INVOKABLE void pointerLeft(const QString& sectionId);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void layoutChanged();
    void filterChanged();
    void hoveredChanged();

private:
    const AppLocalizations& messages() const;
    void setFilter(const QString& text, bool dismissed);
    void rematch();
    // Lays the wedges out again and signals the new layout.
    void relayout();

    QString m_locale = QStringLiteral("en");
    VaultContext m_context = VaultContext::personal;
    qreal m_side = wheel::kMaxWidth;
    QString m_filter;
    bool m_dismissed = false;
    QStringList m_matching;
    QString m_hovered;
    GadgetListModel* m_wedges;
    // The wedges are first laid out once QML has set every property.
    bool m_complete = false;
};

} // namespace tav
