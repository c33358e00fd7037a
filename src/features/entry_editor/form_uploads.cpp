/*
 * Keeps two sets of asset ids for one form, those uploaded and those a save stored, and deletes
 * the difference once the form is closed and no save is running. Whichever comes last, close or
 * the final saveEnded, starts that sweep.
 */
#include "features/entry_editor/form_uploads.h"

#include "core/background.h"
#include "vaultdata/transport/assets_transport.h"

namespace tav {

FormUploads::FormUploads(std::shared_ptr<AssetsTransport> transport) : m_transport(std::move(transport)) {}

void FormUploads::setTransport(std::shared_ptr<AssetsTransport> transport) { m_transport = std::move(transport); }

bool FormUploads::uploaded(const QString& id)
{
    if (m_closed) {
        remove(id);
        return false;
    }
    m_uploaded.insert(id);
    return true;
}

void FormUploads::saveStarted() { ++m_saving; }

void FormUploads::saveEnded(bool stored, const QList<AttachmentRef>& attachments)
{
    // Each saveStarted needs one saveEnded, or a closed form never reaches zero and never sweeps.
    // The test keeps the count from going negative.
    if (m_saving > 0)
        --m_saving;
    if (stored) {
        // Recorded before the sweep below, which would otherwise delete the files just saved.
        for (const AttachmentRef& ref : attachments)
            m_stored.insert(ref.id);
    }
    if (m_closed && m_saving == 0)
        sweep();
}

void FormUploads::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_saving == 0)
        sweep();
}

void FormUploads::sweep()
{
    const QSet<QString> left = orphans();
    for (const QString& id : left)
        remove(id);
    // A later sweep then finds nothing to delete a second time.
    m_uploaded.clear();
}

void FormUploads::remove(const QString& id)
{
    if (!m_transport)
        return;
    std::shared_ptr<AssetsTransport> transport = m_transport;
    // The lambda captures nothing and takes its arguments by value, so they live in the
    // coroutine's frame and the delete can outlast this object.
    auto run = [](std::shared_ptr<AssetsTransport> t, QString assetId) -> QCoro::Task<void> {
        co_await t->remove(assetId);
    };
    runInBackground(run(transport, id), nullptr, {QStringLiteral("attachments"), {}});
}

} // namespace tav
