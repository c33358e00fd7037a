/*
 * Holds the wizard's rules as functions that keep no wizard state: picking word positions,
 * checking typed text and turning a failure into a message. Only pickPositions() changes something
 * outside itself, by advancing the caller's generator.
 */
#include "features/onboarding/new_vault_rules.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>

#include <algorithm>

namespace tav {

QList<int> pickPositions(int count, QRandomGenerator& random)
{
    QList<int> all;
    for (int i = 0; i < count; ++i)
        all.append(i);
    // Fisher-Yates, drawing from the given generator.
    for (int i = int(all.size()) - 1; i > 0; --i)
        std::swap(all[i], all[int(random.bounded(quint32(i + 1)))]);
    // mid() returns what there is when the list is shorter: a count of 2 gives both positions, 0
    // gives none.
    QList<int> picked = all.mid(0, kAskedWordCount);
    std::sort(picked.begin(), picked.end());
    return picked;
}

bool isValidEmail(const QString& typed)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString address = typed.trimmed();
    // The pattern alone lets the domain end with a dot ("a@b.c."): its last
    // dot must have a character after it.
    return pattern.match(address).hasMatch() && !address.endsWith(u'.');
}

std::optional<qint64> parseEmailCode(const QString& typed)
{
    const QString code = typed.trimmed();
    // Checked before the loop, which also bounds the value: six digits fit easily in qint64.
    if (code.size() != 6)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : code) {
        // Compares with the ASCII range because QChar::isDigit() would also accept digits of other
        // scripts. "042017" yields 42017.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString WizardMessage::render(const AppLocalizations& messages) const
{
    const QString text = messages.text(key);
    if (detail.isEmpty())
        return text;
    // A detail "timeout" gives the text, a line break and "(timeout)".
    return text + QStringLiteral("\n(") + detail + u')';
}

WizardMessage signupFailureMessage(const OnboardingState& state)
{
    if (state.signupFailure) {
        switch (*state.signupFailure) {
        case SignupFailure::rateLimited: return {QStringLiteral("onboardingSignupRateLimitedError"), {}};
        case SignupFailure::wrongCode: return {QStringLiteral("onboardingSignupWrongCodeError"), {}};
        case SignupFailure::alreadyRegistered: return {QStringLiteral("onboardingSignupAlreadyRegisteredError"), {}};
        case SignupFailure::pendingSession: return {QStringLiteral("onboardingSignupPendingSessionError"), {}};
        // Leaves the switch to share the return below with the case of no recorded failure; only
        // that return carries a detail.
        case SignupFailure::network: break;
        }
    }
    return {QStringLiteral("onboardingSignupNetworkError"), state.networkDetail.value_or(QString())};
}

} // namespace tav
