// libFuzzer target: the stored-entry payload reader. The input is a payload
// as the repository reads it back from the store. A payload is refused only
// with EntryPayloadException. It either carries its section and flags, and
// then reads the same whatever folder it is found in, or carries neither and
// takes the folder's section with the flags derived from it. An entry read
// from one writes out to a payload that reads back to the same entry from any
// folder and writes out the same again. The input is also read as an ISO-8601
// time, which must print to a text that reads back to the same time.
#include "qt_fuzz_support.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/models.h"

namespace {

using namespace tav;

const QString kId = QStringLiteral("3f2c8a4e-9b1d-4c6e-8f0a-1b2c3d4e5f60");
const QString kSection = QStringLiteral("personal-identification");
const QString kOtherSection = QStringLiteral("to-be-destroyed");

void checkTime(const QString& text)
{
    const auto time = LocalDateTime::parseIso(text);
    if (!time)
        return;
    FUZZ_CHECK(time->isValid());
    const auto again = LocalDateTime::parseIso(time->toIsoString());
    FUZZ_CHECK(again && *again == *time);
}

bool derivedFlags(const VaultEntry& entry, const QString& foundIn)
{
    return entry.sectionId == foundIn && !entry.restrictedPostDeath &&
        entry.destroyOnDeath == deriveDestroyOnDeath(foundIn, entry.data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray payload = tav::fuzz::bytesOf(data, size);
    checkTime(QString::fromUtf8(payload));

    VaultEntry entry;
    VaultEntry elsewhere;
    try {
        entry = decodeEntryPayload(payload, kId, kSection);
    } catch (const EntryPayloadException&) {
        return 0;
    }
    try {
        elsewhere = decodeEntryPayload(payload, kId, kOtherSection);
    } catch (const EntryPayloadException& e) {
        std::fprintf(stderr, "the payload reads in one folder only: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(entry.id == kId);
    FUZZ_CHECK(entry.createdAt.isValid() && entry.updatedAt.isValid());
    if (entry.sectionId == elsewhere.sectionId)
        FUZZ_CHECK(elsewhere == entry);
    else
        FUZZ_CHECK(derivedFlags(entry, kSection) && derivedFlags(elsewhere, kOtherSection));

    const QByteArray written = encodeEntryPayload(entry);
    VaultEntry reread;
    try {
        reread = decodeEntryPayload(written, kId, kOtherSection);
    } catch (const EntryPayloadException& e) {
        std::fprintf(stderr, "the written payload does not read back: %s\n%s\n", e.what(), written.constData());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(reread == entry);
    FUZZ_CHECK(encodeEntryPayload(reread) == written);
    return 0;
}
