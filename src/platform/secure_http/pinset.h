#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

// The pins of one host: Base64 of the SHA-256 of a DER SubjectPublicKeyInfo.
// A pin beginning "NEEDS-OPS:" is a placeholder that pins nothing.
struct HostPins {
    QStringList current;
    QStringList backup;

    QStringList all() const { return current + backup; }
    static bool isPlaceholder(const QString& pin) { return pin.startsWith(QLatin1String("NEEDS-OPS:")); }
    // True when every pin is a placeholder (also when there is none).
    bool isPlaceholderOnly() const;
};

// The certificate pins of the service hosts: exact host rows, and suffix rows
// for the "stage-" hosts under a domain.
class Pinset {
public:
    Pinset() = default;
    Pinset(QHash<QString, HostPins> hosts, QList<QPair<QString, HostPins>> suffixHosts);

    // The deployment's table for a service domain: the five service hosts and
    // the "stage-" hosts under it, every pin a placeholder until operations
    // fill in the real ones, so no host is pinned.
    static Pinset forDomain(const QString& domain);

    // The pins of a host (case ignored), or nothing when the host is unpinned
    // or its row holds placeholders only.
    std::optional<HostPins> pinsFor(const QString& host) const;
    // True when the host is unpinned or the leaf's key hash is one of its pins.
    bool matches(const QString& host, const QSslCertificate& leaf) const;

    static std::optional<QString> leafSpkiSha256(const QSslCertificate& leaf);

    // True when at least one host has a pin that is not a placeholder.
    bool pinsAnyHost() const;

private:
    QHash<QString, HostPins> m_hosts;
    QList<QPair<QString, HostPins>> m_suffixHosts;
};

} // namespace tav
