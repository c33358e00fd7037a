/*
 * Drives the new-vault wizard: it keeps the current step and what each step shows, and leaves work
 * on the phrase and the sign-up to a NewVaultController. begin() picks the first step from the
 * controller's state, once the seams are set by the constructor or by componentComplete(). The
 * asynchronous moves are coroutines that await the controller, check through a QPointer that the
 * wizard still exists, and only then write results and emit changed(). Input and sign-up errors
 * are stored as message keys and become text when read, so they follow a change of messages.
 */
#include "features/onboarding/new_vault_flow.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/onboarding/onboarding_scope.h"
#include "l10n/app_localizations.h"
#include "platform/secret_display/clipboard.h"
#include "platform/secret_display/secret_clipboard.h"

#include <QPointer>
#include <QtDebug>

#include <algorithm>

namespace tav {

ScopeNewVaultController::ScopeNewVaultController(OnboardingScope& scope, QObject* parent)
    : NewVaultController(parent), m_scope(scope)
{
    connect(&m_scope, &OnboardingScope::onboardingControllerReplaced, this, &ScopeNewVaultController::follow);
    follow();
}

// Drops the link to the previous controller before linking to the current one, so only one is
// forwarded. On the first call m_followed is an empty connection and disconnecting it does
// nothing. The signal makes views read the new controller's state, which may differ without that
// controller having signalled.
void ScopeNewVaultController::follow()
{
    disconnect(m_followed);
    m_followed = connect(&controller(), &OnboardingController::changed, this, &NewVaultController::changed);
    Q_EMIT changed();
}

// Asks the scope on each call instead of caching, so calls made after a replacement reach the new
// controller.
OnboardingController& ScopeNewVaultController::controller() const { return m_scope.onboardingController(); }
const OnboardingState& ScopeNewVaultController::state() const { return controller().state(); }
QCoro::Task<void> ScopeNewVaultController::generateVault() { return controller().generateVault(); }
QCoro::Task<bool> ScopeNewVaultController::verifyEnteredWords(QMap<int, QString> entered)
{
    return controller().verifyEnteredWords(std::move(entered));
}
QCoro::Task<bool> ScopeNewVaultController::beginSignup(QString displayName, QString email)
{
    return controller().beginSignup(std::move(displayName), std::move(email));
}
QCoro::Task<bool> ScopeNewVaultController::resendCode() { return controller().resendCode(); }
QCoro::Task<bool> ScopeNewVaultController::verifyEmailCode(qint64 code) { return controller().verifyEmailCode(code); }
void ScopeNewVaultController::replace() { m_scope.replaceOnboardingController(); }

// The seams a QML-made wizard owns; the model's raw pointers refer into it. The header only
// declares it, so the model's constructors and destructor have to be defined below this point,
// where unique_ptr can see the complete type.
struct NewVaultFlowModel::Owned {
    std::unique_ptr<ScopeNewVaultController> controller;
    std::unique_ptr<SecretClipboard> clipboard;
};

// Leaves verifying false however a word check ends, unless the wizard is gone.
class VerifyingRelease {
public:
    explicit VerifyingRelease(NewVaultFlowModel* wizard) : m_wizard(wizard) {}
    // Runs on each way out of confirmVerifyTask(), an exception from an await included. The
    // QPointer is null once the wizard is destroyed, and then nothing is touched.
    ~VerifyingRelease()
    {
        if (m_wizard) {
            m_wizard->m_verifying = false;
            m_wizard->emitChanged();
        }
    }
    VerifyingRelease(const VerifyingRelease&) = delete;
    VerifyingRelease& operator=(const VerifyingRelease&) = delete;

private:
    QPointer<NewVaultFlowModel> m_wizard;
};

namespace {

WizardMessage message(const char* key) { return WizardMessage{QString::fromLatin1(key), {}}; }

} // namespace

NewVaultFlowModel::NewVaultFlowModel(QObject* parent)
    : QObject(parent), m_messages(&lookupAppLocalizations(u"en"))
{
}

// The seams are kept as pointers, so the caller must keep them alive as long as the wizard. Equal
// seeds give equal word positions for phrases of equal length.
NewVaultFlowModel::NewVaultFlowModel(Seams seams, QObject* parent)
    : QObject(parent), m_controller(&seams.controller), m_clipboard(&seams.clipboard), m_clock(&seams.clock),
      m_random(seams.seed), m_messages(&lookupAppLocalizations(u"en"))
{
    begin();
}

NewVaultFlowModel::~NewVaultFlowModel()
{
    // The countdown goes with the wizard; a pending clipboard clear does not.
    stopCountdown();
}

void NewVaultFlowModel::componentComplete()
{
    // With no registry the controller stays null; busy(), email(), phrase() and canRegenerate()
    // then answer false or empty.
    ScopeRegistry* registry = registryOf(m_scopes, "new-vault");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    m_owned = std::make_unique<Owned>();
    m_owned->controller = std::make_unique<ScopeNewVaultController>(scope.get<OnboardingScope>());
    m_owned->clipboard = std::make_unique<SecretClipboard>(scope);
    m_controller = m_owned->controller.get();
    m_clipboard = m_owned->clipboard.get();
    m_clock = &scope.get<Clock>();
    m_random.seed(QRandomGenerator::global()->generate());
    begin();
    // Bindings made before the controller came read its initial state.
    Q_EMIT changed();
}

// Chooses where the wizard starts. The controller's signal is connected last, so a replacement
// made here does not yet reach the views. After replace() the state reference may no longer be
// valid, so nothing below reads it.
void NewVaultFlowModel::begin()
{
    const OnboardingState& state = m_controller->state();
    if (state.done) {
        // A secured vault's phrase is never shown again: a new pass starts
        // from a controller in its initial state.
        m_controller->replace();
    } else if (state.codeSent) {
        // The phrase is registered with the service already: the sign-up
        // goes on where it stopped.
        m_step = Code;
        // A wizard made anew has empty fields; these are refilled from the sign-up that is still
        // waiting for its code.
        m_emailText = state.email.value_or(QString());
        m_nameText = state.displayName.value_or(QString());
    }
    connect(m_controller, &NewVaultController::changed, this, &NewVaultFlowModel::changed);
}

// Takes the task of an invokable move, which returns nothing to QML. A QCoro task starts when it
// is created, so the move has already run up to its first suspension by the time it arrives here.
void NewVaultFlowModel::start(QCoro::Task<void> task)
{
    runInBackground(std::move(task), this, {QStringLiteral("onboarding"), {}});
}

bool NewVaultFlowModel::busy() const { return m_controller && m_controller->state().busy; }

QString NewVaultFlowModel::email() const
{
    return m_controller ? m_controller->state().email.value_or(QString()) : QString();
}

QStringList NewVaultFlowModel::phrase() const
{
    return m_controller ? m_controller->state().phrase.value_or(QStringList()) : QStringList();
}

bool NewVaultFlowModel::canRegenerate() const { return m_controller && !m_controller->state().codeSent; }

// The early return on equal text keeps a two-way binding from signalling in a loop; the setters
// for the name, the code and the word texts do the same.
void NewVaultFlowModel::setEmailText(const QString& text)
{
    if (text == m_emailText)
        return;
    m_emailText = text;
    Q_EMIT changed();
}

void NewVaultFlowModel::setNameText(const QString& text)
{
    if (text == m_nameText)
        return;
    m_nameText = text;
    Q_EMIT changed();
}

void NewVaultFlowModel::setCodeText(const QString& text)
{
    if (text == m_codeText)
        return;
    m_codeText = text;
    Q_EMIT changed();
}

QString NewVaultFlowModel::render(const std::optional<WizardMessage>& message) const
{
    return message ? message->render(*m_messages) : QString();
}

QStringList NewVaultFlowModel::shownWords() const
{
    // phrase() returns a copy, so masking leaves the controller's words alone. The list keeps its
    // length when hidden.
    QStringList words = phrase();
    if (m_hidden)
        std::fill(words.begin(), words.end(), QStringLiteral("••••••"));
    return words;
}

bool NewVaultFlowModel::clipboardClearPending() const { return m_clipboardClear && m_clipboardClear->isActive(); }

// Positions 2 and 7 give 3, 8, 0; before a phrase exists the result is 0, 0, 0.
QList<int> NewVaultFlowModel::askedNumbers() const
{
    QList<int> numbers;
    for (int i = 0; i < kAskedWordCount; ++i)
        numbers.append(i < m_positions.size() ? m_positions[i] + 1 : 0);
    return numbers;
}

void NewVaultFlowModel::setWordText(int index, const QString& text)
{
    // m_wordTexts has one entry for each asked position, so before the first phrase every index is
    // out of range and ignored.
    if (index < 0 || index >= m_wordTexts.size() || m_wordTexts[index] == text)
        return;
    m_wordTexts[index] = text;
    Q_EMIT changed();
}

void NewVaultFlowModel::setConfirmed(bool on)
{
    if (on == m_confirmed)
        return;
    m_confirmed = on;
    Q_EMIT changed();
}

void NewVaultFlowModel::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    Q_EMIT reduceMotionChanged();
}

void NewVaultFlowModel::setMessageSet(MessageSet* set)
{
    if (set == m_messageSet)
        return;
    // A null set clears only this pointer: the last messages stay in use, so render() still has a
    // table to read.
    m_messageSet = set;
    if (set)
        m_messages = &set->messages();
    Q_EMIT changed();
}

void NewVaultFlowModel::setMessages(const AppLocalizations& messages)
{
    m_messages = &messages;
    Q_EMIT changed();
}

void NewVaultFlowModel::setStep(Step step)
{
    m_step = step;
    Q_EMIT changed();
}

// The special cases come before the plain step down, which relies on the enum's order: Name (1)
// goes to Email (0), Verify (7) to Display (6). Email has no step below it, so it leaves the
// wizard. Once a code was sent, the code step stays and shows the notice instead. Leaving Display
// gives up the phrase, so the next entry generates another.
void NewVaultFlowModel::back()
{
    if (m_step == Email) {
        Q_EMIT exitRequested();
    } else if (m_step == Code && m_controller->state().codeSent) {
        m_showLockedNotice = true;
        Q_EMIT changed();
    } else if (m_step == Display) {
        resetPhrase();
        setStep(Edu);
    } else {
        setStep(Step(int(m_step) - 1));
    }
}

void NewVaultFlowModel::submitEmail()
{
    if (isValidEmail(m_emailText)) {
        m_emailError.reset();
        setStep(Name);
    } else {
        m_emailError = message("onboardingEmailInvalidError");
        Q_EMIT changed();
    }
}

void NewVaultFlowModel::submitName()
{
    if (!m_nameText.trimmed().isEmpty()) {
        m_nameError.reset();
        setStep(W1);
    } else {
        m_nameError = message("onboardingNameEmptyError");
        Q_EMIT changed();
    }
}

// Steps not listed are left by a move of their own, because they need a check or an awaited result
// first; Edu, for one, is left through enterDisplay().
void NewVaultFlowModel::next()
{
    switch (m_step) {
    case W1: setStep(W2); break;
    case W2: setStep(W3); break;
    case W3: setStep(Edu); break;
    case Display:
        if (m_canContinue)
            setStep(Verify);
        break;
    default: break;
    }
}

// Goes back without enterDisplayTask(), so the same phrase shows and the countdown does not start
// again.
void NewVaultFlowModel::showPhraseAgain()
{
    if (m_step == Verify)
        setStep(Display);
}

void NewVaultFlowModel::toggleHidden()
{
    m_hidden = !m_hidden;
    Q_EMIT changed();
}

void NewVaultFlowModel::stopCountdown()
{
    if (m_countdown) {
        m_countdown->cancel();
        m_countdown.reset();
    }
}

// The old timer is stopped first, or two would count down the same seconds. With reduced motion
// there is no wait and the step can be left at once.
void NewVaultFlowModel::startTimer()
{
    stopCountdown();
    if (m_reduceMotion) {
        m_secondsLeft = 0;
        m_canContinue = true;
        Q_EMIT changed();
        return;
    }
    m_countdown = m_clock->startPeriodic(std::chrono::seconds(1), [this] { tick(); }, this);
}

void NewVaultFlowModel::tick()
{
    // From 30 the first tick gives 29 and the thirtieth gives 0, which unlocks the step and ends
    // the timer from inside its own callback.
    m_secondsLeft = std::clamp(m_secondsLeft - 1, 0, int(kCountdownSeconds));
    if (m_secondsLeft == 0) {
        m_canContinue = true;
        stopCountdown();
    }
    Q_EMIT changed();
}

// Forgets the progress made on the current phrase. Clearing m_generated is what makes the next
// enterDisplayTask() generate again. The word texts are blanked but keep their number until new
// positions are picked. After a code was sent it does nothing, as the phrase is then fixed.
void NewVaultFlowModel::resetPhrase()
{
    if (m_controller->state().codeSent)
        return;
    m_generated = false;
    stopCountdown();
    m_attempts = 0;
    m_confirmed = false;
    m_verifyError.reset();
    m_copied = false;
    std::fill(m_wordTexts.begin(), m_wordTexts.end(), QString());
    Q_EMIT changed();
}

// Opens the display step, generating a phrase first unless one was generated or a code was sent.
// Each entry shows the words unhidden and starts the full countdown.
QCoro::Task<void> NewVaultFlowModel::enterDisplayTask()
{
    QPointer<NewVaultFlowModel> self(this);
    NewVaultController& controller = *m_controller;
    if (!m_generated && !controller.state().codeSent) {
        // One generation at a time: each would make a master secret.
        if (m_generating)
            co_return;
        m_generating = true;
        m_generateError.clear();
        Q_EMIT changed();
        try {
            co_await controller.generateVault();
        } catch (...) {
            // The flag must fall before the exception goes on, or later calls would stop at the
            // check above and no phrase could be generated again.
            if (self) {
                m_generating = false;
                Q_EMIT changed();
            }
            throw;
        }
        if (!self)
            co_return;
        m_generating = false;
        const OnboardingState& state = controller.state();
        // Generation can also fail without throwing, so the state is checked for an error and for
        // a missing or empty phrase.
        if (state.error || !state.phrase || state.phrase->isEmpty()) {
            // Nothing to show: the education step stays with the failure.
            stopCountdown();
            m_generateError = state.error.value_or(QStringLiteral("No recovery phrase was generated."));
            m_step = Edu;
            Q_EMIT changed();
            co_return;
        }
        m_positions = pickPositions(int(state.phrase->size()), m_random);
        m_wordTexts = QStringList();
        for (qsizetype i = 0; i < m_positions.size(); ++i)
            m_wordTexts.append(QString());
        m_generated = true;
    }
    m_hidden = false;
    m_canContinue = false;
    m_secondsLeft = kCountdownSeconds;
    m_step = Display;
    Q_EMIT changed();
    startTimer();
}

QCoro::Task<void> NewVaultFlowModel::rerollPhraseTask()
{
    // Checked before the reset, so that a call during a running generation does not wipe the
    // step's state and then generate nothing.
    if (m_controller->state().codeSent || m_generating)
        co_return;
    resetPhrase();
    co_await enterDisplayTask();
}

void NewVaultFlowModel::copyPhrase()
{
    // Takes the real words even while the step shows them hidden.
    const QString text = phrase().join(u' ');
    if (text.isEmpty())
        return;
    std::shared_ptr<ClockTimer> clear;
    try {
        // The earlier timer is cancelled only after this copy succeeded, so a failed copy leaves
        // the earlier clear pending.
        clear = m_clipboard->copyWithAutoClear(text);
    } catch (const ClipboardException& e) {
        // Nothing was copied, so nothing shows as copied; the text stays out of the log.
        qWarning().noquote() << QStringLiteral("[onboarding] copying the phrase failed: ") + e.typeName();
        return;
    }
    // The clear of an earlier copy would empty the clipboard too early.
    if (m_clipboardClear)
        m_clipboardClear->cancel();
    m_clipboardClear = std::move(clear);
    m_copied = true;
    Q_EMIT changed();
}

// Checks the typed words, then asks for the sign-up, all under one m_verifying flag that turns
// away a second call. A sign-up that fails keeps the step and does not count as an attempt.
QCoro::Task<void> NewVaultFlowModel::confirmVerifyTask()
{
    if (m_verifying || busy())
        co_return;
    m_verifying = true;
    Q_EMIT changed();
    VerifyingRelease release(this);
    QPointer<NewVaultFlowModel> self(this);
    NewVaultController& controller = *m_controller;

    QMap<int, QString> entered;
    // The keys are 0-based phrase positions, not field indexes: positions 1, 4, 9 map the three
    // texts to 1, 4 and 9.
    for (qsizetype i = 0; i < m_positions.size(); ++i)
        entered.insert(m_positions[i], m_wordTexts.value(i));
    const bool matches = co_await controller.verifyEnteredWords(entered);
    if (!self)
        co_return;
    // The box is read after the await; correct words with the box unticked count as a failed
    // attempt.
    if (matches && m_confirmed) {
        const bool started = co_await controller.beginSignup(m_nameText.trimmed(), m_emailText.trimmed());
        if (!self)
            co_return;
        if (started) {
            m_verifyError.reset();
            m_signupError.reset();
            m_codeError.reset();
            m_codeResent = false;
            m_showLockedNotice = false;
            m_step = Code;
        } else {
            m_verifyError.reset();
            m_signupError = signupFailureMessage(controller.state());
        }
        Q_EMIT changed();
        co_return;
    }

    // Attempts 1 to 4 show the mismatch text. The fifth shows the other text and, after
    // kReturnDelay of two seconds, returns to the phrase with the count at 0 and no new countdown.
    const int attempts = m_attempts + 1;
    m_signupError.reset();
    m_attempts = attempts;
    m_verifyError = message(attempts < kAttemptsBeforeReturn ? "onboardingVerifyMismatchError"
                                                             : "onboardingVerifyTooManyError");
    Q_EMIT changed();
    if (attempts >= kAttemptsBeforeReturn) {
        m_clock->startSingleShot(
            kReturnDelay,
            [this] {
                m_verifyError.reset();
                m_attempts = 0;
                m_step = Display;
                m_canContinue = true;
                Q_EMIT changed();
            },
            this);
    }
}

QCoro::Task<void> NewVaultFlowModel::submitCodeTask()
{
    // Text that is not a six-digit code is refused here and never reaches the controller.
    const std::optional<qint64> code = parseEmailCode(m_codeText);
    if (!code) {
        m_codeError = message("onboardingCodeInvalidError");
        Q_EMIT changed();
        co_return;
    }
    m_codeError.reset();
    Q_EMIT changed();
    QPointer<NewVaultFlowModel> self(this);
    NewVaultController& controller = *m_controller;
    const bool accepted = co_await controller.verifyEmailCode(*code);
    if (!self)
        co_return;
    if (accepted) {
        setStep(Secure);
    } else {
        m_codeError = signupFailureMessage(controller.state());
        Q_EMIT changed();
    }
}

QCoro::Task<void> NewVaultFlowModel::resendCodeTask()
{
    QPointer<NewVaultFlowModel> self(this);
    NewVaultController& controller = *m_controller;
    const bool sent = co_await controller.resendCode();
    if (!self)
        co_return;
    // Reflects the latest request only: a failed resend withdraws the earlier notice and reports
    // through the code field's error.
    m_codeResent = sent;
    if (sent)
        m_codeError.reset();
    else
        m_codeError = signupFailureMessage(controller.state());
    Q_EMIT changed();
}

} // namespace tav
