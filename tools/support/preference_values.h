#pragma once

#include "platform/preference_store.h"

#include <QHash>
#include <QString>

namespace tav {

// Every value of a store by key, as PreferenceStore::fromValues takes them: a
// copy of what a preference file holds, to start another run from.
inline QHash<QString, PreferenceStore::Value> preferenceValues(const PreferenceStore& store)
{
    QHash<QString, PreferenceStore::Value> values;
    for (const QString& key : store.keys()) {
        if (const auto text = store.getString(key))
            values.insert(key, *text);
        else if (const auto flag = store.getBool(key))
            values.insert(key, *flag);
        else if (const auto number = store.getInt(key))
            values.insert(key, *number);
        else if (const auto list = store.getStringList(key))
            values.insert(key, *list);
    }
    return values;
}

} // namespace tav
