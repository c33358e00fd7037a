#pragma once

#include "features/onboarding/onboarding_controller.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <optional>

namespace tav {

class AppLocalizations;

// How many word positions the word check asks for.
inline constexpr int kAskedWordCount = 3;

// The word positions the word check asks for: `count` positions shuffled by
// the given (ordinary, seedable) generator, the first three taken (all of
// them when there are fewer) and sorted ascending. 0-based.
QList<int> pickPositions(int count, QRandomGenerator& random);

// Whether an address has the form local@domain.tld once trimmed: no "@" and
// no white space in either part, and a dot in the domain with something on
// each side of its last one.
bool isValidEmail(const QString& typed);

// The value of an e-mail code: exactly six ASCII digits once trimmed; nothing
// for anything else. Leading zeros are kept in the text, not in the value.
std::optional<qint64> parseEmailCode(const QString& typed);

// A text the wizard shows: a message key and, for a failure that reached no
// service, the detail that follows it on a line of its own in parentheses.
struct WizardMessage {
    QString key;
    QString detail;

    QString render(const AppLocalizations& messages) const;
    friend bool operator==(const WizardMessage&, const WizardMessage&) = default;
};

// Why the last sign-up request, code check or new code failed, as the wizard
// shows it: the failure's own text, or the network text (with the detail
// when the state holds one) for a network failure or none recorded.
WizardMessage signupFailureMessage(const OnboardingState& state);

} // namespace tav
