#include "features/assistant/document_scan.h"

#include "core/clock.h"

#include <QCoroFuture>
#include <QUnhandledException>
#include <QtConcurrent>

#include <exception>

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
    QFuture<DocumentScan> running = QtConcurrent::run(scanner, std::move(text), currentYear);
    try {
        DocumentScan scan = co_await running;
        co_return scan;
    } catch (const QUnhandledException& wrapped) {
        // The worker's own exception, not the future's wrapper of it.
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

int localYear(const Clock& clock) { return clock.now().toLocalTime().date().year(); }

} // namespace tav
