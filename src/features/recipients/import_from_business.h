#pragma once

#include "design/gadget_list_model.h"
#include "design/tick_row_data.h"
#include "surface/demo_surface.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tav {

class AppLocalizations;
class RecipientsRepository;
struct RecipientProfile;

// The business recipients the import offers: every candidate but those whose
// address (in any letter case) the owner already has, and, with a search
// text (trimmed, lower-cased), only those whose name, e-mail or role
// contains it.
QList<DemoRecipient> importCandidatesShown(const QList<DemoRecipient>& candidates, const QSet<QString>& existing,
                                           const QString& search);
// The personal recipient a business recipient becomes: its trimmed name,
// address, phone and notes, its language or "English" when blank; nothing else.
RecipientProfile importedProfile(const DemoRecipient& candidate);

// The import dialog's state: the phase, the filter, the selection (kept
// through every filter), the error under the list and the running import.
// Closing answers the count after "Done", 0 after "Cancel" or the close
// control, and nothing when the dialog is dismissed otherwise.
class ImportFromBusinessModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showImportFromBusinessDialog")
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    // "select" or "success".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    // TavTickRowData rows (keyed by id) of the candidates the filter shows.
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int imported READ imported NOTIFY changed)
public:
    ImportFromBusinessModel(QList<DemoRecipient> candidates, QSet<QString> existing,
                            std::shared_ptr<RecipientsRepository> repository, QObject* parent = nullptr);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& phase() const { return m_phase; }
    const QString& search() const { return m_search; }
    void setSearch(const QString& search);
    GadgetListModel* rows() const { return m_rows; }
    int selectedCount() const { return int(m_selected.size()); }
    const QString& error() const { return m_error; }
    bool busy() const { return m_busy; }
    int imported() const { return m_imported; }
    const std::optional<int>& answer() const { return m_answer; }

    Q_INVOKABLE void toggle(const QString& id);
    // Adds the selected candidates, in the candidates' order, one after the
    // other: one without an address and a duplicate are passed over; any other
    // failure stops the run with its message, the earlier ones staying added.
    Q_INVOKABLE void runImport();
    // The answer the dialog closes with (-1: none).
    Q_INVOKABLE void answerWith(int count);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> importing(QPointer<ImportFromBusinessModel> self,
                                       std::shared_ptr<RecipientsRepository> repository, QList<DemoRecipient> chosen);
    const AppLocalizations& messages() const;
    void refreshRows();

    GadgetListModel* m_rows;
    QList<DemoRecipient> m_candidates;
    QSet<QString> m_existing;
    std::shared_ptr<RecipientsRepository> m_repository;
    QString m_locale = QStringLiteral("en");
    QString m_phase = QStringLiteral("select");
    QString m_search;
    QSet<QString> m_selected;
    QString m_error;
    bool m_busy = false;
    int m_imported = 0;
    std::optional<int> m_answer;
};

// Shows the import dialog in the window of `context` and completes when it
// closes, with its answer (nothing when it could not be shown).
QCoro::Task<std::optional<int>> showImportFromBusinessDialog(QQuickItem* context, QList<DemoRecipient> candidates,
                                                             QSet<QString> existing,
                                                             std::shared_ptr<RecipientsRepository> repository,
                                                             QString locale);

} // namespace tav
