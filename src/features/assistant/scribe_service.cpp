/*
 * Reads a document into proposals that a refiner may adjust only within limits. propose checks the
 * length, scans on a worker, awaits the refiner, and then has fencePostRefine merge the answer
 * with the scan's own proposals. The scan result is kept through the refining step because it is
 * the baseline for that merge.
 */
#include "features/assistant/scribe_service.h"

#include "features/assistant/document_scan.h"
#include "features/assistant/field_policy.h"
#include "vaultdata/entry_schemas.h"

#include <QHash>

#include <algorithm>

namespace tav {

ScribeDocumentTooLargeException::ScribeDocumentTooLargeException(qsizetype length, qsizetype limit)
    : TavException(QStringLiteral("ScribeDocumentTooLargeException"),
                   QStringLiteral("%1 chars, limit %2").arg(length).arg(limit),
                   QStringLiteral("ScribeDocumentTooLargeException(%1 chars, limit %2)")
                       .arg(length)
                       .arg(limit)
                       .toStdString()),
      m_length(length), m_limit(limit)
{
}

ScribeScan scanScribeDocument(const ScribeDocument& document, int currentYear)
{
    const DocumentScan scan = scanDocumentText(document.text, currentYear);
    const QString& slug = scan.classification.schemaSlug;
    return ScribeScan{slug, mapCandidates(scan.candidates, slug, document.title)};
}

QCoro::Task<QList<FieldProposal>> NoopRefiner::refine(QList<FieldProposal> proposals) const { co_return proposals; }

QList<FieldProposal> fencePostRefine(const QString& schemaSlug, const QList<FieldProposal>& mapped,
                                     const QList<FieldProposal>& refined)
{
    const EntrySchemaPtr schema = schemaBySlug(schemaSlug);
    // Points into mapped, which must stay unchanged while the map is in use. If a field was mapped
    // twice, the later proposal is the baseline.
    QHash<QString, const FieldProposal*> mappedByKey;
    for (const FieldProposal& proposal : mapped)
        mappedByKey.insert(proposal.fieldKey, &proposal);

    QList<FieldProposal> kept;
    // Driven by the refiner's list: a mapped field it leaves out disappears, and a field it
    // repeats is kept each time.
    for (const FieldProposal& r : refined) {
        const FieldProposal* o = mappedByKey.value(r.fieldKey);
        const FieldDef* field = schema ? schema->field(r.fieldKey) : nullptr;
        if (!o || !field || !isWritableField(schemaSlug, *field))
            continue;
        FieldProposal p = *o;
        // A larger confidence value is the less sure one.
        p.confidence = std::max(o->confidence, r.confidence);
        p.sensitive = o->sensitive || r.sensitive;
        // Uses the merged flags, so a mapped proposal of high confidence that the refiner rates
        // less sure needs review even if both sides marked it suggested.
        const bool review = o->review == ProposalReview::needsReview || r.review == ProposalReview::needsReview ||
                            p.sensitive || p.confidence != ProposalConfidence::high;
        p.review = review ? ProposalReview::needsReview : ProposalReview::suggested;
        if (o->alternates.isEmpty())
            p.value = r.value;
        p.sourceText = r.sourceText;
        kept.append(std::move(p));
    }
    return kept;
}

ScribeService::ScribeService(std::shared_ptr<const ScribeProposalRefiner> refiner, const Clock& clock, Scanner scanner)
    : m_refiner(std::move(refiner)), m_clock(clock), m_scanner(scanner)
{
}

QCoro::Task<DocumentProposal> ScribeService::propose(ScribeDocument document) const
{
    // A text of exactly the limit passes. As this is a coroutine, the caller meets the exception
    // when awaiting the task.
    if (document.text.size() > kScribeDocumentLimit)
        throw ScribeDocumentTooLargeException(document.text.size(), kScribeDocumentLimit);
    // All members are read before the first co_await, and the worker's lambda holds its own
    // copies, so nothing after a suspension reaches back into the service.
    const std::shared_ptr<const ScribeProposalRefiner> refiner = m_refiner;
    const Scanner scanner = m_scanner;
    const int year = localYear(m_clock);
    QCoro::Task<ScribeScan> scanning = runOnWorker([scanner, document, year] { return scanner(document, year); });
    const ScribeScan scan = co_await std::move(scanning);
    QCoro::Task<QList<FieldProposal>> refining = refiner->refine(scan.proposals);
    const QList<FieldProposal> refined = co_await std::move(refining);

    DocumentProposal proposal;
    proposal.title = document.title;
    proposal.schemaSlug = scan.schemaSlug;
    const EntrySchemaPtr schema = schemaBySlug(scan.schemaSlug);
    proposal.schemaTitle = schema ? schema->title : scan.schemaSlug;
    proposal.proposals = fencePostRefine(scan.schemaSlug, scan.proposals, refined);
    proposal.safeModeFieldLabels = safeModeFieldLabels(scan.schemaSlug);
    co_return proposal;
}

} // namespace tav
