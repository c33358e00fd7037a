#pragma once

#include "features/assistant/scribe_committer.h"
#include "features/assistant/scribe_service.h"
#include "navigation/page_scopes.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tav {

class AppLocalizations;
class L10n;
class SchemaCatalog;
class SchemaI18n;
class SnackMessenger;

// A field's display name in the review: the overlay's label of the schema's
// field when it has one that is not blank, else the catalogue's label, else
// (a field the schema lacks) the key itself.
QString proposalFieldName(const SchemaI18n& overlay, const QString& schemaSlug, const QString& fieldKey);

// The notice that closes the review after a commit: the rejected keys'
// display names joined by the language's separator.
QString proposalCommitNotice(const AppLocalizations& messages, const SchemaI18n& overlay, const QString& schemaSlug,
                             const ScribeCommitOutcome& outcome);

// The state of the proposal review sheet: one row per proposal, in the
// proposal's order, each with its tick and the text of its box; the ticks
// start as exactly the proposals the mapper suggests. Nothing of it is kept
// anywhere once the sheet closes. Rows change one by one, so a box being
// edited keeps its focus. Roles: fieldKey, name, sensitive, needsReview,
// ticked, text, alternatesLine, alternates ({value, label} per reading),
// origin.
class ProposalReviewModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Given by the sheet that makes it: what the review reads and writes through.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    // A DocumentProposal.
    Q_PROPERTY(QVariant proposal READ proposalVariant WRITE setProposalVariant NOTIFY proposalChanged)
    // The language whose long dates the alternates' chips show.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY textsChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY textsChanged)
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY proposalChanged)
    // The safe-mode fields' display names.
    Q_PROPERTY(QStringList safeModeNames READ safeModeNames NOTIFY textsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY savingChanged)
public:
    enum Role {
        FieldKeyRole = Qt::UserRole + 1,
        NameRole,
        SensitiveRole,
        NeedsReviewRole,
        TickedRole,
        TextRole,
        AlternatesLineRole,
        AlternatesRole,
        OriginRole,
    };

    // What the review reads and writes through; made in QML it takes them
    // from its scopes: the committer of the assistant's scope read at each
    // save, the notices' messenger, the UI language and the schema overlay.
    struct Services {
        std::function<std::shared_ptr<const ScribeCommitter>()> committer;
        SnackMessenger* snacks = nullptr;
        L10n* l10n = nullptr;
        SchemaCatalog* catalog = nullptr;
    };

    explicit ProposalReviewModel(QObject* parent = nullptr);
    ~ProposalReviewModel() override;

    void attach(Services services);

    const DocumentProposal& proposal() const { return m_proposal; }
    void setProposal(DocumentProposal proposal);
    QVariant proposalVariant() const { return QVariant::fromValue(m_proposal); }
    void setProposalVariant(const QVariant& proposal);
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);

    QString heading() const;
    bool hasRows() const { return !m_rows.isEmpty(); }
    QStringList safeModeNames() const;
    bool saving() const { return m_saving; }
    bool canSave() const { return hasRows() && !m_saving; }
    // The ticked rows' keys and box texts, in the proposal's order, untrimmed.
    EntryData tickedValues() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setTicked(int row, bool ticked);
    Q_INVOKABLE void setText(int row, const QString& text);
    // Puts the row's alternate into its box and ticks the row.
    Q_INVOKABLE void chooseAlternate(int row, int alternate);
    // Commits the ticked rows; a press while a save runs is ignored. A
    // failed commit shows its notice and keeps every tick and text; a commit
    // that ends shows the closing notice and emits finished().
    Q_INVOKABLE void save();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void proposalChanged();
    void textsChanged();
    void savingChanged();
    // The commit ended: the sheet closes.
    void finished();

private:
    struct Row {
        FieldProposal proposal;
        bool ticked = false;
        QString text;
    };
    QCoro::Task<void> commit(EntryData values);
    void notice(const QString& key);
    void rowChanged(int row, const QList<int>& roles);
    void retranslate();
    const SchemaI18n& overlay() const;
    const AppLocalizations& messages() const;

    PageScopes* m_scopes = nullptr;
    Services m_services;
    DocumentProposal m_proposal;
    QString m_locale = QStringLiteral("en");
    QList<Row> m_rows;
    bool m_saving = false;
};

} // namespace tav
