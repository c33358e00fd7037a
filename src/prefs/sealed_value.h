#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tav {

// Seals the values a store keeps under a preference key of its own, so that
// nothing personal lies in the preference file in the clear. One key seals
// and opens: the device's own (values read while no owner is signed in) or
// the owner's (values read only while the vault is open).
class ValueSealer {
public:
    virtual ~ValueSealer() = default;
    // The name of the key, stored with each value: "device" or "owner".
    virtual QString kind() const = 0;
    // The sealed bytes of plaintext, bound to aad.
    virtual QCoro::Task<QByteArray> seal(QByteArray aad, QByteArray plaintext) = 0;
    // The plaintext; throws when the bytes were not sealed by this key for aad.
    virtual QCoro::Task<QByteArray> open(QByteArray aad, QByteArray sealed) = 0;
};

// The device's sealer, as the scope provides it.
struct DeviceSealer {
    std::shared_ptr<ValueSealer> sealer;
};

// A sealed value is stored as the text "sealed/1/<kind>:" followed by the
// base64 of the sealed bytes; 1 is the form's version. The associated data
// binds it to its preference key, the form's version and the kind, so a value
// moved to another key, or re-labelled, does not open. Any stored text that
// does not start with "sealed/" is a value an earlier build stored in the
// clear.
inline constexpr int sealedValueVersion = 1;
bool isSealedValue(const QString& stored);

// What a key holds, as far as this version reads it.
struct SealedValueRead {
    enum class Form {
        absent,     // nothing, or an empty text
        clear,      // an earlier build's value in the clear: to be rewritten sealed
        opened,     // sealed, and opened
        unreadable, // sealed by a later version, by another key, or damaged: left as it is
    };
    Form form = Form::absent;
    QString text;   // the value, when clear or opened
    QString reason; // why it is unreadable; never the content

    bool isReadable() const { return form == Form::clear || form == Form::opened; }
};

// Reads a stored text. Throws nothing: a value the sealer cannot open reads as
// unreadable.
QCoro::Task<SealedValueRead> openSealedValue(std::shared_ptr<ValueSealer> sealer, QString key,
                                             std::optional<QString> stored);
// The stored text that seals text under key; throws what the sealer throws.
QCoro::Task<QString> sealValue(std::shared_ptr<ValueSealer> sealer, QString key, QString text);

} // namespace tav
