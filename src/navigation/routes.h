#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// The paths of the pages the application navigates to, without the language:
// "/vault/personal-identification". The router puts the language of the page
// on screen in front when it is asked to open one (Navigator.open). A segment
// or query value that carries data is percent-encoded, so an id holding '/',
// '?' or '#' stays one segment. `ctest -L router` resolves every builder's
// path in the route table, so a renamed route fails there.
namespace Routes {

// The start page: onboarding, sign-in or the dashboard, by what the device holds.
QString start();
QString vault();
QString vaultSection(const QString& sectionId);
// An entry's editor in its section; a new entry when entryId is empty.
QString entryEditor(const QString& sectionId, const QString& schemaSlug, const QString& entryId = {});
// A new entry's editor with its "documentType" chosen (none when empty).
QString newEntryOfType(const QString& sectionId, const QString& schemaSlug, const QString& documentType);
QString accessRoles();
QString businessRecipients();
QString securityDelivery();
QString legacyPreview();
QString vaultProfessionalReview();
QString vaultSettings();
// Step `step` (from 1) of a business wizard.
QString businessWizardStep(const QString& wizardSlug, int step);
// The summary of a business wizard, shown after its last step.
QString businessWizardSummary(const QString& wizardSlug);
// The business vault's hub of wizards.
QString pelloryHub();
QString businesses();
// The identity page; with a field key, that field is focused on arrival.
QString myIdentity(const QString& focusField = {});
// `route` (a page that reads it: the identity page, an entry's editor, a
// wizard step) with the field or category `key` focused and brought into
// view on arrival; `route` itself when key is empty.
QString focusing(const QString& route, const QString& key);
QString insights();

QString onboarding();
QString onboardingDone();
QString onboardingCarousel();
QString login();
// The sign-in page that leads back to `location` (as on screen, with its
// language: "/en/assistant?x=1") once the vault opens.
QString loginReturningTo(const QString& location);
// Where a sign-in leads: `returnTo` when it is a path of this application
// without its language ("/assistant?x=1"), else the dashboard.
QString afterSignIn(const QString& returnTo);
// Where signing out leads: the router turns it into onboarding.
QString setup();
QString security();
// One chapter of the security course, the slug one segment.
QString securityChapter(const QString& slug);

QString inbox();
QString inboxProfile();
QString confirmPassing();
QString reportDeath();
QString assignInheritor(const QString& beneficiaryId);

QString recipients();
QString notifications();
QString history();
QString legalServices();
QString exportVault();
QString contactSupport();
QString profile();
QString profileEdit();
QString settings();
QString language();
QString notificationPreferences();
QString dataPrivacy();
QString accountExport();
QString accountErasure();
QString legal();
QString termsOfUse();
QString privacyPolicy();
QString legacySetupGuides();
QString help();
// The glossary of the help pages.
QString glossary();
QString tutorial();
// The death-sequence walkthrough, outside the shell.
QString walkthrough();
QString concierge();
QString conciergeDirectory();
QString conciergeMyBookings();
// One concierge's profile in the directory.
QString conciergeProfile(const QString& slug);
// The booking flow with one concierge, opened on a day (YYYY-MM-DD, a query
// value; none when empty).
QString conciergeBooking(const QString& slug, const QString& date = {});
// The vault's concierge page and the application and dashboard under it.
QString vaultConcierge();
QString conciergeApply();
QString conciergeDashboard();
// The professional finder, opened for one kind of professional ("verifier"),
// or for every kind when mode is empty.
QString findProfessional(const QString& mode = {});
// One professional of the directory, the id one segment.
QString professionalProfile(const QString& professionalId);
// The owner's connections with professionals.
QString professionalConnections();
// The verifying professional's queue of death reports, and the case file of
// one report, the id one segment.
QString reviewQueue();
QString reviewCeremony(const QString& reviewId);
// A case packet for one professional, the id a query value (none when empty).
QString shareCasePacket(const QString& professionalId);
QString releaseWindow();
QString releaseWindowDelivery();

} // namespace Routes

// The route builders as QML sees them: Routes.vaultSection(slug).
class RoutesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Routes)
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString start() const { return Routes::start(); }
    Q_INVOKABLE QString vault() const { return Routes::vault(); }
    Q_INVOKABLE QString vaultSection(const QString& sectionId) const { return Routes::vaultSection(sectionId); }
    Q_INVOKABLE QString entryEditor(const QString& sectionId, const QString& schemaSlug,
                                    const QString& entryId = {}) const
    {
        return Routes::entryEditor(sectionId, schemaSlug, entryId);
    }
    Q_INVOKABLE QString newEntryOfType(const QString& sectionId, const QString& schemaSlug,
                                       const QString& documentType) const
    {
        return Routes::newEntryOfType(sectionId, schemaSlug, documentType);
    }
    Q_INVOKABLE QString accessRoles() const { return Routes::accessRoles(); }
    Q_INVOKABLE QString businessRecipients() const { return Routes::businessRecipients(); }
    Q_INVOKABLE QString securityDelivery() const { return Routes::securityDelivery(); }
    Q_INVOKABLE QString legacyPreview() const { return Routes::legacyPreview(); }
    Q_INVOKABLE QString vaultProfessionalReview() const { return Routes::vaultProfessionalReview(); }
    Q_INVOKABLE QString vaultSettings() const { return Routes::vaultSettings(); }
    Q_INVOKABLE QString businessWizardStep(const QString& wizardSlug, int step) const
    {
        return Routes::businessWizardStep(wizardSlug, step);
    }
    Q_INVOKABLE QString businessWizardSummary(const QString& wizardSlug) const
    {
        return Routes::businessWizardSummary(wizardSlug);
    }
    Q_INVOKABLE QString pelloryHub() const { return Routes::pelloryHub(); }
    Q_INVOKABLE QString businesses() const { return Routes::businesses(); }
    Q_INVOKABLE QString myIdentity(const QString& focusField = {}) const { return Routes::myIdentity(focusField); }
    Q_INVOKABLE QString insights() const { return Routes::insights(); }
    Q_INVOKABLE QString onboarding() const { return Routes::onboarding(); }
    Q_INVOKABLE QString onboardingDone() const { return Routes::onboardingDone(); }
    Q_INVOKABLE QString onboardingCarousel() const { return Routes::onboardingCarousel(); }
    Q_INVOKABLE QString login() const { return Routes::login(); }
    Q_INVOKABLE QString loginReturningTo(const QString& location) const { return Routes::loginReturningTo(location); }
    Q_INVOKABLE QString afterSignIn(const QString& returnTo) const { return Routes::afterSignIn(returnTo); }
    Q_INVOKABLE QString security() const { return Routes::security(); }
    Q_INVOKABLE QString securityChapter(const QString& slug) const { return Routes::securityChapter(slug); }
    Q_INVOKABLE QString inbox() const { return Routes::inbox(); }
    Q_INVOKABLE QString inboxProfile() const { return Routes::inboxProfile(); }
    Q_INVOKABLE QString confirmPassing() const { return Routes::confirmPassing(); }
    Q_INVOKABLE QString reportDeath() const { return Routes::reportDeath(); }
    Q_INVOKABLE QString assignInheritor(const QString& beneficiaryId) const
    {
        return Routes::assignInheritor(beneficiaryId);
    }
    Q_INVOKABLE QString recipients() const { return Routes::recipients(); }
    Q_INVOKABLE QString notifications() const { return Routes::notifications(); }
    Q_INVOKABLE QString history() const { return Routes::history(); }
    Q_INVOKABLE QString legalServices() const { return Routes::legalServices(); }
    Q_INVOKABLE QString exportVault() const { return Routes::exportVault(); }
    Q_INVOKABLE QString contactSupport() const { return Routes::contactSupport(); }
    Q_INVOKABLE QString profile() const { return Routes::profile(); }
    Q_INVOKABLE QString profileEdit() const { return Routes::profileEdit(); }
    Q_INVOKABLE QString settings() const { return Routes::settings(); }
    Q_INVOKABLE QString language() const { return Routes::language(); }
    Q_INVOKABLE QString notificationPreferences() const { return Routes::notificationPreferences(); }
    Q_INVOKABLE QString dataPrivacy() const { return Routes::dataPrivacy(); }
    Q_INVOKABLE QString accountExport() const { return Routes::accountExport(); }
    Q_INVOKABLE QString accountErasure() const { return Routes::accountErasure(); }
    Q_INVOKABLE QString legal() const { return Routes::legal(); }
    Q_INVOKABLE QString termsOfUse() const { return Routes::termsOfUse(); }
    Q_INVOKABLE QString privacyPolicy() const { return Routes::privacyPolicy(); }
    Q_INVOKABLE QString legacySetupGuides() const { return Routes::legacySetupGuides(); }
    Q_INVOKABLE QString help() const { return Routes::help(); }
    Q_INVOKABLE QString glossary() const { return Routes::glossary(); }
    Q_INVOKABLE QString tutorial() const { return Routes::tutorial(); }
    Q_INVOKABLE QString walkthrough() const { return Routes::walkthrough(); }
    Q_INVOKABLE QString concierge() const { return Routes::concierge(); }
    Q_INVOKABLE QString conciergeDirectory() const { return Routes::conciergeDirectory(); }
    Q_INVOKABLE QString conciergeMyBookings() const { return Routes::conciergeMyBookings(); }
    Q_INVOKABLE QString conciergeProfile(const QString& slug) const { return Routes::conciergeProfile(slug); }
    Q_INVOKABLE QString conciergeBooking(const QString& slug, const QString& date = {}) const
    {
        return Routes::conciergeBooking(slug, date);
    }
    Q_INVOKABLE QString vaultConcierge() const { return Routes::vaultConcierge(); }
    Q_INVOKABLE QString conciergeApply() const { return Routes::conciergeApply(); }
    Q_INVOKABLE QString conciergeDashboard() const { return Routes::conciergeDashboard(); }
    Q_INVOKABLE QString findProfessional(const QString& mode = {}) const { return Routes::findProfessional(mode); }
    Q_INVOKABLE QString professionalProfile(const QString& professionalId) const
    {
        return Routes::professionalProfile(professionalId);
    }
    Q_INVOKABLE QString professionalConnections() const { return Routes::professionalConnections(); }
    Q_INVOKABLE QString reviewQueue() const { return Routes::reviewQueue(); }
    Q_INVOKABLE QString reviewCeremony(const QString& reviewId) const { return Routes::reviewCeremony(reviewId); }
    Q_INVOKABLE QString shareCasePacket(const QString& professionalId) const
    {
        return Routes::shareCasePacket(professionalId);
    }
    Q_INVOKABLE QString releaseWindow() const { return Routes::releaseWindow(); }
    Q_INVOKABLE QString releaseWindowDelivery() const { return Routes::releaseWindowDelivery(); }
};

} // namespace tav
