// libFuzzer target: settings the application reads back from the preference
// file, which anyone who can write the file may have changed: the account
// profile, the beneficiary's notification switches and the legal readiness
// set. None of the readers fails; what each gives is written and read back to
// the same value, and holds only what the reader knows.
#include "features/account/account_profile.h"
#include "features/inbox/notification_choices.h"
#include "features/legal/data/legal_readiness_items.h"
#include "qt_fuzz_support.h"

namespace {

using namespace tav;

void checkProfile(const QString& text)
{
    const AccountProfile profile = decodeAccountProfile(text);
    FUZZ_CHECK(decodeAccountProfile(encodeAccountProfile(profile)) == profile);
}

void checkNotifications(const QString& text)
{
    const NotificationChoices choices = notificationsFromStored(text);
    FUZZ_CHECK(notificationsFromStored(notificationsText(choices)) == choices);
    FUZZ_CHECK(notificationsFromStored(std::nullopt) == defaultNotificationChoices);
}

void checkReadiness(const QString& text)
{
    const QStringList documented = decodeLegalReadiness(text);
    // Known ids only, each once, in table order.
    qsizetype next = 0;
    for (const QString& id : documented) {
        while (next < readinessItems().size() && readinessItems()[next].id != id)
            ++next;
        FUZZ_CHECK(next < readinessItems().size());
        ++next;
    }
    FUZZ_CHECK(decodeLegalReadiness(encodeLegalReadiness(documented)) == documented);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(tav::fuzz::bytesOf(data, size));
    checkProfile(text);
    checkNotifications(text);
    checkReadiness(text);
    return 0;
}
