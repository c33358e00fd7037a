#pragma once

#include "features/assistant/recognizers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tav {

// The entry schema a document would be filed under, and the rule that chose
// it (a fixed English phrase for developers; never shown to the owner).
struct ClassifierResult {
    QString schemaSlug;
    QString reason;

    bool operator==(const ClassifierResult&) const = default;
};

// One kind of document: its schema, its reason and its keywords as stored
// (English, French, Spanish, Arabic).
struct DocumentClass {
    QString schemaSlug;
    QString reason;
    QStringList keywords;
};

// The five kinds in the order they are tried: identity, legal, vehicle,
// property, financial.
const QList<DocumentClass>& documentClasses();

// Chooses the schema for a document from the recognisers' candidates for the
// same text and the keywords found in it: a passport zone (or "P<" in the
// text as pasted) makes an identity document; otherwise the first kind with a
// keyword in the text, matched whole on normalizeForMatching text; a checked
// IBAN makes a financial document when no earlier kind matched; else the
// personal profile. Pure; safe from any thread.
ClassifierResult classifyDocument(const QString& text, const QList<RawCandidate>& candidates);

} // namespace tav
