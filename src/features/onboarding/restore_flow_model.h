#pragma once

#include "navigation/page_scopes.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class OnboardingScope;

// How many words a recovery phrase has.
inline constexpr int kRestorePhraseWords = 33;

// The completion offered for an entry: nothing for fewer than two letters
// (trimmed) or an empty list; else the first six words of the list, in list
// order, that begin with the entry trimmed and lower-cased, unless that is
// exactly one word equal to it.
QStringList restoreCompletionOptions(const QStringList& wordList, QStringView entry);

// The restore flow's state: the 33 words, the word check against the core's
// list, the core's check of the phrase, the new device passphrase and the
// restore through the onboarding controller. The steps run phrase, passphrase,
// done. Errors are message keys for the page to show through L10n.tr, except
// a failed restore, whose text is the controller's own (restoreFailure).
//
// The page makes one with the flow and gives it its scopes, from which it
// takes the onboarding subsystem once complete; a test gives that with attach(). The phrase
// leaves this object only for the controller.
class RestoreFlowModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(QStringList words READ words NOTIFY wordsChanged)
    Q_PROPERTY(bool allWordsEntered READ allWordsEntered NOTIFY wordsChanged)
    // Per position, whether its word is flagged as not in the word list.
    Q_PROPERTY(QList<bool> flags READ flags NOTIFY flaggedChanged)
    Q_PROPERTY(QString phraseError READ phraseError NOTIFY phraseErrorChanged)
    Q_PROPERTY(bool completionEnabled READ completionEnabled NOTIFY wordListChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    // The completion panel of the cell that has the focus.
    Q_PROPERTY(int activeCell READ activeCell NOTIFY completionChanged)
    Q_PROPERTY(QStringList options READ options NOTIFY completionChanged)
    Q_PROPERTY(int highlight READ highlight NOTIFY completionChanged)
    Q_PROPERTY(QString passphrase READ passphrase WRITE setPassphrase NOTIFY passphraseChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY passphraseChanged)
    Q_PROPERTY(QString passphraseError READ passphraseError NOTIFY passphraseErrorChanged)
    Q_PROPERTY(QString restoreFailure READ restoreFailure NOTIFY passphraseErrorChanged)
public:
    enum Step { Phrase, Passphrase, Done };
    Q_ENUM(Step)

    explicit RestoreFlowModel(QObject* parent = nullptr);
    ~RestoreFlowModel() override;

    // Binds the flow to the onboarding subsystem and asks the core for its word list.
    void attach(OnboardingScope& scope);

    void classBegin() override {}
    void componentComplete() override;

    Step step() const { return m_step; }
    QStringList words() const { return m_words; }
    // Each of the 33 entries holds more than blanks.
    bool allWordsEntered() const;
    QList<bool> flags() const;
    bool isFlagged(int position) const { return m_flagged.contains(position); }
    QString phraseError() const { return m_phraseError; }
    bool completionEnabled() const { return !m_wordList.isEmpty(); }
    bool checking() const { return m_checks > 0; }
    int activeCell() const { return m_panelOpen ? m_activeCell : -1; }
    QStringList options() const;
    int highlight() const { return m_highlight; }
    QString passphrase() const { return m_passphrase; }
    QString confirmation() const { return m_confirmation; }
    QString passphraseError() const { return m_passphraseError; }
    QString restoreFailure() const { return m_restoreFailure; }

    // The 33 entries trimmed and joined with single blanks, letter case as typed.
    QString phrase() const;

    // A change of the entry at position (from 0): its flag goes, and the
    // unknown-words error with the last flag.
    Q_INVOKABLE void setWord(int position, const QString& text);
    // The cell at position took or lost the focus.
    Q_INVOKABLE void focusCell(int position);
    Q_INVOKABLE void blurCell(int position);
    // Moves the highlight of the open panel by delta rows, wrapping round.
    Q_INVOKABLE void moveHighlight(int delta);
    // Chooses an option of the open panel: the entry becomes the word and the
    // panel closes. chooseHighlighted answers whether there was one to choose.
    Q_INVOKABLE void chooseOption(int index);
    Q_INVOKABLE bool chooseHighlighted();

    Q_INVOKABLE void verifyPhrase();
    void setPassphrase(const QString& text);
    void setConfirmation(const QString& text);
    Q_INVOKABLE void submitPassphrase();
    // One step back; on the first step the page is asked to close the flow.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void stepChanged();
    void wordsChanged();
    void flaggedChanged();
    void phraseErrorChanged();
    void wordListChanged();
    void checkingChanged();
    void completionChanged();
    void passphraseChanged();
    void passphraseErrorChanged();
    void exitRequested();

private:
    QCoro::Task<void> loadWordList();
    QCoro::Task<void> checkPhrase(QString phrase);
    QCoro::Task<void> restore(QString passphrase, QString phrase);
    QSet<int> notInWordList() const;
    void setStep(Step step);
    void setFlagged(QSet<int> flagged);
    void setPhraseError(const QString& key);
    void followPassphraseError();
    void setPassphraseError(const QString& key, const QString& failure);
    void refreshCompletion();

    PageScopes* m_scopes = nullptr;
    OnboardingScope* m_scope = nullptr;
    Step m_step = Phrase;
    QStringList m_words;
    QStringList m_wordList;
    QSet<QString> m_wordSet;
    QSet<int> m_flagged;
    QString m_phraseError;
    int m_checks = 0; // checks of the phrase under way (the button does not wait for one)
    int m_activeCell = -1;
    bool m_panelOpen = false;
    int m_highlight = 0;
    QString m_passphrase;
    QString m_confirmation;
    QString m_passphraseError;
    QString m_restoreFailure;
};

} // namespace tav
