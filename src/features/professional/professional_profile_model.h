#pragma once

#include "core/live_query.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class ProfessionalScope;

// What the profile page shows of one professional: the state ("loading",
// "error", "notFound" or "found"), the details as shown (type, languages and
// rating labelled) and the owner's connection with them ("requested",
// "accepted", "rejected", "cancelled", "revoked", or empty for none).
class ProfessionalProfileModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString professionalId READ professionalId WRITE setProfessionalId NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY changed)
    Q_PROPERTY(QString firm READ firm NOTIFY changed)
    // The specialties and the language labels, each as one line.
    Q_PROPERTY(QString specialties READ specialties NOTIFY changed)
    Q_PROPERTY(QString languages READ languages NOTIFY changed)
    Q_PROPERTY(QString rating READ rating NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString connection READ connection NOTIFY changed)
    // The connection as the page words it ("Not connected" for none).
    Q_PROPERTY(QString connectionText READ connectionText NOTIFY changed)
public:
    explicit ProfessionalProfileModel(QObject* parent = nullptr);

    // Follows the scope's professional of the id and its connections; a model
    // made in QML does this itself once complete.
    void attach(ProfessionalScope& scope);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& professionalId() const { return m_professionalId; }
    void setProfessionalId(const QString& id);
    QString state() const;
    QString name() const { return m_found ? m_name : QString(); }
    QString typeLabel() const;
    QString firm() const { return m_found ? m_firm : QString(); }
    QString specialties() const;
    QString languages() const;
    QString rating() const;
    QString email() const { return m_found ? m_email : QString(); }
    QString connection() const;
    QString connectionText() const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void follow();
    void refresh();
    const AppLocalizations& messages() const;

    PageScopes* m_scopes = nullptr;
    ProfessionalScope* m_scope = nullptr;
    QPointer<LiveQueryBase> m_professional;
    QPointer<LiveQueryBase> m_connections;
    QString m_locale = QStringLiteral("en");
    QString m_professionalId;
    // The last professional read, while found.
    bool m_found = false;
    int m_type = 0;
    QString m_name;
    QString m_firm;
    QStringList m_specialties;
    QStringList m_languageKeys;
    double m_rating = 0;
    QString m_email;
};

} // namespace tav
