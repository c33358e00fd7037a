#pragma once

#include "l10n/l10n.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

class BackGuards;
class Router;
class ShellNavModel;
class ShellState;

// Closes the vault session (locked, not expired) and leads to the setup path in
// the language of the page on screen, which the router turns into onboarding.
// Nothing is stored or cleared.
void signOutAndLeave(ShellState& state, Router& router);

// The shell's rules and inputs as its QML parts see them: the navigation
// entries with their badges and which is current, the user card, the
// beneficiary-update count, opening an entry and sign-out. Opening the
// recipients page, in any language, counts every owner notification present
// as seen; so does one arriving while that page is shown.
class ShellQml : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/message_set.h")
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    Q_PROPERTY(tav::ShellNavModel* mainItems READ mainItems CONSTANT)
    Q_PROPERTY(tav::ShellNavModel* accountItems READ accountItems CONSTANT)
    Q_PROPERTY(tav::ShellNavModel* bottomItems READ bottomItems CONSTANT)
    Q_PROPERTY(QString userInitial READ userInitial NOTIFY profileChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY profileChanged)
    Q_PROPERTY(int beneficiaryUpdates READ beneficiaryUpdates NOTIFY beneficiaryUpdatesChanged)
    Q_PROPERTY(QUrl helpButton READ helpButton NOTIFY overlaysChanged)
    Q_PROPERTY(QUrl activityWatcher READ activityWatcher NOTIFY overlaysChanged)
    // The application's scopes, given to the overlays the shell builds.
    Q_PROPERTY(tav::PageScopes* scopes READ scopes CONSTANT)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    ShellQml(ShellState& state, Router& router, BackGuards* guards = nullptr, PageScopes* scopes = nullptr,
             QObject* parent = nullptr);
    static ShellQml* create(QQmlEngine* engine, QJSEngine*);

    ShellNavModel* mainItems() const { return m_mainItems; }
    ShellNavModel* accountItems() const { return m_accountItems; }
    ShellNavModel* bottomItems() const { return m_bottomItems; }
    QString userInitial() const;
    QString userName() const;
    int beneficiaryUpdates() const;
    QUrl helpButton() const;
    QUrl activityWatcher() const;
    PageScopes* scopes() const { return m_scopes; }

    // Wide windows show the side panel; narrow ones the drawer and bottom bar.
    Q_INVOKABLE bool isWide(qreal width) const;
    Q_INVOKABLE bool chipShowsLabel(qreal width) const;
    Q_INVOKABLE QString chipLabel(tav::MessageSet* messages, int count) const;
    Q_INVOKABLE QString chipTooltip(tav::MessageSet* messages, int count) const;

    // Opens the navigation entry with this message key in the language of the
    // current page; Sign Out signs out. An unknown key is reported and ignored.
    Q_INVOKABLE void open(const QString& entryKey);
    // Back to the previous page, or to the dashboard when there is none.
    Q_INVOKABLE void back(const QString& locale);
    // The one way the user asks to go back (a Back button, Alt+Left, the
    // mouse's back button, Esc on a page outside the shell): the page on
    // screen answers when it placed a TavBackGuard; else a framed page and a
    // coming-soon card go back(), and any other page outside the shell goes
    // back only when there is a page to go back to.
    Q_INVOKABLE void requestBack(const QString& locale);

Q_SIGNALS:
    void profileChanged();
    void beneficiaryUpdatesChanged();
    void overlaysChanged();

private:
    void acknowledgeOnRecipients();

    ShellState& m_state;
    Router& m_router;
    BackGuards* m_guards;
    PageScopes* m_scopes;
    ShellNavModel* m_mainItems;
    ShellNavModel* m_accountItems;
    ShellNavModel* m_bottomItems;
};

} // namespace tav
