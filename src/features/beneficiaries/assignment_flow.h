#pragma once

#include "features/beneficiaries/assignments.h"
#include "navigation/page_scopes.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class BeneficiariesScope;
class VaultScope;

// Rows of choices a page ticks: a key (a section id, a disclosure's word), a
// count of entries (-1 while unknown or for none), whether it is chosen
// (the role "ticked"),
// whether a later choice includes it, and whether it is the sensitive one.
class ChoiceRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, CountRole, SelectedRole, ImpliedRole, SensitiveRole };
    struct Row {
        QString key;
        int count = -1;
        bool selected = false;
        bool implied = false;
        bool sensitive = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    // Changes the rows in place when only their values differ, so that the
    // delegate holding the focus stays.
    void setRows(QList<Row> rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};

// The assign page's flow for one beneficiary: choose the sections (each with
// its count of entries), then what is disclosed of them, then review the two
// flags and save. It starts from the beneficiary's saved assignment when there
// is one. A failed save keeps every choice and says so (saveFailed); an
// unreadable stored document is said (assignmentsUnreadable) and refuses
// saves, so nothing is written over it.
class AssignmentFlow : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The application's scopes, from the page.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString beneficiaryId READ beneficiaryId WRITE setBeneficiaryId NOTIFY changed)
    Q_PROPERTY(QString beneficiaryName READ beneficiaryName WRITE setBeneficiaryName NOTIFY changed)
    Q_PROPERTY(Step step READ step NOTIFY changed)
    Q_PROPERTY(tav::ChoiceRowsModel* sections READ sections CONSTANT)
    Q_PROPERTY(tav::ChoiceRowsModel* disclosures READ disclosures CONSTANT)
    Q_PROPERTY(bool notifyOnRelease READ notifyOnRelease WRITE setNotifyOnRelease NOTIFY changed)
    Q_PROPERTY(bool mayKnowOthers READ mayKnowOthers WRITE setMayKnowOthers NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    // Whether the page's main button acts now: Continue once a section is
    // chosen, Save on the review while no save runs.
    Q_PROPERTY(bool canAdvance READ canAdvance NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(bool disclosesNothing READ disclosesNothing NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    Q_PROPERTY(bool assignmentsUnreadable READ assignmentsUnreadable NOTIFY changed)
public:
    enum class Step { SelectSections, Disclosures, Review };
    Q_ENUM(Step)

    explicit AssignmentFlow(QObject* parent = nullptr);

    // Follows these scopes; one made by QML does this itself.
    void attach(BeneficiariesScope& beneficiaries, VaultScope* vault);

    const QString& beneficiaryId() const { return m_beneficiaryId; }
    void setBeneficiaryId(const QString& id);
    const QString& beneficiaryName() const { return m_name; }
    void setBeneficiaryName(const QString& name);
    Step step() const { return m_step; }
    ChoiceRowsModel* sections() { return &m_sections; }
    ChoiceRowsModel* disclosures() { return &m_disclosures; }
    bool notifyOnRelease() const { return m_notify; }
    void setNotifyOnRelease(bool on);
    bool mayKnowOthers() const { return m_others; }
    void setMayKnowOthers(bool on);
    int selectedCount() const { return int(m_selected.size()); }
    bool canContinue() const { return !m_selected.isEmpty(); }
    bool canAdvance() const { return m_step == Step::Review ? !m_saving : canContinue(); }
    bool disclosesNothing() const { return m_chosen.empty(); }
    bool saving() const { return m_saving; }
    bool saveFailed() const { return m_saveFailed; }
    bool saved() const { return m_saved; }
    bool assignmentsUnreadable() const;

    Q_INVOKABLE void toggleSection(const QString& sectionId);
    Q_INVOKABLE void toggleDisclosure(const QString& word);
    // The next step; from the sections only with one chosen.
    Q_INVOKABLE void next();
    // The step before; false on the first (the page then leaves).
    Q_INVOKABLE bool back();
    Q_INVOKABLE void save();
    // The page's main button: save() on the review, else next().
    Q_INVOKABLE void advance();

    // What save() stores.
    BeneficiaryAssignment assignment() const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    PageScopes* m_scopes = nullptr;
    void refreshRows();
    void takeSaved();
    void setFlag(bool& flag, bool on);

    QPointer<BeneficiariesScope> m_scope;
    QPointer<VaultScope> m_vault;
    QString m_beneficiaryId;
    QString m_name;
    Step m_step = Step::SelectSections;
    QStringList m_selected;
    std::set<AssignmentDisclosure> m_chosen;
    bool m_notify = false;
    bool m_others = false;
    bool m_touched = false; // the owner changed something: the saved one no longer replaces it
    bool m_saving = false;
    bool m_saveFailed = false;
    bool m_saved = false;
    ChoiceRowsModel m_sections;
    ChoiceRowsModel m_disclosures;
};

} // namespace tav
