#pragma once

#include "core/tav_exception.h"

#include <QString>

namespace tav {

// An identifier failed the UUID check. The identifier itself is never part of
// the text, only the label of what it was meant to be.
class InvalidIdentifierException : public TavException {
public:
    explicit InvalidIdentifierException(const QString& label)
        : TavException(QStringLiteral("InvalidIdentifierException"), QStringLiteral("malformed ") + label),
          m_label(label) {}
    const QString& label() const noexcept { return m_label; }

private:
    QString m_label;
};

// True when the whole text is a UUID: 8-4-4-4-12 hexadecimal digits of either
// case, nothing before or after.
bool isUuid(QStringView value);

// Gives value back unchanged when it is a UUID; otherwise throws
// InvalidIdentifierException carrying label.
const QString& requireUuid(const QString& value, const QString& label);

} // namespace tav
