#pragma once

#include "navigation/page_scopes.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class PreferenceStore;

// The preference under which the demonstration notice's acknowledgement is
// kept: only the text "1" counts as acknowledged.
inline const QString conciergeNoticeKey = QStringLiteral("testavia.concierge.disclaimer.acknowledged");

// Whether a stored value acknowledges the notice.
bool conciergeNoticeAcknowledged(const PreferenceStore& store);

// The state of one disclaimer gate: whether it still holds the notice over
// its page. Read once, when the gate is made; a gate made later reads the
// store anew, one made earlier keeps its own notice until accepted there.
class ConciergeDisclaimer : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged)
public:
    explicit ConciergeDisclaimer(QObject* parent = nullptr);

    // Reads the acknowledgement from this store (a gate made by QML does this
    // from its scopes when complete).
    void attach(PreferenceStore* store);

    bool blocked() const { return m_blocked; }

    // Records the acknowledgement without waiting for the write (a failed
    // write leaves one diagnostic line and the notice returns on a later
    // visit) and lifts the notice at once.
    Q_INVOKABLE void accept();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void blockedChanged();

private:
    PageScopes* m_scopes = nullptr;
    PreferenceStore* m_store = nullptr;
    bool m_blocked = true;
};

} // namespace tav
