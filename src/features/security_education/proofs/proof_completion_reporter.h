#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tav {

// How a live proof reports, once, that the person has completed it. The proof
// binds its own completion test to proofIsComplete; each time the test is
// looked at again (maybeReportProofComplete, run at every change of the test)
// the first time it holds sets reported and schedules the report: complete()
// (onComplete in QML, and the function given in C++) runs after the view's
// next frame is drawn, or on the next turn of the event loop when the view
// has no window, and only if the view still exists then. The report never
// runs inside the change that saw the test hold, so whoever handles it may
// change shared state. Nothing clears reported: a proof completed again in
// the same view reports nothing further; a new view has a reporter of its own.
class ProofCompletionReporter : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool proofIsComplete READ proofIsComplete WRITE setProofIsComplete NOTIFY proofIsCompleteChanged FINAL)
    // The proof's view; the item the reporter is declared in when not given.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool reported READ reported NOTIFY reportedChanged FINAL)
public:
    explicit ProofCompletionReporter(QObject* parent = nullptr);

    bool proofIsComplete() const { return m_proofIsComplete; }
    void setProofIsComplete(bool complete);
    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    bool reported() const { return m_reported; }
    // Run with complete(), for a proof driven from C++.
    void setOnComplete(std::function<void()> onComplete) { m_onComplete = std::move(onComplete); }

    Q_INVOKABLE void maybeReportProofComplete();

    void classBegin() override { m_building = true; }
    void componentComplete() override;

Q_SIGNALS:
    void proofIsCompleteChanged();
    void viewChanged();
    void reportedChanged();
    void complete();

private:
    void deliver(bool needsWindow, bool hadView);

    bool m_proofIsComplete = false;
    bool m_reported = false;
    bool m_building = false;
    bool m_viewGiven = false;
    QPointer<QQuickItem> m_view;
    std::function<void()> m_onComplete;
};

} // namespace tav
