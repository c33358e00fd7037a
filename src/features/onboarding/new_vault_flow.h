#pragma once

#include "features/onboarding/new_vault_rules.h"
#include "features/onboarding/onboarding_controller.h"
#include "navigation/page_scopes.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QQmlParserStatus>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace tav {

class Clock;
class ClockTimer;
class OnboardingScope;
class SecretClipboard;

// What the new-vault wizard asks of the onboarding controller: its state and
// the operations of a new vault up to the e-mail code. The scope's controller
// stands behind it in the application; tests give their own.
class NewVaultController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const OnboardingState& state() const = 0;
    virtual QCoro::Task<void> generateVault() = 0;
    virtual QCoro::Task<bool> verifyEnteredWords(QMap<int, QString> entered) = 0;
    virtual QCoro::Task<bool> beginSignup(QString displayName, QString email) = 0;
    virtual QCoro::Task<bool> resendCode() = 0;
    virtual QCoro::Task<bool> verifyEmailCode(qint64 code) = 0;
    // Drops the controller for a fresh one in the initial state.
    virtual void replace() = 0;

Q_SIGNALS:
    void changed();
};

// The scope's onboarding controller, following it when it is replaced.
class ScopeNewVaultController final : public NewVaultController {
    Q_OBJECT
public:
    explicit ScopeNewVaultController(OnboardingScope& scope, QObject* parent = nullptr);

    const OnboardingState& state() const override;
    QCoro::Task<void> generateVault() override;
    QCoro::Task<bool> verifyEnteredWords(QMap<int, QString> entered) override;
    QCoro::Task<bool> beginSignup(QString displayName, QString email) override;
    QCoro::Task<bool> resendCode() override;
    QCoro::Task<bool> verifyEmailCode(qint64 code) override;
    void replace() override;

private:
    void follow();
    OnboardingController& controller() const;

    OnboardingScope& m_scope;
    QMetaObject::Connection m_followed;
};

// The new-vault wizard's state and moves, from the e-mail address to the
// device passphrase. It keeps what the steps show (the step, the countdown,
// the typed texts, the word positions, the errors) and has the onboarding
// controller do everything that touches the secret or the service. Created
// from QML it takes the controller, clipboard and clock from the scopes its
// page gives it;
// a wizard that starts after a vault was secured replaces the controller
// first, and one that starts while a sign-up waits for its code resumes at
// the code step.
class NewVaultFlowModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(NewVaultWizard)
    // Given by the page that makes it: where its seams come from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(Step step READ step NOTIFY changed)
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY changed)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString emailText READ emailText WRITE setEmailText NOTIFY changed)
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText WRITE setCodeText NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString codeError READ codeError NOTIFY changed)
    Q_PROPERTY(QString verifyError READ verifyError NOTIFY changed)
    Q_PROPERTY(QString signupError READ signupError NOTIFY changed)
    Q_PROPERTY(QString generateError READ generateError NOTIFY changed)
    Q_PROPERTY(bool generating READ generating NOTIFY changed)
    Q_PROPERTY(QStringList shownWords READ shownWords NOTIFY changed)
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(bool canRegenerate READ canRegenerate NOTIFY changed)
    Q_PROPERTY(QList<int> askedNumbers READ askedNumbers NOTIFY changed)
    Q_PROPERTY(QStringList wordTexts READ wordTexts NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(bool codeResent READ codeResent NOTIFY changed)
    Q_PROPERTY(bool showLockedNotice READ showLockedNotice NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(tav::MessageSet* messages READ messageSet WRITE setMessageSet NOTIFY changed)
public:
    // In order of progress; a step's index is its segment in the progress bar.
    enum Step { Email, Name, W1, W2, W3, Edu, Display, Verify, Code, Secure };
    Q_ENUM(Step)

    static constexpr int kSteps = 10;
    static constexpr int kCountdownSeconds = 30;
    static constexpr int kAttemptsBeforeReturn = 5;
    static constexpr std::chrono::milliseconds kReturnDelay{2000};

    struct Seams {
        NewVaultController& controller;
        SecretClipboard& clipboard;
        Clock& clock;
        quint32 seed; // of the generator that picks the word positions
    };

    // For QML: the seams come from the scopes given once the object is complete.
    explicit NewVaultFlowModel(QObject* parent = nullptr);
    // Started at once over the given seams.
    NewVaultFlowModel(Seams seams, QObject* parent = nullptr);
    ~NewVaultFlowModel() override;

    void classBegin() override {}
    void componentComplete() override;

    Step step() const { return m_step; }
    int stepIndex() const { return int(m_step); }
    int stepCount() const { return kSteps; }
    bool busy() const;
    QString email() const;
    QStringList phrase() const;

    const QString& emailText() const { return m_emailText; }
    void setEmailText(const QString& text);
    const QString& nameText() const { return m_nameText; }
    void setNameText(const QString& text);
    const QString& codeText() const { return m_codeText; }
    void setCodeText(const QString& text);

    QString emailError() const { return render(m_emailError); }
    QString nameError() const { return render(m_nameError); }
    QString codeError() const { return render(m_codeError); }
    QString verifyError() const { return render(m_verifyError); }
    QString signupError() const { return render(m_signupError); }
    const QString& generateError() const { return m_generateError; }
    bool generating() const { return m_generating; }

    // The words of the display step: the phrase, or six bullets a word while hidden.
    QStringList shownWords() const;
    bool hidden() const { return m_hidden; }
    bool canContinue() const { return m_canContinue; }
    int secondsLeft() const { return m_secondsLeft; }
    bool generated() const { return m_generated; }
    bool copied() const { return m_copied; }
    bool clipboardClearPending() const;
    // A new phrase may be generated until the sign-up sent a code.
    bool canRegenerate() const;
    // The asked positions, 0-based and ascending.
    const QList<int>& verifyPositions() const { return m_positions; }
    // The asked positions as the texts show them: 1-based, three of them, 0
    // for a position that does not exist.
    QList<int> askedNumbers() const;
    // The text typed for each asked position, in the order of the positions.
    const QStringList& wordTexts() const { return m_wordTexts; }
    Q_INVOKABLE void setWordText(int index, const QString& text);
    bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool on);
    Q_INVOKABLE void toggleConfirmed() { setConfirmed(!m_confirmed); }
    // The word check's button: the box ticked and the controller idle.
    bool canConfirm() const { return m_confirmed && !busy(); }
    int attempts() const { return m_attempts; }
    bool verifying() const { return m_verifying; }
    bool codeResent() const { return m_codeResent; }
    bool showLockedNotice() const { return m_showLockedNotice; }
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    MessageSet* messageSet() const { return m_messageSet; }
    void setMessageSet(MessageSet* set);
    // The texts are rendered in these messages; English until told otherwise.
    void setMessages(const AppLocalizations& messages);

    // The top bar's Back.
    Q_INVOKABLE void back();
    Q_INVOKABLE void submitEmail();
    Q_INVOKABLE void submitName();
    // The plain forward moves: the three welcome steps, and the display step
    // once its countdown ended.
    Q_INVOKABLE void next();
    // The word check's "Show my phrase again".
    Q_INVOKABLE void showPhraseAgain();
    Q_INVOKABLE void toggleHidden();
    Q_INVOKABLE void copyPhrase();
    // The asynchronous moves; each changes nothing once the wizard is gone.
    Q_INVOKABLE void enterDisplay() { start(enterDisplayTask()); }
    Q_INVOKABLE void rerollPhrase() { start(rerollPhraseTask()); }
    Q_INVOKABLE void confirmVerify() { start(confirmVerifyTask()); }
    Q_INVOKABLE void submitCode() { start(submitCodeTask()); }
    Q_INVOKABLE void resendCode() { start(resendCodeTask()); }

    QCoro::Task<void> enterDisplayTask();
    QCoro::Task<void> rerollPhraseTask();
    QCoro::Task<void> confirmVerifyTask();
    QCoro::Task<void> submitCodeTask();
    QCoro::Task<void> resendCodeTask();

Q_SIGNALS:
    void changed();
    void reduceMotionChanged();
    // Back on the first step: the page goes back to its choice of paths.
    void exitRequested();

private:
    friend class VerifyingRelease;
    void begin();
    void start(QCoro::Task<void> task);
    void setStep(Step step);
    void resetPhrase();
    void startTimer();
    void tick();
    void stopCountdown();
    QString render(const std::optional<WizardMessage>& message) const;
    void emitChanged() { Q_EMIT changed(); }

    struct Owned;
    PageScopes* m_scopes = nullptr;
    std::unique_ptr<Owned> m_owned; // the seams made from the scope, for QML
    NewVaultController* m_controller = nullptr;
    SecretClipboard* m_clipboard = nullptr;
    Clock* m_clock = nullptr;
    QRandomGenerator m_random;
    const AppLocalizations* m_messages;
    MessageSet* m_messageSet = nullptr;

    Step m_step = Email;
    std::shared_ptr<ClockTimer> m_countdown;
    int m_secondsLeft = kCountdownSeconds;
    bool m_hidden = false;
    bool m_canContinue = false;
    bool m_generated = false;
    bool m_generating = false;
    QString m_generateError;
    bool m_copied = false;
    std::shared_ptr<ClockTimer> m_clipboardClear;
    QList<int> m_positions;
    QStringList m_wordTexts;
    bool m_confirmed = false;
    int m_attempts = 0;
    std::optional<WizardMessage> m_verifyError;
    bool m_verifying = false;
    std::optional<WizardMessage> m_signupError;
    QString m_emailText;
    QString m_nameText;
    QString m_codeText;
    std::optional<WizardMessage> m_emailError;
    std::optional<WizardMessage> m_nameError;
    std::optional<WizardMessage> m_codeError;
    bool m_codeResent = false;
    bool m_showLockedNotice = false;
    bool m_reduceMotion = false;
};

} // namespace tav
