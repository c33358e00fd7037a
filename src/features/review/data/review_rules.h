#pragma once

#include "surface/demo_surface.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace tav {

class AppLocalizations;

// The rules every screen of professional review shares, as plain functions:
// the review token and the invitation id made from it, which vault entries a
// scope admits, which field keys never reach a reviewer, an invitation's
// effective status and the scope categories' labels.

// count bytes of a random source.
using ReviewRandomBytes = std::function<QByteArray(int count)>;

// A new review token: 32 bytes of the system's secure random source, each as
// two lower-case hexadecimal digits in the order drawn (64 characters). It is
// the reviewer's only credential.
QString generateReviewToken();
// The same from another source of bytes (tests).
QString generateReviewToken(const ReviewRandomBytes& random);

// "inv_" and the token's first 12 characters.
QString reviewInvitationId(const QString& token);

// The seven scope categories in their canonical order.
const QStringList& reviewScopeKeys();

// Whether any category of scope admits an entry of sectionId whose fields are
// fields (an object; any other value reads as having no fields). A key outside
// the seven admits nothing; an empty scope admits nothing.
bool entryMatchesReviewScope(const QString& sectionId, const OrderedJson& fields, const QStringList& scope);

// Whether a field key is withheld from a reviewer (passwords, PINs, recovery
// and seed phrases, private keys, secrets, keys starting with "_").
bool isSecretReviewField(const QString& key);
// fields (an object) without its secret keys, in the same order; values pass
// untouched. Anything but an object gives an empty object.
OrderedJson stripReviewSecrets(const OrderedJson& fields);

// The instant in milliseconds of an ISO-8601 expiry; none when it is empty or
// does not read.
std::optional<std::int64_t> reviewExpiryMs(const QString& expiresAt);

// The status to act on: a stored "revoked" or "expired" as it is; otherwise
// "expired" once the ISO-8601 expiry lies before nowMs, and the stored status
// while it does not or when the expiry is empty or does not read.
QString effectiveReviewStatus(const QString& status, const QString& expiresAt, std::int64_t nowMs);
// Whether an effective status counts as active ("pending" or "accepted").
bool isActiveReviewStatus(const QString& effectiveStatus);

// The category's label (dialog, hub), its hint (dialog) and its short label
// (portal) in the language of messages; a key outside the seven as it is.
QString reviewScopeLabel(const AppLocalizations& messages, const QString& key);
QString reviewScopeHint(const AppLocalizations& messages, const QString& key);
QString reviewPortalScopeLabel(const AppLocalizations& messages, const QString& key);

} // namespace tav
