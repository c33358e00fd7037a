#include "config/contact_settings.h"

namespace tav {

ContactSettings ContactSettings::defaults()
{
    ContactSettings c;
    c.supportEmail = QStringLiteral("support@testavia.app");
    c.privacyEmail = QStringLiteral("privacy@testavia.app");
    // London's range for drama (020 7946 0000 to 0999).
    c.supportPhone = QStringLiteral("+44 20 7946 0321");
    return c;
}

} // namespace tav
