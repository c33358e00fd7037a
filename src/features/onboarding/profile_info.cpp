#include "features/onboarding/profile_info.h"

#include <QRegularExpression>

namespace tav {

ProfileInfo profileInfoFromSignup(const SignupProfile& signup)
{
    ProfileInfo info;
    info.fullName = signup.name.value_or(QString()).trimmed();
    if (!info.fullName.isEmpty()) {
        static const QRegularExpression space(QStringLiteral("\\s"));
        info.firstName = info.fullName.section(space, 0, 0);
    }
    info.email = signup.email.value_or(QString()).trimmed();
    return info;
}

} // namespace tav
