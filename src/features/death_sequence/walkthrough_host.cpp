#include "features/death_sequence/walkthrough_host.h"

#include "core/scope_registry.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/death_sequence_scope.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>

namespace tav {

namespace {

// The ease-out curve, the cubic Bézier from (0, 0) to (1, 1) with control
// points (0, 0) and (0.58, 1): x(t) = 1.74 (1 - t) t² + t³ and
// y(t) = 3 (1 - t) t² + t³. x rises with t, so bisection finds the t of a
// progress to well below a millionth.
double easeOut(double progress)
{
    const auto x = [](double t) { return 1.74 * (1 - t) * t * t + t * t * t; };
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (x(mid) < progress ? lo : hi) = mid;
    }
    const double t = (lo + hi) / 2;
    return 3 * (1 - t) * t * t + t * t * t;
}

} // namespace

double spotlightIntensity(double progress, bool running)
{
    if (!running)
        return 0;
    const double e = easeOut(qBound(0.0, progress, 1.0));
    if (e < 0.25)
        return e / 0.25;
    return qBound(0.0, 1 - (e - 0.25) / 0.75, 1.0);
}

QString walkthroughPortalType(const QString& role)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("vaultHolder"), QStringLiteral("VaultHolderView")},
        {QStringLiteral("reporter"), QStringLiteral("ReporterView")},
        {QStringLiteral("participants"), QStringLiteral("ParticipantView")},
        {QStringLiteral("lawyer"), QStringLiteral("LawyerView")},
        {QStringLiteral("beneficiaries"), QStringLiteral("BeneficiaryView")},
    };
    return types.value(role);
}

const QStringList& pendingPortals()
{
    static const QStringList names{
        QStringLiteral("LawyerView"),
    };
    return names;
}

DeathSequenceHostModel::DeathSequenceHostModel(QObject* parent) : QObject(parent) {}

DemoDeathController* DeathSequenceHostModel::controller()
{
    ScopeRegistry* registry = registryOf(m_scopes, "walkthrough");
    return registry ? &registry->get<DeathSequenceScope>().demoDeath() : nullptr;
}

void DeathSequenceHostModel::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    if (DemoDeathController* demo = controller())
        demo->reset();
}

void DeathSequenceHostModel::advanceStep()
{
    ++m_stepTick;
    Q_EMIT stepTickChanged();
}

void DeathSequenceHostModel::resetAfterFirstFrame(QQuickItem* host)
{
    if (!host || m_scheduled)
        return;
    m_scheduled = true;
    m_host = host;
    if (QQuickWindow* window = host->window()) {
        waitForFrameOf(window);
        return;
    }
    connect(
        host, &QQuickItem::windowChanged, this,
        [this](QQuickWindow* window) {
            if (window)
                waitForFrameOf(window);
        },
        Qt::SingleShotConnection);
}

void DeathSequenceHostModel::waitForFrameOf(QQuickWindow* window)
{
    // Frames are swapped on the window's thread; the reset runs on ours, and
    // not at all once this model (and the host holding it) is gone.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (m_host)
                if (DemoDeathController* demo = controller())
                    demo->reset();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
}

} // namespace tav
