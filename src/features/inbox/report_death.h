#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class InboxProviders;
class LifecycleScope;

// An owner the viewer can report on: who, and when they invited the viewer
// (the invitation's stored time).
struct ReportDeathOwner {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString ownerId MEMBER ownerId)
    Q_PROPERTY(QString invitedAt MEMBER invitedAt)
public:
    QString ownerId;
    QString invitedAt;

    friend bool operator==(const ReportDeathOwner&, const ReportDeathOwner&) = default;
};

// The report of a passing by the viewer of the beneficiary inbox: the owner
// chosen among those who invited the viewer (the only one at once), the three
// texts of the form, the confirmation and the filing. Field errors are worked
// out at each press and state change (and at recheck()), not as the texts
// change, so an error stays while the field is typed in. A filing that ends
// after the page is gone still reaches the reports and changes nothing else.
class ReportDeathModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    // One row per owner, newest invitation first.
    Q_PROPERTY(tav::GadgetListModel* owners READ owners CONSTANT)
    Q_PROPERTY(QString ownerId READ ownerId NOTIFY changed)
    Q_PROPERTY(QString certificateRef READ certificateRef WRITE setCertificateRef NOTIFY textsChanged)
    Q_PROPERTY(QString relationship READ relationship WRITE setRelationship NOTIFY textsChanged)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY textsChanged)
    Q_PROPERTY(bool certificateRefMissing READ certificateRefMissing NOTIFY changed)
    Q_PROPERTY(bool relationshipMissing READ relationshipMissing NOTIFY changed)
    Q_PROPERTY(bool accountMissing READ accountMissing NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
public:
    enum class Stage { ChoosingOwner, Form, Filed };
    Q_ENUM(Stage)

    explicit ReportDeathModel(QObject* parent = nullptr);

    // Follows these owner cards and files to this scope's service; made in
    // QML it follows the engine's.
    void attach(InboxProviders& providers, LifecycleScope& lifecycle);

    Stage stage() const;
    GadgetListModel* owners() const { return m_owners; }
    const QString& ownerId() const { return m_ownerId; }
    const QString& certificateRef() const { return m_certificateRef; }
    const QString& relationship() const { return m_relationship; }
    const QString& account() const { return m_account; }
    void setCertificateRef(const QString& text);
    void setRelationship(const QString& text);
    void setAccount(const QString& text);
    bool certificateRefMissing() const { return m_missing.certificateRef; }
    bool relationshipMissing() const { return m_missing.relationship; }
    bool accountMissing() const { return m_missing.account; }
    bool confirming() const { return m_confirming; }
    bool submitting() const { return m_submitting; }
    bool failed() const { return m_failed; }
    // Each of the three texts holds more than blanks.
    bool formValid() const;

    // Chooses an owner of the list; any other id is ignored.
    Q_INVOKABLE void chooseOwner(const QString& ownerId);
    // "Submit report": shows the errors; asks for confirmation when the form
    // is complete. It never files.
    Q_INVOKABLE void submit();
    // "Not yet": back to the form, the texts kept.
    Q_INVOKABLE void notYet();
    // "File the report": one filing at a time, for the chosen owner.
    Q_INVOKABLE void file();
    // Works the field errors out again (the page's width changed).
    Q_INVOKABLE void recheck();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void textsChanged();

private:
    PageScopes* m_scopes = nullptr;
    void updateOwners();
    void rebuild();
    void fileReport();

    struct Missing {
        bool certificateRef = false;
        bool relationship = false;
        bool account = false;
    };

    InboxProviders* m_providers = nullptr;
    LifecycleScope* m_lifecycle = nullptr;
    GadgetListModel* m_owners;
    QString m_ownerId;
    QString m_certificateRef;
    QString m_relationship;
    QString m_account;
    Missing m_missing;
    bool m_showErrors = false;
    bool m_confirming = false;
    bool m_submitting = false;
    bool m_filed = false;
    bool m_failed = false;
};

} // namespace tav
