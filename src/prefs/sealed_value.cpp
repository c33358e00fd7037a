/*
 * Converts setting texts to and from their sealed stored form. Sealing encrypts through the given
 * sealer and puts a readable header in front of the base64; opening checks that header, decodes
 * the rest and asks the sealer for the plaintext. Both directions build the header and the
 * associated data with the same helpers, so a change to either helper makes values already stored
 * unreadable.
 */
#include "prefs/sealed_value.h"

namespace tav {

namespace {

// The prefix leaves out the version, so a value from a later form still counts as sealed and is
// not mistaken for clear text.
const QString kPrefix = QStringLiteral("sealed/");

// For the kind "device" this gives "sealed/1/device:".
QString header(const QString& kind)
{
    return kPrefix + QString::number(sealedValueVersion) + QLatin1Char('/') + kind + QLatin1Char(':');
}

QByteArray associatedData(const QString& kind, const QString& key)
{
    return QByteArrayLiteral("testavia.sealed-value/") + QByteArray::number(sealedValueVersion) + '/'
        + kind.toUtf8() + ':' + key.toUtf8();
}

} // namespace

bool isSealedValue(const QString& stored) { return stored.startsWith(kPrefix); }

// The parameters are taken by value because the coroutine can suspend, and references might not
// live until it resumes.
QCoro::Task<SealedValueRead> openSealedValue(std::shared_ptr<ValueSealer> sealer, QString key,
                                             std::optional<QString> stored)
{
    SealedValueRead read;
    if (!stored || stored->isEmpty())
        co_return read;
    if (!isSealedValue(*stored)) {
        read.form = SealedValueRead::Form::clear;
        read.text = *stored;
        co_return read;
    }
    // Set before the checks, so each early return below only has to add its reason.
    read.form = SealedValueRead::Form::unreadable;
    const QString expected = header(sealer->kind());
    if (!stored->startsWith(expected)) {
        read.reason = QStringLiteral("sealed in a form or with a key this version does not know");
        co_return read;
    }
    // Strict decoding reports damaged text here instead of skipping the bad characters and passing
    // altered bytes to the sealer.
    const auto bytes = QByteArray::fromBase64Encoding(QStringView(*stored).mid(expected.size()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) {
        read.reason = QStringLiteral("sealed value is not base64");
        co_return read;
    }
    QByteArray plaintext;
    try {
        plaintext = co_await sealer->open(associatedData(sealer->kind(), key), *bytes);
    } catch (const std::exception&) {
        read.reason = QStringLiteral("sealed value does not open with this device's or owner's key");
        co_return read;
    }
    read.form = SealedValueRead::Form::opened;
    // The text must be decoded before the next line overwrites the bytes.
    read.text = QString::fromUtf8(plaintext);
    plaintext.fill('\0');
    co_return read;
}

// An empty text still gets a header, so it later reads as opened, not absent.
QCoro::Task<QString> sealValue(std::shared_ptr<ValueSealer> sealer, QString key, QString text)
{
    QByteArray plaintext = text.toUtf8();
    const QByteArray sealed = co_await sealer->seal(associatedData(sealer->kind(), key), plaintext);
    plaintext.fill('\0');
    co_return header(sealer->kind()) + QString::fromLatin1(sealed.toBase64());
}

} // namespace tav
