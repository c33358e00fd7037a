#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace tav {

// A label as printed on a document, and the field key it stands for.
struct LabelAlias {
    QString label;
    QString fieldKey;
};

// The labels of French, Spanish and Arabic documents, in that order, each
// language's list in its own order.
const QList<LabelAlias>& frenchLabelAliases();
const QList<LabelAlias>& spanishLabelAliases();
const QList<LabelAlias>& arabicLabelAliases();

// Label key of an alias -> label key of its field key, built once from the
// French, then the Spanish, then the Arabic list (a later alias with the same
// key would replace an earlier one).
const QHash<QString, QString>& labelAliasLookup();

} // namespace tav
