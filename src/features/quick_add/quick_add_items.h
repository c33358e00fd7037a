#pragma once

#include "design/select_option.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface_controller.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class DemoSurfaceController;

// The items of a pasted list: split at LF (a CR before it belongs to the
// break), trimmed, blank pieces dropped; duplicates stay, in order.
QStringList quickAddLines(QStringView text);
// How many items quickAddLines would give, without building them.
qsizetype quickAddLineCount(QStringView text);

// The five sections the page offers, in order.
const QStringList& quickAddSectionIds();
// The short label of one of those sections; any other id unchanged.
QString quickAddSectionLabel(const AppLocalizations& messages, const QString& sectionId);

// One personal record per item, owned by ownerId (the store's record owner),
// in item order; the store gives the ids and the times.
QList<DemoVaultEntry> quickAddRecords(const QStringList& lines, const QString& sectionId,
                                      const QString& ownerId = demoUserId);

// The bulk capture page's state: the chosen section, the typed list and the
// messages of the last commit. Commits go to the customer-surface store of
// the engine it was made in (or the one given by setStore).
class QuickAddItemsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString sectionId READ sectionId NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int count READ count NOTIFY textChanged)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // The select's entries.
    Q_PROPERTY(QList<tav::TavSelectOption> sections READ sections NOTIFY changed)
    Q_PROPERTY(QString itemsLabel READ itemsLabel NOTIFY textChanged)
    Q_PROPERTY(QString commitLabel READ commitLabel NOTIFY textChanged)
public:
    explicit QuickAddItemsModel(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;
    void setStore(DemoSurfaceController* store) { m_store = store; }

    QString locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QString sectionId() const { return m_sectionId; }
    QString text() const { return m_text; }
    int count() const { return int(m_count); }
    QString successMessage() const { return m_success; }
    QString errorMessage() const { return m_error; }
    // [{value, label}] for the select.
    TavSelectOptions sections() const;
    QString itemsLabel() const;
    QString commitLabel() const;

    // Every edit of the list; the count follows at once.
    Q_INVOKABLE void setText(const QString& text);
    // The messages stay as they are.
    Q_INVOKABLE void chooseSection(const QString& sectionId);
    Q_INVOKABLE void commit();

Q_SIGNALS:
    void changed();
    void textChanged();

private:
    PageScopes* m_scopes = nullptr;
    const AppLocalizations& messages() const;

    QPointer<DemoSurfaceController> m_store;
    QString m_locale = QStringLiteral("en");
    QString m_sectionId = QStringLiteral("home-possessions");
    QString m_text;
    qsizetype m_count = 0;
    QString m_success;
    QString m_error;
};

} // namespace tav
