// libFuzzer target: the readers of the assets service's answers. The input is
// an answer body, read as a listing, as one descriptor and as the upload
// settings, and (as text) as a lenient hexadecimal byte string. Each refuses
// only with AssetsDecodeException. A descriptor read from an answer writes out
// (encodeAssetDescriptor, what an upload sends) to a text that reads back to
// the same descriptor; a byte string reads back from its "0x" form.
#include "qt_fuzz_support.h"
#include "vaultdata/transport/assets_transport.h"

namespace {

using namespace tav;

void checkDescriptor(const AssetDescriptor& d)
{
    const QByteArray sent = encodeAssetDescriptor(d);
    AssetDescriptor again;
    try {
        again = decodeAssetDescriptor(sent);
    } catch (const AssetsDecodeException& e) {
        std::fprintf(stderr, "a sent descriptor does not read back: %s\n%s\n", e.what(), sent.constData());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(again == d);
}

void checkHex(const QString& text)
{
    QByteArray bytes;
    try {
        bytes = bytesFromLenientHex(text);
    } catch (const AssetsDecodeException&) {
        return;
    }
    const qsizetype digits = text.size() - (text.startsWith(u"0x") ? 2 : 0);
    FUZZ_CHECK(bytes.size() == digits / 2);
    FUZZ_CHECK(bytesFromLenientHex(hexWithPrefix(bytes)) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = tav::fuzz::bytesOf(data, size);
    QList<AssetDescriptor> listing;
    try {
        listing = decodeAssetListing(body);
    } catch (const AssetsDecodeException&) {
    }
    for (const AssetDescriptor& d : listing)
        checkDescriptor(d);

    std::optional<AssetDescriptor> descriptor;
    try {
        descriptor = decodeAssetDescriptor(body);
    } catch (const AssetsDecodeException&) {
    }
    if (descriptor)
        checkDescriptor(*descriptor);

    try {
        (void)decodeUploadSettings(body);
    } catch (const AssetsDecodeException&) {
    }
    checkHex(QString::fromUtf8(body));
    return 0;
}
