#pragma once

#include "core/tav_exception.h"
#include "features/assistant/field_mapper.h"

#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>

namespace tav {

class Clock;

// A pasted document: the title the page gives it and its text, trimmed. It
// holds document text: it never goes into a log line.
struct ScribeDocument {
    QString title;
    QString text;
};

// A document text longer than the scribe reads. Its text form names only the
// two lengths: "ScribeDocumentTooLargeException(150001 chars, limit 150000)".
class ScribeDocumentTooLargeException : public TavException {
public:
    ScribeDocumentTooLargeException(qsizetype length, qsizetype limit);
    qsizetype length() const { return m_length; }
    qsizetype limit() const { return m_limit; }

private:
    qsizetype m_length;
    qsizetype m_limit;
};

// The longest text, in UTF-16 code units, that propose reads.
inline constexpr qsizetype kScribeDocumentLimit = 150'000;

// What the scan of a document finds: the schema the classifier chose and the
// field mapper's proposals for it.
struct ScribeScan {
    QString schemaSlug;
    QList<FieldProposal> proposals;
};

// The recognisers, the classifier over the text as pasted, then the field
// mapper over the candidates, the slug and the document's title. Pure; runs
// on whichever thread calls it.
ScribeScan scanScribeDocument(const ScribeDocument& document, int currentYear);

// What the assistant read from one document, until the review sheet closes.
//   schemaTitle          the catalogue's (English) title of the schema, or
//                        the slug when the catalogue lacks it
//   safeModeFieldLabels  the schema's fields the assistant never reads, which
//                        the sheet names
struct DocumentProposal {
    QString title;
    QString schemaSlug;
    QString schemaTitle;
    QList<FieldProposal> proposals;
    QStringList safeModeFieldLabels;

    bool isEmpty() const { return proposals.isEmpty() && safeModeFieldLabels.isEmpty(); }
    bool operator==(const DocumentProposal&) const = default;
};

// A further step that may adjust the rule-based proposals. Whatever it
// returns passes fencePostRefine, so it can only narrow what is proposed.
class ScribeProposalRefiner {
public:
    virtual ~ScribeProposalRefiner() = default;
    virtual QCoro::Task<QList<FieldProposal>> refine(QList<FieldProposal> proposals) const = 0;
};

// The refiner that changes nothing.
class NoopRefiner final : public ScribeProposalRefiner {
public:
    QCoro::Task<QList<FieldProposal>> refine(QList<FieldProposal> proposals) const override;
};

// The refined proposals that keep within the mapped ones, in the refiner's
// order: a proposal for a field that was not mapped, that the schema lacks or
// that the assistant may not write is dropped; the less sure confidence and
// either sensitive flag win; a sensitive or not quite sure proposal, or one
// either side wants checked, needs review; a value with alternates stays as
// read; everything else but the source text stays the mapped proposal's.
QList<FieldProposal> fencePostRefine(const QString& schemaSlug, const QList<FieldProposal>& mapped,
                                     const QList<FieldProposal>& refined);

// Reads pasted documents into proposals. Holds no mutable state.
class ScribeService {
public:
    using Scanner = ScribeScan (*)(const ScribeDocument& document, int currentYear);

    // Passport dates are read against the clock's local year; a test may give
    // another scanner.
    ScribeService(std::shared_ptr<const ScribeProposalRefiner> refiner, const Clock& clock,
                  Scanner scanner = scanScribeDocument);

    // Refuses a text over kScribeDocumentLimit with
    // ScribeDocumentTooLargeException before anything runs; scans the
    // document on a worker of its own, refines and fences the proposals. Any
    // other failure of the scan or the refiner is passed on as it was.
    QCoro::Task<DocumentProposal> propose(ScribeDocument document) const;

private:
    std::shared_ptr<const ScribeProposalRefiner> m_refiner;
    const Clock& m_clock;
    Scanner m_scanner;
};

} // namespace tav

Q_DECLARE_METATYPE(tav::DocumentProposal)
