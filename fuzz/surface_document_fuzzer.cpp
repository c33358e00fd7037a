// libFuzzer target: what the forms keep on the device between two starts:
// the customer-surface document and a new entry's draft, as they read once
// opened from their seals. Each reader refuses what is not its form (the
// document with its own error, the draft with none); what it takes writes
// back to a text that reads to the same value and is written again byte for
// byte. A document of a later version is read but never written.
#include "features/entry_editor/entry_draft.h"
#include "qt_fuzz_support.h"
#include "surface/demo_surface.h"

namespace {

using namespace tav;

void checkSurfaceDocument(const QString& text)
{
    DemoSurfaceState state;
    bool newer = false;
    try {
        state = DemoSurfaceState::fromText(text, &newer);
    } catch (const DemoSurfaceFormatException&) {
        return;
    }
    if (newer)
        return;
    const std::string written = state.toDocument();
    bool rereadNewer = true;
    const DemoSurfaceState reread = DemoSurfaceState::fromText(QString::fromStdString(written), &rereadNewer);
    FUZZ_CHECK(!rereadNewer);
    FUZZ_CHECK(reread == state);
    FUZZ_CHECK(reread.toDocument() == written);
}

void checkEntryDraft(const QString& text)
{
    const std::optional<EntryData> values = readEntryDraft(text);
    if (!values)
        return;
    for (const QString& key : values->keys())
        FUZZ_CHECK(!values->value(key).isEmpty());
    constexpr std::int64_t savedAt = 1'765'432'109'876;
    const QString written = entryDraftText(*values, savedAt);
    const std::optional<EntryData> reread = readEntryDraft(written);
    FUZZ_CHECK(reread && *reread == *values);
    FUZZ_CHECK(entryDraftText(*reread, savedAt) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(tav::fuzz::bytesOf(data, size));
    checkSurfaceDocument(text);
    checkEntryDraft(text);
    return 0;
}
