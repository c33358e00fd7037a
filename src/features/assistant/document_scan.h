#pragma once

#include "features/assistant/document_classifier.h"
#include "features/assistant/recognizers.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace tav {

class Clock;

// What reading a pasted document finds before any field is proposed: the
// recognisers' candidates and the schema the classifier chose.
struct DocumentScan {
    QList<RawCandidate> candidates;
    ClassifierResult classification;
};

// The recognisers, then the classifier over the text as pasted and those
// candidates. Pure; runs on whichever thread calls it.
DocumentScan scanDocumentText(const QString& text, int currentYear);

using DocumentScanner = DocumentScan (*)(const QString& text, int currentYear);

// A scanner (scanDocumentText unless a test gives another) on a worker of its
// own, started for this call and done with it: the text goes in by copy and
// the result comes back by copy, so nothing is shared with the caller's
// thread. A failure on the worker reaches the caller as the exception it was.
QCoro::Task<DocumentScan> scanDocumentInBackground(QString text, int currentYear,
                                                   DocumentScanner scanner = scanDocumentText);

// The year the passport zone's dates are read against: the clock's local year.
int localYear(const Clock& clock);

} // namespace tav
