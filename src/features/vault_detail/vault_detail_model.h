#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface_controller.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace tav {

class AppLocalizations;
class Clock;
class DemoSurfaceController;

// A stored time text as a moment; none for a text that does not read as an
// ISO 8601 date-time.
std::optional<QDateTime> parseStoredTime(const QString& text);

// How long ago something was, `elapsedMs` before now, in the language of
// `messages`: "just now" under one minute (and for a time ahead of now), then
// whole truncated minutes, hours, days and months of 30 days.
QString elapsedTimeText(const AppLocalizations& messages, std::int64_t elapsedMs);

// The same for a stored time: "-" for none or an unreadable text.
QString vaultDetailRelative(const AppLocalizations& messages, std::int64_t nowMs, const std::optional<QString>& time);

// A date in the numeric year-month-day form of a language: 3/5/2025 in
// English, 05/03/2025 in French, 5/3/2025 in Spanish, 5‏/3‏/2025 in Arabic.
QString numericDate(const QString& locale, QDate date);

// One category card: a personal section or a business wizard.
struct DetailCategory {
    QString id;
    QString icon;
    QString label;
    QString route;
};
// The eight categories of a vault type, in catalogue order.
QList<DetailCategory> detailCategories(const AppLocalizations& messages, const QString& locale, bool business);

// A category card as the page shows it, with the entries of the vault in it.
struct VaultDetailCategoryRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString categoryId MEMBER categoryId)
    Q_PROPERTY(QString iconName MEMBER iconName)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString route MEMBER route)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(QString countText MEMBER countText)
public:
    QString categoryId;
    QString iconName;
    QString label;
    QString route;
    int count = 0;
    QString countText;

    friend bool operator==(const VaultDetailCategoryRow&, const VaultDetailCategoryRow&) = default;
};

// One of the latest changes: the entry's title, and its category and age.
struct VaultDetailActivityRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
public:
    QString title;
    QString subtitle;

    friend bool operator==(const VaultDetailActivityRow&, const VaultDetailActivityRow&) = default;
};

// Everything the vault overview page shows of one vault type, derived from
// the customer-surface store (read only) again on every change of it.
class VaultDetailModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Given by the page that makes it: the store and the clock are read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString vaultKind READ vaultKind WRITE setVaultKind NOTIFY changed)
    Q_PROPERTY(bool business READ business NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString createdLine READ createdLine NOTIFY changed)
    Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY changed)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY changed)
    Q_PROPERTY(int recipientCount READ recipientCount NOTIFY changed)
    Q_PROPERTY(QString lastActivity READ lastActivity NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* categories READ categories CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* recent READ recent CONSTANT)
public:
    explicit VaultDetailModel(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;
    // For a model made outside QML.
    void attach(DemoSurfaceController* store, const Clock* clock);

    QString locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QString vaultKind() const { return m_kind; }
    void setVaultKind(const QString& kind);
    bool business() const { return m_kind == u"pellory_pro"; }

    QString displayName() const { return m_displayName; }
    QString createdLine() const { return m_createdLine; }
    QString typeLabel() const;
    int entryCount() const { return m_entryCount; }
    int recipientCount() const { return m_recipientCount; }
    QString lastActivity() const { return m_lastActivity; }
    // The eight categories, one VaultDetailCategoryRow each.
    GadgetListModel* categories() const { return m_categories; }
    // VaultDetailActivityRow, latest change first, at most ten.
    GadgetListModel* recent() const { return m_recent; }

Q_SIGNALS:
    void changed();

private:
    const AppLocalizations& messages() const;
    void recompute();

    QPointer<DemoSurfaceController> m_store;
    const Clock* m_clock = nullptr;
    QMetaObject::Connection m_watch;
    QString m_locale = QStringLiteral("en");
    QString m_kind = QStringLiteral("personal");

    QString m_displayName;
    QString m_createdLine;
    int m_entryCount = 0;
    int m_recipientCount = 0;
    QString m_lastActivity;
    GadgetListModel* m_categories;
    GadgetListModel* m_recent;
    PageScopes* m_scopes = nullptr;
};

} // namespace tav
