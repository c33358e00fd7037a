/*
 * Looks up texts whose message keys are built from an id. Both lookups turn prefix and id into one
 * key and read the raw message set, so a missing text gives no value or an empty list, not the key
 * itself.
 */
#include "l10n/id_texts.h"

#include "l10n/app_localizations.h"

namespace tav {

namespace {

// prefix + the id in camel case; "" when the id is not of its form.
QString idKey(QStringView prefix, QStringView id)
{
    QString key;
    key.reserve(prefix.size() + id.size());
    key.append(prefix);
    bool start = true;
    for (const QChar c : id) {
        if (c == u'-') {
            if (start)
                return {};
            start = true;
        } else if (c >= u'a' && c <= u'z') {
            key.append(start ? c.toUpper() : c);
            start = false;
        } else {
            return {};
        }
    }
    // An empty id or one ending in a hyphen ("in-") leaves start true and gives no key.
    return start ? QString() : key;
}

} // namespace

std::optional<QString> idText(const AppLocalizations& messages, QStringView prefix, QStringView id)
{
    const QString key = idKey(prefix, id);
    const QJsonValue value = key.isEmpty() ? QJsonValue() : messages.messages().value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QStringList idTexts(const AppLocalizations& messages, QStringView prefix, QStringView id)
{
    QStringList out;
    const QString key = idKey(prefix, id);
    if (key.isEmpty())
        return out;
    // Numbers must run from 1 without a gap: with 1, 2 and 4 stored, the list ends after 2.
    for (int n = 1;; ++n) {
        const QJsonValue value = messages.messages().value(key + QString::number(n));
        if (!value.isString())
            return out;
        out.append(value.toString());
    }
}

} // namespace tav
