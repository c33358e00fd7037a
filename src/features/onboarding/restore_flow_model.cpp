/*
 * Drives the restore of a vault from the phrase through the passphrase to the done step. The words
 * are first looked up in the word list, if one has loaded, and the whole phrase is then checked by
 * the controller; the restore itself starts only once the passphrase and its confirmation raise no
 * problem. Slow calls run as background coroutines that stop after an await if the model is gone.
 * Completion options are not stored but computed on demand from the active cell, so whatever may
 * alter them ends in refreshCompletion().
 */
#include "features/onboarding/restore_flow_model.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"
#include "session/device_passphrase.h"

#include <QQmlEngine>

#include <algorithm>

namespace tav {

namespace {

constexpr int kMaxOptions = 6;
constexpr qsizetype kMinQuery = 2;

const QString kUnknownWords = QStringLiteral("restorePhraseUnknownWordsError");
const QString kNoMatch = QStringLiteral("restorePhraseNoMatchError");

} // namespace

QStringList restoreCompletionOptions(const QStringList& wordList, QStringView entry)
{
    const QString query = entry.trimmed().toString().toLower();
    if (query.size() < kMinQuery)
        return {};
    QStringList options;
    for (const QString& word : wordList) {
        // The comparison is case-sensitive and the query is lower-cased, so this relies on a list
        // in lower case. Options keep the list's order.
        if (word.startsWith(query)) {
            options.append(word);
            if (options.size() == kMaxOptions)
                break;
        }
    }
    // A lone option equal to the entry leaves nothing to complete. With "art" and "artist" in a
    // list, "art" still offers both, while "artist" offers none.
    if (options.size() == 1 && options.front() == query)
        return {};
    return options;
}

RestoreFlowModel::RestoreFlowModel(QObject* parent) : QObject(parent)
{
    // The list has its full length from the start; the loops and index checks rely on
    // kRestorePhraseWords entries being there.
    m_words.fill(QString(), kRestorePhraseWords);
}

RestoreFlowModel::~RestoreFlowModel() = default;

void RestoreFlowModel::componentComplete()
{
    // A scope given through attach() before completion is kept. Without a scope or a registry,
    // verifyPhrase() and submitPassphrase() do nothing.
    if (m_scope)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "restore"))
        attach(registry->get<OnboardingScope>());
}

void RestoreFlowModel::attach(OnboardingScope& scope)
{
    m_scope = &scope;
    runInBackground(loadWordList(), this, {QStringLiteral("restore"), {}});
}

QCoro::Task<void> RestoreFlowModel::loadWordList()
{
    const QPointer<RestoreFlowModel> self(this);
    QStringList list;
    try {
        list = co_await m_scope->onboardingApi().slip39Wordlist();
    } catch (const std::exception&) {
        // Without a list the flow offers no completion and leaves every word to the core.
        co_return;
    }
    if (!self)
        co_return;
    m_wordList = list;
    m_wordSet = QSet<QString>(list.cbegin(), list.cend());
    Q_EMIT wordListChanged();
    // Words typed before the list arrived can have options now.
    refreshCompletion();
}

bool RestoreFlowModel::allWordsEntered() const
{
    return std::none_of(m_words.cbegin(), m_words.cend(), [](const QString& w) { return w.trimmed().isEmpty(); });
}

QList<bool> RestoreFlowModel::flags() const
{
    QList<bool> flags;
    flags.reserve(kRestorePhraseWords);
    for (int i = 0; i < kRestorePhraseWords; ++i)
        flags.append(m_flagged.contains(i));
    return flags;
}

QStringList RestoreFlowModel::options() const
{
    // No cell is active at -1, which must not reach at() below.
    if (!m_panelOpen || m_activeCell < 0)
        return {};
    return restoreCompletionOptions(m_wordList, m_words.at(m_activeCell));
}

QString RestoreFlowModel::phrase() const
{
    QStringList trimmed;
    trimmed.reserve(m_words.size());
    // Only the white space around each word is dropped. The case stays as typed, although
    // notInWordList() ignores it.
    for (const QString& word : m_words)
        trimmed.append(word.trimmed());
    return trimmed.join(u' ');
}

void RestoreFlowModel::setWord(int position, const QString& text)
{
    if (position < 0 || position >= kRestorePhraseWords)
        return;
    if (m_words.at(position) != text) {
        m_words[position] = text;
        Q_EMIT wordsChanged();
    }
    // An edit clears the flag of its own cell only, and the message goes with the last flag. With
    // cells 3 and 7 flagged, editing 3 keeps the message and editing 7 then removes it.
    if (m_flagged.contains(position)) {
        QSet<int> flagged = m_flagged;
        flagged.remove(position);
        setFlagged(std::move(flagged));
        if (m_flagged.isEmpty() && !m_phraseError.isEmpty())
            setPhraseError({});
    }
    // Typing in the active cell opens the panel again after a choice had closed it.
    if (position == m_activeCell)
        m_panelOpen = true;
    refreshCompletion();
}

void RestoreFlowModel::focusCell(int position)
{
    if (position < 0 || position >= kRestorePhraseWords)
        return;
    m_activeCell = position;
    m_panelOpen = true;
    refreshCompletion();
}

void RestoreFlowModel::blurCell(int position)
{
    // If the next cell has taken the focus first, m_activeCell is already that cell, and this late
    // blur must not close its panel.
    if (position != m_activeCell)
        return;
    m_activeCell = -1;
    m_panelOpen = false;
    refreshCompletion();
}

void RestoreFlowModel::refreshCompletion()
{
    // The options may have changed, and the old index could lie beyond the new ones.
    m_highlight = 0;
    Q_EMIT completionChanged();
}

void RestoreFlowModel::moveHighlight(int delta)
{
    const qsizetype count = options().size();
    if (count == 0)
        return;
    // Wraps at both ends. The extra count is needed because % keeps the sign: with 4 options,
    // going up from 0 gives -1, then 3; going down from 3 gives 0.
    m_highlight = int(((m_highlight + delta) % count + count) % count);
    Q_EMIT completionChanged();
}

void RestoreFlowModel::chooseOption(int index)
{
    const QStringList current = options();
    if (index < 0 || index >= current.size())
        return;
    const int position = m_activeCell;
    setWord(position, current.at(index));
    // Must follow setWord(), which opens the panel for the active cell.
    m_panelOpen = false;
    refreshCompletion();
}

bool RestoreFlowModel::chooseHighlighted()
{
    if (options().isEmpty())
        return false;
    chooseOption(m_highlight);
    return true;
}

QSet<int> RestoreFlowModel::notInWordList() const
{
    QSet<int> unknown;
    // With no list loaded nothing can be called unknown; without this test every word would be
    // flagged.
    if (m_wordSet.isEmpty())
        return unknown;
    for (int i = 0; i < kRestorePhraseWords; ++i) {
        if (!m_wordSet.contains(m_words.at(i).trimmed().toLower()))
            unknown.insert(i);
    }
    return unknown;
}

void RestoreFlowModel::verifyPhrase()
{
    if (!m_scope || m_step != Phrase || !allWordsEntered())
        return;
    QSet<int> unknown = notInWordList();
    if (!unknown.isEmpty()) {
        setFlagged(std::move(unknown));
        setPhraseError(kUnknownWords);
        return;
    }
    runInBackground(checkPhrase(phrase()), this, {QStringLiteral("restore"), {}});
}

QCoro::Task<void> RestoreFlowModel::checkPhrase(QString phrase)
{
    const QPointer<RestoreFlowModel> self(this);
    // A count rather than a flag, since a second check may start before the first ends. For two
    // overlapping checks it goes 0, 1, 2, 1, 0 and signals only on leaving 0 and on returning to
    // it.
    if (m_checks++ == 0)
        Q_EMIT checkingChanged();
    bool valid = false;
    try {
        valid = co_await m_scope->onboardingController().isValidRestorePhrase(std::move(phrase));
    } catch (const std::exception&) {
        valid = false; // a core that cannot read the phrase does not accept it
    }
    if (!self)
        co_return;
    if (--m_checks == 0)
        Q_EMIT checkingChanged();
    // An overlapping check may already have moved the flow on; a late result then neither changes
    // the step nor shows an error.
    if (m_step != Phrase)
        co_return;
    if (valid) {
        setPhraseError({});
        setStep(Passphrase);
    } else {
        setPhraseError(kNoMatch);
    }
}

void RestoreFlowModel::setPassphrase(const QString& text)
{
    if (text == m_passphrase)
        return;
    m_passphrase = text;
    Q_EMIT passphraseChanged();
    followPassphraseError();
}

void RestoreFlowModel::setConfirmation(const QString& text)
{
    if (text == m_confirmation)
        return;
    m_confirmation = text;
    Q_EMIT passphraseChanged();
    followPassphraseError();
}

void RestoreFlowModel::followPassphraseError()
{
    // Nothing is said before the first submit; once said, the message is
    // about what the fields hold now, and goes when they are right.
    if (m_passphraseError.isEmpty())
        return;
    const auto problem = devicePassphraseProblem(m_passphrase, m_confirmation);
    setPassphraseError(problem ? devicePassphraseMessageKey(*problem) : QString(), m_restoreFailure);
}

void RestoreFlowModel::submitPassphrase()
{
    // The scope is tested first because the controller is reached through it. The busy test keeps
    // a second submit from starting another restore while one runs.
    if (!m_scope || m_step != Passphrase || m_scope->onboardingController().state().busy)
        return;
    if (const auto problem = devicePassphraseProblem(m_passphrase, m_confirmation)) {
        setPassphraseError(devicePassphraseMessageKey(*problem), {});
        return;
    }
    // Takes away the message of an earlier attempt before the new one starts.
    setPassphraseError({}, {});
    runInBackground(restore(m_passphrase, phrase()), this, {QStringLiteral("restore"), {}});
}

QCoro::Task<void> RestoreFlowModel::restore(QString passphrase, QString phrase)
{
    const QPointer<RestoreFlowModel> self(this);
    OnboardingController& controller = m_scope->onboardingController();
    const bool restored = co_await controller.restoreFromPhrase(std::move(passphrase), std::move(phrase));
    if (!self)
        co_return;
    if (restored) {
        setStep(Done);
        co_return;
    }
    // The controller is asked for again because a replacement during the await would have
    // destroyed the one referred to above. A missing error text becomes an empty string.
    setPassphraseError({}, m_scope->onboardingController().state().error.value_or(QString()));
}

void RestoreFlowModel::back()
{
    switch (m_step) {
    case Phrase: Q_EMIT exitRequested(); break;
    // Only the step changes, so the words and the passphrase fields keep what was entered. The
    // done step has no way back.
    case Passphrase: setStep(Phrase); break;
    case Done: break;
    }
}

void RestoreFlowModel::setStep(Step step)
{
    if (step == m_step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

void RestoreFlowModel::setFlagged(QSet<int> flagged)
{
    if (flagged == m_flagged)
        return;
    m_flagged = std::move(flagged);
    Q_EMIT flaggedChanged();
}

void RestoreFlowModel::setPhraseError(const QString& key)
{
    if (key == m_phraseError)
        return;
    m_phraseError = key;
    Q_EMIT phraseErrorChanged();
}

void RestoreFlowModel::setPassphraseError(const QString& key, const QString& failure)
{
    // The message key and the restore failure share one signal, so they are compared and set
    // together, and a switch from one to the other signals once.
    if (key == m_passphraseError && failure == m_restoreFailure)
        return;
    m_passphraseError = key;
    m_restoreFailure = failure;
    Q_EMIT passphraseErrorChanged();
}

} // namespace tav
