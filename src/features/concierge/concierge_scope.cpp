/*
 * Makes the concierge's store controller and directory on first request and hands out references
 * to the kept objects. Both draw on the scope registry, which must outlive this scope because only
 * a reference to it is held.
 */
#include "features/concierge/concierge_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "features/concierge/data/concierge_surface_controller.h"
#include "l10n/l10n.h"
#include "platform/preference_store.h"
#include "prefs/sealed_value.h"
#include "surface/surface_scope.h"

namespace tav {

ConciergeScope::ConciergeScope(ScopeRegistry& scope) : m_scope(scope) {}

// Defaulted here, where ConciergeSurfaceController is a complete type; the header only
// forward-declares it, and unique_ptr needs the full type to delete it.
ConciergeScope::~ConciergeScope() = default;

ConciergeSurfaceController& ConciergeScope::surface()
{
    if (!m_surface) {
        m_surface = std::make_unique<ConciergeSurfaceController>(
            m_scope.get<PreferenceStore>(), m_scope.get<DeviceSealer>().sealer, m_scope.get<Clock>(),
            m_scope.get<SurfaceScope>().idSource());
        // A change the store could not write stays in memory for this run;
        // the owner hears of it once per failed write.
        QObject::connect(m_surface.get(), &ConciergeSurfaceController::writeFailed, m_surface.get(),
                         [&scope = m_scope] {
                             // The messenger and the messages are looked up when a write fails,
                             // not when the controller is made, so neither is needed before then.
                             scope.get<SnackMessenger>().show(
                                 scope.get<L10n>().messages().text(QStringLiteral("customerSurfaceWriteFailed")));
                         });
    }
    return *m_surface;
}

const ConciergeDirectory& ConciergeScope::directory()
{
    // The seam is consulted on the first call only; one registered later changes nothing.
    if (!m_directory)
        m_directory = m_scope.has<ConciergeDirectorySeam>()
                          ? ConciergeDirectory(m_scope.get<ConciergeDirectorySeam>().profiles)
                          : ConciergeDirectory();
    return *m_directory;
}

} // namespace tav
