#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

// A JSON object stored as text under a preference key of its own, as a reader
// of this version sees it. A reader that does not understand what is stored
// (text that is not a JSON object, or one a later version wrote) leaves it as
// it is: it writes nothing over it. When it rewrites an object it does
// understand, the members it does not know go back with its own.
struct StoredObject {
    // Nothing stored, or a JSON object.
    bool understood = true;
    // The stored object; empty when nothing is stored or it is not understood.
    QJsonObject object;

    // Reads the stored text; none (or an empty text) is nothing stored. With
    // a versionKey, an object whose member of that name is a number larger
    // than version, or is not a number, is not understood either.
    static StoredObject read(const std::optional<QString>& stored, const QString& versionKey = {}, int version = 0);

    // The compact object text written (members in its own order) followed by
    // the stored object's members whose keys are not among known, in key
    // order.
    QString withUnknownMembers(const QString& written, const QStringList& known) const;
};

} // namespace tav
