#pragma once

#include "navigation/page_scopes.h"
#include "session/session_side.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// What the account picker does with a choice: it stores the side first, then
// asks its page to go to that side, the vault for the owner and the inbox for
// the beneficiary, but only while the page is still shown. A page that is gone,
// hidden under another or no longer current by then leaves the side stored and
// goes nowhere. One choice at a time: a second one while the first is being
// written is ignored.
class AccountPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Given by its page: where the session's side is stored.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    // The page whose being shown the navigation waits on.
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit AccountPicker(QObject* parent = nullptr);

    QQuickItem* page() const { return m_page; }
    void setPage(QQuickItem* page);
    bool busy() const { return m_busy; }

    // The vault for the owner, the inbox for the beneficiary (paths of Routes).
    static QString destination(SessionSide side);

    // Chooses "owner" or "beneficiary"; any other text is refused with a
    // diagnostic line.
    Q_INVOKABLE void pick(const QString& side);

Q_SIGNALS:
    void pageChanged();
    void busyChanged();
    // The side is stored and the page still shows: go to location.
    void navigate(const QString& location);
    // The side could not be stored (it is still the side in force).
    void failed(const QString& message);

private:
    QCoro::Task<void> choose(SessionSideController& controller, SessionSide side);
    bool pageShown() const;
    void setBusy(bool busy);

    PageScopes* m_scopes = nullptr;
    QPointer<QQuickItem> m_page;
    bool m_busy = false;
};

} // namespace tav
