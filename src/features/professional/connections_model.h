#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace tav {

class AppLocalizations;
class LiveQueryBase;
class ProfessionalScope;
class SnackMessenger;

// One card of the connections page: the professional as the directory knows
// them (a professional it lacks shows the connection's own fields only, the
// name being the professional's id), the status and the dates as shown.
struct ConnectionCard {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString connectionId MEMBER connectionId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString typeLabel MEMBER typeLabel)
    Q_PROPERTY(QString firm MEMBER firm)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusText MEMBER statusText)
    // When it was requested and last changed, as one line.
    Q_PROPERTY(QString datesText MEMBER datesText)
    // The label of the card's withdraw action; empty on a past card.
    Q_PROPERTY(QString withdrawLabel MEMBER withdrawLabel)
public:
    QString connectionId;
    QString name;
    QString typeLabel;
    QString firm;
    QString status;
    QString statusText;
    QString datesText;
    QString withdrawLabel;

    friend bool operator==(const ConnectionCard&, const ConnectionCard&) = default;
};

// What the connections page shows: the state of the owner's connections
// ("loading", "error" or "ready"), the active ones (requested or accepted) and
// the past ones, each in the service's order; and the withdrawal of an active
// one after the owner confirms it.
class ConnectionsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool hasConnections READ hasConnections NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* active READ active CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* past READ past CONSTANT)
public:
    explicit ConnectionsModel(QObject* parent = nullptr);

    // Follows the scope's connections and directory; a model made in QML does
    // this itself once complete, with the application's messenger.
    void attach(ProfessionalScope& scope, SnackMessenger* snacks);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QString state() const;
    bool hasConnections() const { return m_active->rowCount() + m_past->rowCount() > 0; }
    GadgetListModel* active() const { return m_active; }
    GadgetListModel* past() const { return m_past; }

    // Asks, in a dialog over `context`, whether to cancel the request or
    // revoke the connection, and on yes does so; a refusal of the service is
    // told in a notice, any other failure in the diagnostic line.
    Q_INVOKABLE void withdraw(QQuickItem* context, const QString& connectionId);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void refresh();
    const AppLocalizations& messages() const;

    PageScopes* m_scopes = nullptr;
    ProfessionalScope* m_scope = nullptr;
    QPointer<LiveQueryBase> m_connections;
    QPointer<SnackMessenger> m_snacks;
    QString m_locale = QStringLiteral("en");
    GadgetListModel* m_active;
    GadgetListModel* m_past;
};

} // namespace tav
