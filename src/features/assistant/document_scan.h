#pragma once

#include "features/assistant/document_classifier.h"
#include "features/assistant/recognizers.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUnhandledException>
#include <QtConcurrent>

#include <exception>
#include <type_traits>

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
// own (runOnWorker).
QCoro::Task<DocumentScan> scanDocumentInBackground(QString text, int currentYear,
                                                   DocumentScanner scanner = scanDocumentText);

// Runs work on a worker of its own, started for this call and done with it:
// what work needs goes in by copy (its captures) and its result comes back by
// copy, so nothing is shared with the caller's thread. A failure on the worker
// reaches the awaiting caller as the exception it was, not as the future's
// wrapper of it.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> runOnWorker(Work work)
{
    using Result = std::invoke_result_t<Work>;
    QFuture<Result> running = QtConcurrent::run(std::move(work));
    try {
        Result result = co_await running;
        co_return result;
    } catch (const QUnhandledException& wrapped) {
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

// The year the passport zone's dates are read against: the clock's local year.
int localYear(const Clock& clock);

} // namespace tav
