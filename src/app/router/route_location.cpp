/*
 * Splits a location's text into segments, query and fragment and joins them again.
 * Percent-encoding stays untouched in the stored parts; only queryParameters decodes, and it does
 * so anew on each call.
 */
#include "app/router/route_location.h"

#include <QUrl>

namespace tav {

namespace {

QString decodeComponent(QString text, bool plusIsBlank)
{
    // Runs before the decoding, so an encoded plus survives: "a+b%2Bc" gives "a b+c".
    if (plusIsBlank)
        text.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

Location Location::parse(const QString& text)
{
    Location location;
    QString rest = text;
    // The fragment goes first, since a '?' after '#' belongs to it: "/a#b?c" has no query.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        location.fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        location.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    location.segments = rest.split(u'/', Qt::SkipEmptyParts);
    return location;
}

Location Location::ofSegments(QStringList segments)
{
    Location location;
    location.segments = std::move(segments);
    return location;
}

QString Location::path() const
{
    return QStringLiteral("/") + segments.join(u'/');
}

QString Location::toString() const
{
    QString text = path();
    if (!query.isEmpty())
        text += u'?' + query;
    if (!fragment.isEmpty())
        text += u'#' + fragment;
    return text;
}

QHash<QString, QString> Location::queryParameters() const
{
    QHash<QString, QString> parameters;
    for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        // Splitting precedes decoding, so an encoded '&' or '=' stays inside its name or value.
        const QString name = decodeComponent(eq < 0 ? pair : pair.left(eq), true);
        const QString value = eq < 0 ? QString() : decodeComponent(pair.mid(eq + 1), true);
        if (!parameters.contains(name))
            parameters.insert(name, value);
    }
    return parameters;
}

} // namespace tav
