#pragma once

#include "design/gadget_list_model.h"
#include "design/select_option.h"
#include "features/pellory/data/pellory_pro_settings.h"
#include "features/pellory/delivery/delivery_rules.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tav {

class AppLocalizations;
class Clock;
class ClockTimer;
class DemoSurfaceController;

// The matrix as the host hands it over (recipient id to a list of section
// labels) and back.
DeliveryMatrix deliveryMatrixOf(const QVariantMap& matrix);
QVariantMap deliveryMatrixMap(const DeliveryMatrix& matrix);

// A trigger of the first step, worded, and whether it is chosen.
struct DeliveryTriggerRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool ticked MEMBER ticked)
public:
    QString value;
    QString label;
    bool ticked = false;
    friend bool operator==(const DeliveryTriggerRow&, const DeliveryTriggerRow&) = default;
};

// A verifying professional of the settings, with its status pill's colours.
struct DeliveryVerifierRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString verifierId MEMBER verifierId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString firmName MEMBER firmName)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QColor statusColor MEMBER statusColor)
    Q_PROPERTY(QColor statusFill MEMBER statusFill)
public:
    QString verifierId;
    QString name;
    QString firmName;
    QString email;
    QString status;
    QColor statusColor;
    QColor statusFill;
    friend bool operator==(const DeliveryVerifierRow&, const DeliveryVerifierRow&) = default;
};

// A confirmer of the settings, its role as its label.
struct DeliveryConfirmerRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString confirmerId MEMBER confirmerId)
    Q_PROPERTY(QString fullName MEMBER fullName)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString email MEMBER email)
public:
    QString confirmerId;
    QString fullName;
    QString role;
    QString email;
    friend bool operator==(const DeliveryConfirmerRow&, const DeliveryConfirmerRow&) = default;
};

// A column of the delivery matrix: the section and its short heading.
struct DeliverySectionColumn {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString heading MEMBER heading)
public:
    QString label;
    QString heading;
    friend bool operator==(const DeliverySectionColumn&, const DeliverySectionColumn&) = default;
};

// A business recipient's row of the matrix: its role as its label (empty for
// none) and one tick per column, in column order.
struct DeliveryRecipientRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString recipientId MEMBER recipientId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QList<bool> ticks MEMBER ticks)
public:
    QString recipientId;
    QString name;
    QString role;
    QList<bool> ticks;
    friend bool operator==(const DeliveryRecipientRow&, const DeliveryRecipientRow&) = default;
};

// A line of the last step's summary.
struct DeliverySummaryLine {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString label;
    QString value;
    friend bool operator==(const DeliverySummaryLine&, const DeliverySummaryLine&) = default;
};

// The state of the business delivery tab: the current step and the saved
// flag; everything else it shows comes from the settings and the matrix its
// host gives it and from the customer-surface store's business recipients.
// It keeps no settings: each change is answered as the new value, which the
// tab hands to its host.
class PelloryDeliveryTabModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the tab that makes it: the store and the clock come from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // The settings and the matrix in the stored forms the host passes through.
    Q_PROPERTY(QVariantMap settings READ settingsMap WRITE setSettings NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap matrix READ matrixMap WRITE setMatrix NOTIFY viewChanged)
    // 1 to 4.
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
    Q_PROPERTY(QStringList stepLabels READ stepLabels NOTIFY localeChanged)
    // DeliveryTriggerRow of the six triggers.
    Q_PROPERTY(tav::GadgetListModel* triggerRows READ triggerRows CONSTANT)
    Q_PROPERTY(bool showsInactivity READ showsInactivity NOTIFY viewChanged)
    Q_PROPERTY(QString inactivityPeriod READ inactivityPeriod NOTIFY viewChanged)
    // The placeholder (value "") and the four periods.
    Q_PROPERTY(QList<tav::TavSelectOption> inactivityOptions READ inactivityOptions NOTIFY localeChanged)
    // DeliveryVerifierRow of the verifiers.
    Q_PROPERTY(tav::GadgetListModel* verifierRows READ verifierRows CONSTANT)
    // DeliveryConfirmerRow of the confirmers.
    Q_PROPERTY(tav::GadgetListModel* confirmerRows READ confirmerRows CONSTANT)
    Q_PROPERTY(QString confirmationRule READ confirmationRule NOTIFY viewChanged)
    // The confirmation rules.
    Q_PROPERTY(QList<tav::TavSelectOption> ruleOptions READ ruleOptions NOTIFY localeChanged)
    // DeliverySectionColumn of the seven sections, in column order.
    Q_PROPERTY(tav::GadgetListModel* sectionColumns READ sectionColumns CONSTANT)
    // DeliveryRecipientRow of the business recipients, newest first.
    Q_PROPERTY(tav::GadgetListModel* recipientRows READ recipientRows CONSTANT)
    // DeliverySummaryLine: triggers, rule, confirmers, recipients.
    Q_PROPERTY(tav::GadgetListModel* summary READ summary CONSTANT)
    Q_PROPERTY(bool ownerConfirmed READ ownerConfirmed NOTIFY viewChanged)
public:
    explicit PelloryDeliveryTabModel(QObject* parent = nullptr);
    ~PelloryDeliveryTabModel() override;

    // Binds the store and the clock; a model made by QML does this itself
    // from its scope.
    void attach(DemoSurfaceController& surface, Clock& clock);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QVariantMap settingsMap() const;
    void setSettings(const QVariantMap& settings);
    QVariantMap matrixMap() const { return deliveryMatrixMap(m_matrix); }
    void setMatrix(const QVariantMap& matrix);
    const PelloryProSettings& settings() const { return m_settings; }
    int step() const { return m_step; }
    bool saved() const { return m_saved; }
    QStringList stepLabels() const;
    GadgetListModel* triggerRows() const { return m_triggerRows; }
    bool showsInactivity() const { return m_settings.triggers.contains(inactivityTrigger); }
    const QString& inactivityPeriod() const { return m_settings.inactivityPeriod; }
    TavSelectOptions inactivityOptions() const;
    GadgetListModel* verifierRows() const { return m_verifierRows; }
    GadgetListModel* confirmerRows() const { return m_confirmerRows; }
    const QString& confirmationRule() const { return m_settings.confirmationRule; }
    TavSelectOptions ruleOptions() const;
    GadgetListModel* sectionColumns() const { return m_sectionColumns; }
    GadgetListModel* recipientRows() const { return m_recipientRows; }
    GadgetListModel* summary() const { return m_summary; }
    bool ownerConfirmed() const { return m_settings.ownerConfirmed; }

    // Step navigation: any step from the step bar; Back and Next one step,
    // never past the ends.
    Q_INVOKABLE void goTo(int step);
    Q_INVOKABLE void back() { goTo(std::max(1, m_step - 1)); }
    Q_INVOKABLE void next() { goTo(std::min(4, m_step + 1)); }

    // Each change answers the new settings in their stored form.
    Q_INVOKABLE QVariantMap toggledTrigger(const QString& trigger) const;
    Q_INVOKABLE QVariantMap withInactivityPeriod(const QString& period) const;
    Q_INVOKABLE QVariantMap withoutVerifier(const QString& id) const;
    // A confirmer in its stored form, as the dialog answers it.
    Q_INVOKABLE QVariantMap withConfirmer(const QVariantMap& confirmer) const;
    Q_INVOKABLE QVariantMap withoutConfirmer(const QString& id) const;
    Q_INVOKABLE QVariantMap withRule(const QString& rule) const;
    Q_INVOKABLE QVariantMap withOwnerConfirmed(bool confirmed) const;
    // Opens the confirmer dialog in the window of `context`, to edit the first
    // confirmer of that id or, for "" or an id of none, to add one; completes
    // with the settings holding the saved confirmer, or null when the dialog
    // is cancelled or cannot be shown.
    Q_INVOKABLE QCoro::QmlTask editConfirmer(QQuickItem* context, const QString& id);
    // The new matrix after a tap on a cell.
    Q_INVOKABLE QVariantMap toggledCell(const QString& recipientId, const QString& section) const;
    // The final save: the settings confirmed once more, and the saved flag
    // raised for three seconds (cleared with the tab when it goes first, and
    // at once when a store write fails meanwhile).
    Q_INVOKABLE QVariantMap finish();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();
    void viewChanged();
    void stepChanged();
    void savedChanged();

private:
    const AppLocalizations& messages() const;
    QList<DemoRecipient> businessRecipients() const;
    QVariantMap stored(const PelloryProSettings& settings) const;
    void withdrawSaved();
    void refreshRows();

    PageScopes* m_scopes = nullptr;
    GadgetListModel* m_triggerRows = GadgetListModel::of<DeliveryTriggerRow>(this);
    GadgetListModel* m_verifierRows = GadgetListModel::of<DeliveryVerifierRow>(this);
    GadgetListModel* m_confirmerRows = GadgetListModel::of<DeliveryConfirmerRow>(this);
    GadgetListModel* m_sectionColumns = GadgetListModel::of<DeliverySectionColumn>(this);
    GadgetListModel* m_recipientRows = GadgetListModel::of<DeliveryRecipientRow>(this);
    GadgetListModel* m_summary = GadgetListModel::of<DeliverySummaryLine>(this);
    QPointer<DemoSurfaceController> m_surface;
    Clock* m_clock = nullptr;
    QString m_locale = QStringLiteral("en");
    PelloryProSettings m_settings;
    DeliveryMatrix m_matrix;
    int m_step = 1;
    bool m_saved = false;
    std::shared_ptr<ClockTimer> m_savedTimer;
};

// The confirmer dialog's state: the fields as typed, the role and the error.
class ConfirmerForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showConfirmerModal")
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QString fullName MEMBER m_fullName NOTIFY formChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY formChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY formChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY formChanged)
    Q_PROPERTY(QString role MEMBER m_role NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // The nine roles, in the form's language.
    Q_PROPERTY(QList<tav::TavSelectOption> roleOptions READ roleOptions CONSTANT)
public:
    ConfirmerForm(const Clock& clock, const QString& locale, std::optional<BusinessConfirmer> editing,
                  QObject* parent = nullptr);

    bool editing() const { return m_editing.has_value(); }
    const QString& error() const { return m_error; }
    TavSelectOptions roleOptions() const;
    const std::optional<BusinessConfirmer>& result() const { return m_result; }
    ConfirmerDraft draft() const { return {m_fullName, m_email, m_role, m_phone, m_notes}; }

    // Takes the confirmer and answers true, or shows the error and answers
    // false.
    Q_INVOKABLE bool submit();

Q_SIGNALS:
    void formChanged();
    void errorChanged();

private:
    const Clock& m_clock;
    QString m_locale;
    std::optional<BusinessConfirmer> m_editing;
    QString m_fullName;
    QString m_email;
    QString m_phone;
    QString m_notes;
    QString m_role;
    QString m_error;
    std::optional<BusinessConfirmer> m_result;
};

// Shows the confirmer dialog in the window of `context`, for a new confirmer
// or to edit the given one, and completes with the saved confirmer, or none
// when it is cancelled, closed or cannot be shown. A new confirmer's id and
// times come from `clock`.
QCoro::Task<std::optional<BusinessConfirmer>> showConfirmerModal(QQuickItem* context, const Clock& clock,
                                                                QString locale,
                                                                std::optional<BusinessConfirmer> confirmer);

} // namespace tav
