#pragma once

#include "core/tav_exception.h"
#include "navigation/page_scopes.h"
#include "vaultdata/vault_repository.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class L10n;
class VaultScope;

// A delete that the repository refused; the text names only the type of the
// failure, never the entry.
class SectionDeleteException : public TavException {
public:
    explicit SectionDeleteException(const QString& failureType)
        : TavException(QStringLiteral("SectionDeleteException"),
                       QStringLiteral("the entry was not deleted (%1)").arg(failureType))
    {
    }
};

// The type name of a failure, for diagnostics that must not carry its text.
QString failureTypeName(const std::exception& e);

// The vault scope and the messages among the scopes a page gave a model; null
// for no scopes (registryOf warns, naming the model) or scopes without a vault.
struct SectionScopes {
    VaultScope* vault = nullptr;
    L10n* l10n = nullptr;
};
SectionScopes sectionScopesOf(const PageScopes* scopes, const char* model);

// A section's entries as the page lists them, in the repository's order.
class SectionEntryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { EntryIdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, AttachmentCountRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<VaultEntry>& entries() const { return m_entries; }
    void setEntries(QList<VaultEntry> entries);

Q_SIGNALS:
    void countChanged();

private:
    QList<VaultEntry> m_entries;
    QStringList m_subtitles;
};

// What the section page shows: its header from the catalogue (the raw id
// outside it), whether it offers a new entry, and its entries as the vault
// delivers them, again after every change. It holds nothing of its own.
class SectionScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Given by the page that makes it: the vault and the messages are read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString sectionId READ sectionId WRITE setSectionId NOTIFY sectionChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(bool inCatalogue READ inCatalogue NOTIFY sectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY sectionChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY sectionChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY sectionChanged)
    Q_PROPERTY(bool canAddNew READ canAddNew NOTIFY sectionChanged)
    Q_PROPERTY(QString newEntryPath READ newEntryPath NOTIFY pathsChanged)
    Q_PROPERTY(Status status READ status NOTIFY entriesChanged)
    Q_PROPERTY(int skipped READ skipped NOTIFY entriesChanged)
    Q_PROPERTY(tav::SectionEntryListModel* entries READ entries CONSTANT)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    explicit SectionScreenModel(QObject* parent = nullptr);
    ~SectionScreenModel() override;

    // Follows this vault's entries; made in QML it follows its scopes' vault.
    void attach(VaultScope& vault, L10n* l10n);

    const QString& sectionId() const { return m_sectionId; }
    void setSectionId(const QString& id);
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    bool inCatalogue() const;
    QString title() const;
    QString subtitle() const;
    // The section's icon; a document for an id outside the catalogue.
    QString icon() const;
    bool canAddNew() const;
    QString newEntryPath() const;
    Status status() const { return m_status; }
    int skipped() const { return m_skipped; }
    SectionEntryListModel* entries() const { return m_entries; }

    // The editor of the entry in that row.
    Q_INVOKABLE QString editorPath(int row) const;
    // Asks in a modal dialog over `context` and deletes the entry of that row
    // only when the owner confirms. A failed delete changes nothing and leaves
    // one "[section]" line naming the failure's type.
    Q_INVOKABLE void requestDelete(QQuickItem* context, int row);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void sectionChanged();
    void localeChanged();
    void pathsChanged();
    void entriesChanged();

private:
    void follow();
    void refresh();

    PageScopes* m_scopes = nullptr;
    QPointer<VaultScope> m_vault;
    QPointer<L10n> m_l10n;
    QMetaObject::Connection m_following;
    QString m_sectionId;
    QString m_locale = QStringLiteral("en");
    Status m_status = Status::Loading;
    int m_skipped = 0;
    SectionEntryListModel* m_entries;
};

} // namespace tav
