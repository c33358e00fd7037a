#pragma once

#include "surface/demo_surface.h"

#include <QCoroTask>
#include <QList>

namespace tav {

// The owner's personal recipients kept outside the customer-surface store, as
// records of scope "personal". The composition root gives the registry the
// one that reads them, so that a feature may offer them without using the
// feature that keeps them.
class PersonalRecipientsSource {
public:
    virtual ~PersonalRecipientsSource() = default;
    // Those of the unlocked session in the order kept; none while locked, and
    // none when reading them fails.
    virtual QCoro::Task<QList<DemoRecipient>> personalRecipients() = 0;
};

} // namespace tav
