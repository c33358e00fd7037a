// libFuzzer target: a recipient's profile once opened from its seal, which
// the services hand back as they stored it. The input is the opened bytes.
// The reader refuses what is not a profile with its own error; a profile it
// takes is the same person once the owner saves it unchanged (every text
// trimmed as the form trims it, a consent without a date dated the day of the
// save), and saving that again writes the same bytes.
#include "core/tav_exception.h"
#include "features/recipients/recipient.h"
#include "qt_fuzz_support.h"

namespace {

using namespace tav;

constexpr std::int64_t kId = 7;
const QDate kToday(2026, 3, 1);

// What the recipients form saves for a recipient opened and saved unchanged.
RecipientProfile savedUnchanged(const Recipient& r)
{
    RecipientProfile p;
    p.name = r.name.trimmed();
    p.email = r.email.trimmed();
    p.relationship = r.relationship.trimmed();
    p.phone = r.phone.trimmed();
    p.preferredLanguage = r.preferredLanguage;
    p.role = r.role;
    p.notes = r.notes.trimmed();
    p.consentReceived = r.consentReceived;
    p.consentDate = r.consentDate.trimmed();
    p.jurisdictionNotes = r.jurisdictionNotes.trimmed();
    p.localCounselConfirmationRequired = r.localCounselConfirmationRequired;
    return p;
}

Recipient open(const QByteArray& bytes)
{
    return Recipient::fromEnvelopeJson(bytes, kId, RecipientStatus::accepted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Recipient opened;
    try {
        opened = open(tav::fuzz::bytesOf(data, size));
    } catch (const FormatException&) {
        return 0;
    }
    FUZZ_CHECK(opened.decrypted && opened.id == kId && opened.status == RecipientStatus::accepted);
    FUZZ_CHECK(!opened.preferredLanguage.isEmpty());

    const RecipientProfile profile = savedUnchanged(opened);
    const QByteArray written = profile.toEnvelopeJson(profile.email, kToday);
    const Recipient reread = open(written);
    Recipient expected = opened;
    expected.name = profile.name;
    expected.email = profile.email;
    expected.relationship = profile.relationship;
    expected.phone = profile.phone;
    expected.notes = profile.notes;
    expected.consentDate =
        profile.consentReceived && profile.consentDate.isEmpty() ? recipientDateIso(kToday) : profile.consentDate;
    expected.jurisdictionNotes = profile.jurisdictionNotes;
    FUZZ_CHECK(reread == expected);

    const RecipientProfile again = savedUnchanged(reread);
    FUZZ_CHECK(again.toEnvelopeJson(again.email, kToday) == written);
    return 0;
}
