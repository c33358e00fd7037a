#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace tav {

class ScopeRegistry;
struct AppSettings;

// One row of the settings page: a link to a page, or one of the two switches.
struct SettingsRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString iconName MEMBER iconName)
    Q_PROPERTY(QString labelKey MEMBER labelKey)
    // The page a link opens, without the language; "" for a switch.
    Q_PROPERTY(QString route MEMBER route)
    Q_PROPERTY(bool isSwitch MEMBER isSwitch)
    Q_PROPERTY(bool danger MEMBER danger)
public:
    QString key;
    QString iconName;
    QString labelKey;
    QString route;
    bool isSwitch = false;
    bool danger = false;
    bool operator==(const SettingsRow&) const = default;
};

// One titled group of rows.
struct SettingsSection {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    Q_PROPERTY(QList<tav::SettingsRow> rows MEMBER rows)
public:
    QString key;
    QString titleKey;
    QList<SettingsRow> rows;
    bool operator==(const SettingsSection&) const = default;
};

// The rows of the page's three groups ("Account", "Preferences", "Legal and
// support"), in the order shown.
QList<SettingsSection> settingsSections();

// What the settings page shows and does: which segment of each choice is
// selected, the two switches, the groups of rows, the support address; every
// write goes through the app-wide settings and their one way of reporting a
// failed write. The page keeps no state of its own.
class SettingsHub : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    // "Dark" is selected only for the dark mode; "Light" for light and system.
    Q_PROPERTY(bool darkSelected READ darkSelected NOTIFY changed)
    // "Classical" for the classical style; "Vault" for the wheel.
    Q_PROPERTY(bool classicalSelected READ classicalSelected NOTIFY changed)
    Q_PROPERTY(bool notificationsOn READ notificationsOn NOTIFY changed)
    Q_PROPERTY(bool securityOn READ securityOn NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* sections READ sections CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail NOTIFY changed)
public:
    explicit SettingsHub(QObject* parent = nullptr);

    // Follows the app-wide settings of the registry; a hub made by QML does
    // this itself once its scopes are set.
    void attach(ScopeRegistry& registry);

    bool darkSelected() const;
    bool classicalSelected() const;
    bool notificationsOn() const;
    bool securityOn() const;
    GadgetListModel* sections() const { return m_sections; }
    QString supportEmail() const { return m_supportEmail; }

    // Each stores its value, also when it is the one already selected.
    Q_INVOKABLE void chooseDark(bool dark);
    Q_INVOKABLE void chooseClassical(bool classical);
    // Flips the switch of the row `key` ("notifications", "security") once.
    Q_INVOKABLE void flip(const QString& key);
    // Whether the switch of the row `key` is on.
    Q_INVOKABLE bool switchOn(const QString& key) const;

    // Asks "Log out of Testavia?" over `context`'s window; on "Logout", while
    // this hub and `context` still exist, signs out (the session locked, its
    // keys dropped, its token revoked) and leads to where a signed-out owner
    // starts. Any other answer does nothing.
    Q_INVOKABLE void confirmLogout(QQuickItem* context);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    PageScopes* m_scopes = nullptr;
    ScopeRegistry* m_registry = nullptr;
    AppSettings* m_settings = nullptr;
    GadgetListModel* m_sections;
    QString m_supportEmail;
};

} // namespace tav
