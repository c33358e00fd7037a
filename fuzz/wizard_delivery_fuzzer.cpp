// libFuzzer target: the business wizard's draft and the delivery settings,
// personal and business, as the application keeps them in the preference
// file and the customer-surface document. None of the readers fails; what
// each gives writes back to a text that reads to the same value (and, for
// the draft, is written again byte for byte).
#include "features/beneficiaries/delivery_settings.h"
#include "features/pellory/data/business_wizard_draft.h"
#include "features/pellory/data/pellory_pro_settings.h"
#include "qt_fuzz_support.h"

namespace {

using namespace tav;

void checkWizardDraft(const QString& text)
{
    const std::optional<WizardDraft> draft = readWizardDraft(text);
    FUZZ_CHECK(decodeWizardDraft(text) == draft.value_or(WizardDraft()));
    if (!draft)
        return;
    const QString written = encodeWizardDraft(*draft);
    const std::optional<WizardDraft> reread = readWizardDraft(written);
    FUZZ_CHECK(reread && *reread == *draft);
    FUZZ_CHECK(encodeWizardDraft(*reread) == written);
    FUZZ_CHECK(wizardDraftHasItems(*reread) == wizardDraftHasItems(*draft));
}

void checkDeliverySettings(const QString& text)
{
    const DeliverySettings settings = decodeDeliverySettings(text);
    const QString written = encodeDeliverySettings(settings);
    FUZZ_CHECK(decodeDeliverySettings(written) == settings);
    FUZZ_CHECK(encodeDeliverySettings(decodeDeliverySettings(written)) == written);
}

// As the security and delivery page reads them from the business delivery
// record, and as the page's QML form hands them back.
void checkBusinessDeliverySettings(const QByteArray& bytes)
{
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    const PelloryProSettings settings = PelloryProSettings::fromJson(json);
    FUZZ_CHECK(PelloryProSettings::fromJson(settings.toJson()) == settings);
    FUZZ_CHECK(PelloryProSettings::fromVariant(settings.toVariant()) == settings);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tav::fuzz::bytesOf(data, size);
    const QString text = QString::fromUtf8(bytes);
    checkWizardDraft(text);
    checkDeliverySettings(text);
    checkBusinessDeliverySettings(bytes);
    return 0;
}
