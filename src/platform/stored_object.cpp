/*
 * Reads a JSON object kept as text and carries its unfamiliar members through a rewrite. A caller
 * first reads the text, checks understood, and later passes its own new text to withUnknownMembers
 * on that same result.
 */
#include "platform/stored_object.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tav {

namespace {

// The compact JSON text of one value.
QString compact(const QJsonValue& value)
{
    // QJsonDocument takes only an array or object at the top, so the value is wrapped in an array
    // and the two brackets are cut off again. Keys pass through here too, which gives them quotes
    // and escapes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

StoredObject StoredObject::read(const std::optional<QString>& stored, const QString& versionKey, int version)
{
    StoredObject out;
    if (!stored || stored->isEmpty())
        return out;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    out.understood = error.error == QJsonParseError::NoError && document.isObject();
    if (out.understood && !versionKey.isEmpty() && document.object().contains(versionKey)) {
        const QJsonValue declared = document.object().value(versionKey);
        // With version 2, a declared 2 is understood, while 3 or the text "2" is not.
        out.understood = declared.isDouble() && declared.toDouble() <= version;
    }
    if (out.understood)
        out.object = document.object();
    return out;
}

// The text must end in its closing brace, and known must name every key in it, or a key could
// appear twice. With {"a":1} written, a and b known, and {"a":0,"b":2,"c":3} stored, the result is
// {"a":1,"c":3}: b is dropped because it is known but no longer written.
QString StoredObject::withUnknownMembers(const QString& written, const QStringList& known) const
{
    QString out = written;
    out.chop(1); // the closing brace
    // Written "{}" leaves just "{", so the first added member must not get a comma before it.
    bool empty = out.trimmed() == QLatin1String("{");
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (known.contains(it.key()))
            continue;
        if (!empty)
            out += QLatin1Char(',');
        empty = false;
        out += compact(it.key()) + QLatin1Char(':') + compact(it.value());
    }
    return out + QLatin1Char('}');
}

} // namespace tav
