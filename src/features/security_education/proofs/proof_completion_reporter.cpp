#include "features/security_education/proofs/proof_completion_reporter.h"

#include <QQuickWindow>

#include <memory>

namespace tav {

ProofCompletionReporter::ProofCompletionReporter(QObject* parent) : QObject(parent)
{
    m_view = qobject_cast<QQuickItem*>(parent);
}

void ProofCompletionReporter::setProofIsComplete(bool complete)
{
    if (complete == m_proofIsComplete)
        return;
    m_proofIsComplete = complete;
    Q_EMIT proofIsCompleteChanged();
    if (!m_building)
        maybeReportProofComplete();
}

void ProofCompletionReporter::setView(QQuickItem* view)
{
    m_viewGiven = true;
    if (view == m_view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
}

void ProofCompletionReporter::componentComplete()
{
    m_building = false;
    // Declared inside the proof's item: that item is the view.
    if (!m_viewGiven && !m_view) {
        m_view = qobject_cast<QQuickItem*>(parent());
        if (m_view)
            Q_EMIT viewChanged();
    }
    maybeReportProofComplete();
}

void ProofCompletionReporter::maybeReportProofComplete()
{
    if (m_reported || !m_proofIsComplete || m_building)
        return;
    m_reported = true;
    Q_EMIT reportedChanged();

    const bool hadView = m_view != nullptr;
    QQuickWindow* window = hadView ? m_view->window() : nullptr;
    if (window && window->isExposed()) {
        // After the frame that draws what completed the proof; queued, so
        // that a render loop swapping on its own thread hands it to this one.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(
            window, &QQuickWindow::frameSwapped, this,
            [this, once] {
                disconnect(*once);
                deliver(true, true);
            },
            Qt::QueuedConnection);
        window->update();
        return;
    }
    QMetaObject::invokeMethod(this, [this, hadView] { deliver(false, hadView); }, Qt::QueuedConnection);
}

void ProofCompletionReporter::deliver(bool needsWindow, bool hadView)
{
    // The view is gone, or was taken off its window meanwhile: no report.
    if (hadView && (!m_view || (needsWindow && !m_view->window())))
        return;
    Q_EMIT complete();
    if (m_onComplete)
        m_onComplete();
}

} // namespace tav
