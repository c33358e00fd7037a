#include "platform/secret_display/screen_protection.h"

namespace tav {

QCoro::Task<void> ScreenProtection::invoke(QString operation)
{
    // Where the platform offers it, the operation would be handed to the
    // window here; on this host there is nothing to hand it to.
    Q_UNUSED(operation);
    co_return;
}

} // namespace tav
