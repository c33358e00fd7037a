#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace tav {

// A location the router is asked to show: the path's segments, the query and the
// fragment, each kept in the form it was written in (percent-encoding included).
// Empty path pieces are dropped, so "/en//vault/" and "/en/vault" are the same
// location; the bare path "/" has no segments.
struct Location {
    QStringList segments;
    QString query;    // the text after '?', without it
    QString fragment; // the text after '#', without it

    static Location parse(const QString& text);
    // A location made of segments alone, without query or fragment.
    static Location ofSegments(QStringList segments);

    QString path() const;       // "/" + segments joined by "/"
    QString toString() const;   // path, then "?" query and "#" fragment when present

    // The query's parameters, decoded ('+' reads as a blank); the first value of
    // a repeated name wins.
    QHash<QString, QString> queryParameters() const;
};

} // namespace tav
