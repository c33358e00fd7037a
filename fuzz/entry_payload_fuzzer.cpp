// libFuzzer target: the stored-entry payload reader. The input is a payload
// as the repository reads it back from the store. A payload is refused only
// with EntryPayloadException; an entry read from one writes out to a payload
// that reads back to the same entry and writes out the same again. The input
// is also read as an ISO-8601 time, which must print to a text that reads back
// to the same time.
#include "features/vault/data/models.h"
#include "qt_fuzz_support.h"

namespace {

using namespace tav;

const QString kId = QStringLiteral("3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f60");
const QString kSection = QStringLiteral("personal-identification");

void checkTime(const QString& text)
{
    const auto time = LocalDateTime::parseIso(text);
    if (!time)
        return;
    FUZZ_CHECK(time->isValid());
    const auto again = LocalDateTime::parseIso(time->toIsoString());
    FUZZ_CHECK(again && *again == *time);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray payload = tav::fuzz::bytesOf(data, size);
    checkTime(QString::fromUtf8(payload));

    const bool restricted = size % 2 == 1;
    const bool destroy = size % 3 == 1;
    VaultEntry entry;
    try {
        entry = decodeEntryPayload(payload, kId, kSection, restricted, destroy);
    } catch (const EntryPayloadException&) {
        return 0;
    }
    FUZZ_CHECK(entry.id == kId && entry.sectionId == kSection);
    FUZZ_CHECK(entry.restrictedPostDeath == restricted && entry.destroyOnDeath == destroy);
    FUZZ_CHECK(entry.createdAt.isValid() && entry.updatedAt.isValid());

    const QByteArray written = encodeEntryPayload(entry);
    VaultEntry reread;
    try {
        reread = decodeEntryPayload(written, kId, kSection, restricted, destroy);
    } catch (const EntryPayloadException& e) {
        std::fprintf(stderr, "the written payload does not read back: %s\n%s\n", e.what(), written.constData());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(reread == entry);
    FUZZ_CHECK(encodeEntryPayload(reread) == written);
    return 0;
}
