/*
 * Wipes secret byte arrays and gives update outcomes their text form.
 */
#include "bindings/core_types.h"

#include <QtGlobal>

#include <cstring>

namespace tav {

void wipeBytes(QByteArray& bytes) noexcept
{
    // Tested before data() is called, since that would detach a shared array and put the zeros in
    // a fresh copy.
    if (!bytes.isEmpty() && bytes.isDetached()) {
        // Through a volatile pointer, so the writes are not dropped as dead.
        volatile char* p = bytes.data();
        for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
            p[i] = 0;
    }
    bytes.clear();
}

SecretKeys::~SecretKeys()
{
    wipeBytes(x25519Sk);
    wipeBytes(mlkemSk);
}

QString toString(UpdateOutcome outcome)
{
    switch (outcome) {
    case UpdateOutcome::updateAvailable:
        return QStringLiteral("UpdateOutcome.updateAvailable");
    case UpdateOutcome::upToDate:
        return QStringLiteral("UpdateOutcome.upToDate");
    case UpdateOutcome::feedEmpty:
        return QStringLiteral("UpdateOutcome.feedEmpty");
    // Shares the final return with values outside the enumeration, so a cast 7 also reads as
    // notSupported.
    case UpdateOutcome::notSupported:
        break;
    }
    return QStringLiteral("UpdateOutcome.notSupported");
}

} // namespace tav
