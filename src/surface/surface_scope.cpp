#include "surface/surface_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "l10n/l10n.h"
#include "platform/preference_store.h"
#include "session/device_owner.h"
#include "session/session_scope.h"
#include "surface/demo_surface_controller.h"

namespace tav {

SurfaceScope::SurfaceScope(ScopeRegistry& scope) : m_scope(scope), m_ids(std::make_unique<DemoIdSource>()) {}

SurfaceScope::~SurfaceScope() = default;

DemoSurfaceController& SurfaceScope::demoSurface()
{
    if (!m_demoSurface) {
        m_demoSurface =
            std::make_unique<DemoSurfaceController>(m_scope.get<PreferenceStore>(), m_scope.get<DeviceSealer>().sealer,
                                                    m_scope.get<Clock>(), *m_ids,
                                                    m_scope.get<SessionScope>().sessionSide());
        // A change the store could not write stays in memory for this run;
        // the owner hears of it once per failed write. A change refused
        // (a document it does not write) is not made, and says so.
        QObject::connect(m_demoSurface.get(), &DemoSurfaceController::writeFailed, m_demoSurface.get(),
                         [&scope = m_scope, surface = m_demoSurface.get()] {
                             scope.get<SnackMessenger>().show(scope.get<L10n>().messages().text(
                                 surface->isReadOnly() ? QStringLiteral("customerSurfaceReadOnly")
                                                       : QStringLiteral("customerSurfaceWriteFailed")));
                         });
        // The first unlock of the device's owner takes an earlier build's
        // document, which names no owner, as theirs.
        VaultSessionController& session = m_scope.get<SessionScope>().session();
        auto unlocked = [&session, surface = m_demoSurface.get()] {
            if (const VaultSessionUnlocked* open = session.unlocked())
                if (const std::optional<QString> tag = ownerTagOfUserId(open->userId))
                    surface->ownerUnlocked(*tag);
        };
        QObject::connect(&session, &VaultSessionController::changed, m_demoSurface.get(), unlocked);
        unlocked();
    }
    return *m_demoSurface;
}

} // namespace tav
