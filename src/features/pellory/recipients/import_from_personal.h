#pragma once

#include "design/gadget_list_model.h"
#include "design/select_option.h"
#include "design/tick_row_data.h"
#include "surface/demo_surface.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class DemoSurfaceController;
class PersonalRecipientsSource;

// The people the import from the personal vault offers: the store's records
// first, in their order, then the other records that share neither a
// non-empty e-mail (trimmed, any letter case) nor an id with one taken before.
QList<DemoRecipient> personalPool(const QList<DemoRecipient>& storeRecords, const QList<DemoRecipient>& others);
// The store's records followed by those of the source (none without one).
QCoro::Task<QList<DemoRecipient>> gatherPersonalPool(QList<DemoRecipient> storeRecords,
                                                     PersonalRecipientsSource* source);

// The candidates listed: those whose e-mail no business recipient has (any
// letter case; a candidate without one is always listed) and, with a search
// text (trimmed, lower-cased), whose name, e-mail or relationship contains it.
QList<DemoRecipient> personalCandidatesShown(const QList<DemoRecipient>& candidates,
                                             const QList<DemoRecipient>& business, const QString& search);

// The business recipient a person becomes: scope "business", the person's
// name, e-mail and phone, "English", the role and sections, and metadata
// {"imported_from_personal": the person's id}.
DemoRecipient importedBusinessRecipient(const DemoRecipient& person, const QString& role,
                                        const QStringList& sections);

// A person being configured: the role and the sections chosen for them.
struct ImportPersonRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString personId MEMBER personId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QStringList sections MEMBER sections)
public:
    QString personId;
    QString name;
    QString email;
    QString role;
    QStringList sections;

    friend bool operator==(const ImportPersonRow&, const ImportPersonRow&) = default;
};

// The import dialog's state: the step ("select", "configure", "success"), the
// search, the selection in tick order (kept through every search), a role and
// sections per selected person, the error under the content and the count
// imported.
class ImportFromPersonalModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showImportFromPersonalDialog")
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(int stepNumber READ stepNumber NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    // TavTickRowData rows (keyed by id) of the candidates listed.
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    // ImportPersonRow rows per configured person, in tick order.
    Q_PROPERTY(tav::GadgetListModel* people READ people CONSTANT)
    // The 24 roles, as the drop-down's entries.
    Q_PROPERTY(QList<tav::TavSelectOption> roleOptions READ roleOptions NOTIFY changed)
    Q_PROPERTY(QStringList sectionKeys READ sectionKeys CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(int imported READ imported NOTIFY changed)
public:
    ImportFromPersonalModel(QList<DemoRecipient> candidates, QList<DemoRecipient> business,
                            QSet<QString> administrators, DemoSurfaceController* surface, QObject* parent = nullptr);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& step() const { return m_step; }
    int stepNumber() const;
    const QString& search() const { return m_search; }
    void setSearch(const QString& search);
    GadgetListModel* rows() const { return m_rows; }
    int selectedCount() const { return int(m_selected.size()); }
    const QStringList& selected() const { return m_selected; }
    GadgetListModel* people() const { return m_people; }
    TavSelectOptions roleOptions() const;
    QStringList sectionKeys() const;
    const QString& error() const { return m_error; }
    int imported() const { return m_imported; }

    Q_INVOKABLE void toggle(const QString& id);
    // To "configure" with every selected person's suggested role and its
    // sections, whatever was chosen on an earlier visit.
    Q_INVOKABLE void goConfigure();
    Q_INVOKABLE void back();
    // The role, and the role's sections in place of the person's.
    Q_INVOKABLE void setRole(const QString& id, const QString& role);
    Q_INVOKABLE void toggleSection(const QString& id, const QString& section);
    // One business recipient per configured person who is not an
    // administrator, then "success"; with only administrators, the error and
    // nothing written.
    Q_INVOKABLE void runImport();

Q_SIGNALS:
    void changed();

private:
    struct Choice {
        QString role;
        QStringList sections;
    };
    const DemoRecipient* candidate(const QString& id) const;
    const AppLocalizations& messages() const;
    void refreshRows();

    GadgetListModel* m_rows;
    GadgetListModel* m_people;
    QList<DemoRecipient> m_candidates;
    QList<DemoRecipient> m_business;
    QSet<QString> m_administrators;
    DemoSurfaceController* m_surface;
    QString m_locale = QStringLiteral("en");
    QString m_step = QStringLiteral("select");
    QString m_search;
    QStringList m_selected;
    QHash<QString, Choice> m_choices;
    QString m_error;
    int m_imported = 0;
};

// Shows the import dialog in the window of `context` and completes once it
// is gone.
QCoro::Task<void> showImportFromPersonalDialog(QQuickItem* context, QList<DemoRecipient> candidates,
                                               QList<DemoRecipient> business, QSet<QString> administrators,
                                               DemoSurfaceController* surface, QString locale);

} // namespace tav
