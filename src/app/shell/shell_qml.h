#pragma once

#include "l10n/l10n.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

class Router;
class ShellState;

// The shell's rules and inputs as its QML parts see them: the navigation
// items and which is active, the user card, the unread badge, the
// beneficiary-update count and sign-out.
class ShellQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    Q_PROPERTY(QVariantList mainItems READ mainItems CONSTANT)
    Q_PROPERTY(QVariantList accountItems READ accountItems CONSTANT)
    Q_PROPERTY(QVariantList bottomItems READ bottomItems CONSTANT)
    Q_PROPERTY(QString userInitial READ userInitial NOTIFY profileChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY profileChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadChanged)
    Q_PROPERTY(int beneficiaryUpdates READ beneficiaryUpdates NOTIFY beneficiaryUpdatesChanged)
    Q_PROPERTY(QUrl helpButton READ helpButton NOTIFY overlaysChanged)
    Q_PROPERTY(QUrl activityWatcher READ activityWatcher NOTIFY overlaysChanged)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    ShellQml(ShellState& state, Router& router, QObject* parent = nullptr);
    static ShellQml* create(QQmlEngine* engine, QJSEngine*);

    QVariantList mainItems() const;
    QVariantList accountItems() const;
    QVariantList bottomItems() const;
    QString userInitial() const;
    QString userName() const;
    int unreadCount() const;
    int beneficiaryUpdates() const;
    QUrl helpButton() const;
    QUrl activityWatcher() const;

    // Wide windows show the side panel; narrow ones the drawer and bottom bar.
    Q_INVOKABLE bool isWide(qreal width) const;
    Q_INVOKABLE bool chipShowsLabel(qreal width) const;
    Q_INVOKABLE bool isMainActive(const QVariantMap& item, const QString& path, const QString& locale) const;
    Q_INVOKABLE bool isExactActive(const QVariantMap& item, const QString& path, const QString& locale) const;
    Q_INVOKABLE QString chipLabel(tav::MessageSet* messages, int count) const;
    Q_INVOKABLE QString chipTooltip(tav::MessageSet* messages, int count) const;

    // On the recipients page, every owner notification present counts as seen.
    Q_INVOKABLE void acknowledgeOnRecipients(const QString& path, const QString& locale);
    // Closes the vault session (locked, not expired) and leads to the setup
    // path, which the router turns into onboarding. Nothing is stored or cleared.
    Q_INVOKABLE void signOut(const QString& locale);
    // Back to the previous page, or to the dashboard when there is none.
    Q_INVOKABLE void back(const QString& locale);

Q_SIGNALS:
    void profileChanged();
    void unreadChanged();
    void beneficiaryUpdatesChanged();
    void overlaysChanged();

private:
    ShellState& m_state;
    Router& m_router;
};

} // namespace tav
