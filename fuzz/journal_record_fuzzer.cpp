// libFuzzer target: a record of the vault's write journal, a file on the
// device that a save cut short is finished from. The input is the file's
// bytes. A record that reads names one entry in both of its versions, and
// writes back to a text that reads to the same record and is written again
// byte for byte.
#include "qt_fuzz_support.h"
#include "vaultdata/vault_write_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tav;
    const std::optional<PendingReplacement> record = decodePendingReplacement(fuzz::bytesOf(data, size));
    if (!record)
        return 0;
    FUZZ_CHECK(record->next.descriptor.id == record->entryId && record->previous.descriptor.id == record->entryId);
    const QByteArray written = encodePendingReplacement(*record);
    const std::optional<PendingReplacement> reread = decodePendingReplacement(written);
    FUZZ_CHECK(reread && *reread == *record);
    FUZZ_CHECK(encodePendingReplacement(*reread) == written);
    return 0;
}
