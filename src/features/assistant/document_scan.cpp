/*
 * Runs the recognisers over a document's text, then gives the classifier that text with their
 * candidates; the background variant moves its own copy of the text into the worker's closure.
 */
#include "features/assistant/document_scan.h"

#include "core/clock.h"

namespace tav {

DocumentScan scanDocumentText(const QString& text, int currentYear)
{
    DocumentScan scan;
    scan.candidates = runRecognizers(text, currentYear);
    scan.classification = classifyDocument(text, scan.candidates);
    return scan;
}

QCoro::Task<DocumentScan> scanDocumentInBackground(QString text, int currentYear, DocumentScanner scanner)
{
    return runOnWorker([scanner, text = std::move(text), currentYear] { return scanner(text, currentYear); });
}

int localYear(const Clock& clock) { return clock.now().toLocalTime().date().year(); }

} // namespace tav
