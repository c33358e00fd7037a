#pragma once

#include "design/gadget_list_model.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace tav {

class AppLocalizations;

// ---- The reporter's portal ----

// The reporter's three screens, by stage alone: his list of vaults at stage
// 1, the report form at 2, the submitted status from 3 on.
enum class ReporterScreen { selection, form, status };
ReporterScreen reporterScreen(int stage);
QString reporterScreenName(ReporterScreen screen);

// One of the status checklist's rows at a stage: done from its doneFrom on,
// active from its activeFrom until then, pending before.
enum class ReporterRowLook { done, active, pending };
ReporterRowLook reporterRowLook(int stage, int activeFrom, int doneFrom);

struct ReporterProgressRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString label MEMBER label)
    // "done", "active" or "pending".
    Q_PROPERTY(QString look MEMBER look)
    // "Complete", "Active" or "Pending" (shown in capitals).
    Q_PROPERTY(QString status MEMBER status)
public:
    QString label;
    QString look;
    QString status;
    bool operator==(const ReporterProgressRow&) const = default;
};
QList<ReporterProgressRow> reporterProgressRows(const AppLocalizations& messages, int stage);

// One vault of the reporter's list; the target is the simulation's holder.
struct ReporterVaultRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString vaultId MEMBER vaultId)
    Q_PROPERTY(QString fullName MEMBER fullName)
    Q_PROPERTY(QString relation MEMBER relation)
    Q_PROPERTY(QString lastSeen MEMBER lastSeen)
    Q_PROPERTY(bool target MEMBER target)
public:
    QString vaultId;
    QString fullName;
    // The relationship's words.
    QString relation;
    // "Last seen 2026-04-28".
    QString lastSeen;
    bool target = false;
    bool operator==(const ReporterVaultRow&) const = default;
};
QList<ReporterVaultRow> reporterVaults(const AppLocalizations& messages);
// The identifier of the vault the simulation follows.
QString reporterTargetVault();

// "Submitted on {time}. ..." with the report's time, "..." without one.
QString reporterStatusBody(const AppLocalizations& messages, std::optional<std::int64_t> reportSubmittedAt);

// What the reporter's portal shows, from the two fields of the record it is
// given, in the language of `messages` (L10n.tr).
class ReporterViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::MessageSet* messages READ messages WRITE setMessages NOTIFY inputsChanged FINAL)
    Q_PROPERTY(int stage READ stage WRITE setStage NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QVariant reportSubmittedAt READ reportSubmittedAt WRITE setReportSubmittedAt NOTIFY inputsChanged FINAL)
    // "selection", "form" or "status".
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged FINAL)
    Q_PROPERTY(QString statusBody READ statusBody NOTIFY changed FINAL)
    Q_PROPERTY(QString targetVault READ targetVault CONSTANT FINAL)
    // The cast's names and the certificate's file name, the same in every
    // language.
    Q_PROPERTY(QString reporterName READ reporterName CONSTANT FINAL)
    Q_PROPERTY(QString certificateFile READ certificateFile CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* vaults READ vaults CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT FINAL)
public:
    explicit ReporterViewModel(QObject* parent = nullptr);

    MessageSet* messages() const { return m_messages; }
    void setMessages(MessageSet* messages);
    int stage() const { return m_stage; }
    void setStage(int stage);
    QVariant reportSubmittedAt() const { return m_reportSubmittedAt; }
    void setReportSubmittedAt(const QVariant& at);

    QString screen() const { return reporterScreenName(reporterScreen(m_stage)); }
    QString statusBody() const { return m_statusBody; }
    QString targetVault() const { return reporterTargetVault(); }
    static QString reporterName() { return QStringLiteral("Lucas Ortega"); }
    static QString certificateFile() { return QStringLiteral("death-certificate-samuel-ortega.pdf"); }
    GadgetListModel* vaults() const { return m_vaults; }
    GadgetListModel* rows() const { return m_rows; }

Q_SIGNALS:
    void inputsChanged();
    void screenChanged();
    void changed();

private:
    void refresh();

    QPointer<MessageSet> m_messages;
    int m_stage = 1;
    QVariant m_reportSubmittedAt;
    QString m_statusBody;
    GadgetListModel* m_vaults;
    GadgetListModel* m_rows;
};

// ---- The vault holder's portal ----

// The holder's one card: the cancellation wins at any stage; then the quiet
// card up to stage 2, the first alert at 3, the final reminder at 4, the veto
// card from 5 to 10 and the completion card after.
enum class HolderCard { cancelled, quiet, firstAlert, finalReminder, veto, complete };
HolderCard holderCard(int stage, bool cancelled);
QString holderCardName(HolderCard card);

// The alert's texts and icon, first alert or final reminder.
struct HolderAlert {
    QString eyebrow;
    QString heading;
    QString message;
    QString countdown;
    // The icon's ligature name.
    QString icon;
    bool operator==(const HolderAlert&) const = default;
};
HolderAlert holderAlert(const AppLocalizations& messages, bool first);
// "Submitted {timestamp}".
QString holderSubmitted(const AppLocalizations& messages, std::optional<std::int64_t> reportSubmittedAt);

class VaultHolderViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::MessageSet* messages READ messages WRITE setMessages NOTIFY inputsChanged FINAL)
    Q_PROPERTY(int stage READ stage WRITE setStage NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool cancelled READ cancelled WRITE setCancelled NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QVariant reportSubmittedAt READ reportSubmittedAt WRITE setReportSubmittedAt NOTIFY inputsChanged FINAL)
    // "cancelled", "quiet", "firstAlert", "finalReminder", "veto" or "complete".
    Q_PROPERTY(QString card READ card NOTIFY cardChanged FINAL)
    Q_PROPERTY(QString alertEyebrow READ alertEyebrow NOTIFY changed FINAL)
    Q_PROPERTY(QString alertHeading READ alertHeading NOTIFY changed FINAL)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY changed FINAL)
    Q_PROPERTY(QString alertCountdown READ alertCountdown NOTIFY changed FINAL)
    Q_PROPERTY(QString alertIcon READ alertIcon NOTIFY changed FINAL)
    Q_PROPERTY(QString submitted READ submitted NOTIFY changed FINAL)
    Q_PROPERTY(QString holderName READ holderName CONSTANT FINAL)
public:
    explicit VaultHolderViewModel(QObject* parent = nullptr);

    MessageSet* messages() const { return m_messages; }
    void setMessages(MessageSet* messages);
    int stage() const { return m_stage; }
    void setStage(int stage);
    bool cancelled() const { return m_cancelled; }
    void setCancelled(bool cancelled);
    QVariant reportSubmittedAt() const { return m_reportSubmittedAt; }
    void setReportSubmittedAt(const QVariant& at);

    QString card() const { return holderCardName(holderCard(m_stage, m_cancelled)); }
    QString alertEyebrow() const { return m_alert.eyebrow; }
    QString alertHeading() const { return m_alert.heading; }
    QString alertMessage() const { return m_alert.message; }
    QString alertCountdown() const { return m_alert.countdown; }
    QString alertIcon() const { return m_alert.icon; }
    QString submitted() const { return m_submitted; }
    static QString holderName() { return QStringLiteral("Samuel Ortega"); }

Q_SIGNALS:
    void inputsChanged();
    void cardChanged();
    void changed();

private:
    void refresh();

    QPointer<MessageSet> m_messages;
    int m_stage = 1;
    bool m_cancelled = false;
    QVariant m_reportSubmittedAt;
    HolderAlert m_alert;
    QString m_submitted;
};

} // namespace tav
