// libFuzzer target: the preference file reader. The input is the file's
// bytes. A store read from them answers each key in at most one type; unless
// it is read-only (a newer format), the document it would write reads back to
// the same values and is written again byte for byte.
#include "platform/preference_store.h"
#include "qt_fuzz_support.h"

namespace {

using tav::PreferenceStore;

const QString kPath = QStringLiteral("/nonexistent/testavia-fuzz/preferences.json");

int typesAnswering(const PreferenceStore& store, const QString& key)
{
    return int(store.getString(key).has_value()) + int(store.getBool(key).has_value())
        + int(store.getInt(key).has_value()) + int(store.getStringList(key).has_value());
}

bool sameValue(const PreferenceStore& a, const PreferenceStore& b, const QString& key)
{
    return a.getString(key) == b.getString(key) && a.getBool(key) == b.getBool(key) && a.getInt(key) == b.getInt(key)
        && a.getStringList(key) == b.getStringList(key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto store = PreferenceStore::fromDocument(kPath, tav::fuzz::bytesOf(data, size));
    if (!store)
        return 0;
    const QStringList keys = store->keys();
    for (const QString& key : keys)
        FUZZ_CHECK(store->contains(key) && typesAnswering(*store, key) <= 1);
    if (store->isReadOnly())
        return 0;

    const QByteArray written = store->serialise();
    const auto reread = PreferenceStore::fromDocument(kPath, written);
    FUZZ_CHECK(reread && !reread->isReadOnly());
    FUZZ_CHECK(reread->keys() == keys);
    for (const QString& key : keys)
        FUZZ_CHECK(sameValue(*store, *reread, key));
    FUZZ_CHECK(reread->serialise() == written);
    return 0;
}
