#pragma once

#include "features/onboarding/profile_info.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tav {

class OnboardingScope;

// The merged profile when it has a ready value; none while loading, failed
// (the vault locked) or without a scope.
std::optional<ProfileInfo> readyProfileInfo(OnboardingScope* onboarding);

// A text as a fact row shows it: itself when not blank, else "-".
QString orDash(const QString& text);
// A language code as the profile names it, the same in every interface
// language ("fr" is "Français" everywhere); any other code as it is.
QString profileLanguageName(const QString& code);

// What the profile page shows of the merged owner profile. It follows the
// profile: `ready` is false while there is none (the vault locked, or still
// loading), and the page then draws nothing.
class ProfilePage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    // "" when no source has one: the page then invites the owner to add it.
    Q_PROPERTY(QString fullName READ fullName NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(QString languageName READ languageName NOTIFY changed)
    Q_PROPERTY(QString timeZone READ timeZone NOTIFY changed)
public:
    explicit ProfilePage(QObject* parent = nullptr);

    // Follows the scope's profile; a page made by QML does this itself once
    // its scopes are set.
    void attach(OnboardingScope& onboarding);

    bool ready() const;
    QString initials() const;
    QString fullName() const;
    QString email() const;
    QString phone() const;
    QString languageName() const;
    QString timeZone() const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    PageScopes* m_scopes = nullptr;
    QPointer<OnboardingScope> m_onboarding;
};

} // namespace tav
