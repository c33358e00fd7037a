#include "surface/surface_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "l10n/l10n.h"
#include "platform/preference_store.h"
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
    }
    return *m_demoSurface;
}

} // namespace tav
