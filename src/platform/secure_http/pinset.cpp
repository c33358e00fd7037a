/*
 * Decides whether a server's leaf certificate is acceptable for a host by comparing its key hash
 * with the pins configured for that host. Lookup tries an exact row first, then the suffix rows; a
 * row holding only placeholders counts as unpinned, and an unpinned host accepts any certificate.
 */
#include "platform/secure_http/pinset.h"

#include "platform/secure_http/der.h"

#include <algorithm>

namespace tav {

bool HostPins::isPlaceholderOnly() const
{
    const QStringList pins = all();
    return std::all_of(pins.begin(), pins.end(), &HostPins::isPlaceholder);
}

Pinset::Pinset(QHash<QString, HostPins> hosts, QList<QPair<QString, HostPins>> suffixHosts)
    : m_suffixHosts(std::move(suffixHosts))
{
    // Lower-cased keys let pinsFor find a row with one hash lookup whatever the host's case.
    for (auto it = hosts.begin(); it != hosts.end(); ++it)
        m_hosts.insert(it.key().toLower(), it.value());
}

Pinset Pinset::forDomain(const QString& domain)
{
    const auto placeholders = [](const QString& host) {
        const QString prefix = QStringLiteral("NEEDS-OPS:") + host;
        return HostPins{{prefix + QStringLiteral(":current")}, {prefix + QStringLiteral(":backup")}};
    };
    QHash<QString, HostPins> hosts;
    for (const char* service : {"auth", "assets", "lawyer", "inheritor", "notifications"}) {
        const QString host = QLatin1String(service) + u'.' + domain;
        hosts.insert(host, placeholders(host));
    }
    // The leading dot keeps the match on a label boundary: for example.com, "stage-1.example.com"
    // matches but "stage-1example.com" does not.
    return Pinset(std::move(hosts), {{u'.' + domain, placeholders(QStringLiteral("stage-*.") + domain)}});
}

std::optional<HostPins> Pinset::pinsFor(const QString& host) const
{
    const QString name = host.toLower();
    if (const auto it = m_hosts.constFind(name); it != m_hosts.constEnd()) {
        // An exact row of placeholders ends the lookup here, without trying the suffix rows.
        if (it->isPlaceholderOnly())
            return std::nullopt;
        return *it;
    }
    if (!name.startsWith(QLatin1String("stage-")))
        return std::nullopt;
    for (const auto& [suffix, pins] : m_suffixHosts) {
        // The first matching suffix decides, so list order matters when suffixes overlap.
        if (name.endsWith(suffix.toLower())) {
            if (pins.isPlaceholderOnly())
                return std::nullopt;
            return pins;
        }
    }
    return std::nullopt;
}

bool Pinset::matches(const QString& host, const QSslCertificate& leaf) const
{
    const auto pins = pinsFor(host);
    if (!pins)
        return true;
    const auto pin = leafSpkiSha256(leaf);
    // A null certificate yields no hash, so a pinned host rejects it.
    return pin && pins->all().contains(*pin);
}

std::optional<QString> Pinset::leafSpkiSha256(const QSslCertificate& leaf)
{
    if (leaf.isNull())
        return std::nullopt;
    return der::spkiSha256FromDer(leaf.toDer());
}

bool Pinset::pinsAnyHost() const
{
    for (const HostPins& pins : m_hosts)
        if (!pins.isPlaceholderOnly())
            return true;
    for (const auto& [suffix, pins] : m_suffixHosts)
        if (!pins.isPlaceholderOnly())
            return true;
    return false;
}

} // namespace tav
