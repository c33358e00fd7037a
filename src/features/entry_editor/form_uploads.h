#pragma once

#include "vaultdata/models.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace tav {

class AssetsTransport;

// The files one entry form uploaded, kept so that none of them stays on the
// assets service without an entry: when the form closes, every file it
// uploaded that no save of the form stored is deleted, and so is a file whose
// upload ends after the form closed. A save still running when the form
// closes is waited for. Files the form did not upload (an existing entry's
// attachments) are never touched: a saved entry keeps them, and the
// repository deletes those an update drops.
//
// Shared by the form's page and its attachment controls, and kept alive by
// their running uploads and saves. Deletes are best effort: each failed one
// writes one "[attachments]" line.
class FormUploads {
public:
    explicit FormUploads(std::shared_ptr<AssetsTransport> transport = nullptr);

    void setTransport(std::shared_ptr<AssetsTransport> transport);
    bool isClosed() const { return m_closed; }

    // An upload of this form has stored `id`. False when the form closed
    // meanwhile: the file is then deleted and must not be used.
    bool uploaded(const QString& id);
    // A save with these attachments starts; pass its outcome to saveEnded.
    void saveStarted();
    void saveEnded(bool stored, const QList<AttachmentRef>& attachments);
    // The form left the screen.
    void close();

    // What a close now would delete.
    QSet<QString> orphans() const { return m_uploaded - m_stored; }

private:
    void sweep();
    void remove(const QString& id);

    std::shared_ptr<AssetsTransport> m_transport;
    QSet<QString> m_uploaded;
    QSet<QString> m_stored; // in an entry by a save of this form
    int m_saving = 0;
    bool m_closed = false;
};

} // namespace tav
