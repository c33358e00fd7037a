#pragma once

#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class L10n;
class VaultScope;

// The inline add form of a section page: a title, free notes, the section's
// quick picks, and a save that creates an entry of the section's default
// schema (schema "" for a section without one). A quick pick names the
// entry's kind; it also fills the title while the title is blank or still a
// pick's text, never over what was typed. A blank title is refused
// before anything is sent, and that message goes once the title is filled;
// a failed save keeps both texts.
class SectionEntryFormController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Given by the page that makes it: the vault and the messages are read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString sectionId READ sectionId WRITE setSectionId NOTIFY sectionChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QStringList quickPicks READ quickPicks NOTIFY quickPicksChanged)
    // The chosen pick's text in the current language; "" before any.
    Q_PROPERTY(QString kind READ kind NOTIFY kindChanged)
public:
    enum class Error { None, TitleRequired, SaveFailed };

    explicit SectionEntryFormController(QObject* parent = nullptr);

    // Saves into this vault with these messages; made in QML it uses the engine's.
    void attach(VaultScope& vault, L10n* l10n);

    const QString& sectionId() const { return m_sectionId; }
    void setSectionId(const QString& id);
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& notes);
    bool saving() const { return m_saving; }
    Error error() const { return m_error; }
    QString errorText() const;
    // The first quick picks of the section in the current language.
    QStringList quickPicks() const;

    QString kind() const;

    // Chooses a quick pick by its text as shown: the entry's kind, and the title
    // too unless the title holds text that no pick gave.
    Q_INVOKABLE void pick(const QString& text);
    // Does nothing while a save runs.
    Q_INVOKABLE void save();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void sectionChanged();
    void titleChanged();
    void notesChanged();
    void savingChanged();
    void errorChanged();
    void quickPicksChanged();
    void kindChanged();

private:
    void setSaving(bool saving);
    void setError(Error error);
    void setKindIndex(qsizetype index);
    QStringList allQuickPicks() const;
    void saved(const QString& sectionId);
    void failed();

    PageScopes* m_scopes = nullptr;
    QPointer<VaultScope> m_vault;
    QPointer<L10n> m_l10n;
    QString m_sectionId;
    QString m_title;
    QString m_notes;
    qsizetype m_kindIndex = -1; // into the section's picks, in every language alike
    bool m_saving = false;
    Error m_error = Error::None;
};

} // namespace tav
