#pragma once

#include "core/tav_exception.h"
#include "prefs/sealed_value.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace tav {

// A sealer for tools and tests that run without the native core: HMAC-SHA256
// as a keystream and a tag under a key of its own. Enough that a sealed value
// holds none of its text and opens only with its key and associated data;
// never used by the application. Seals and opens at once, without waiting.
class MemorySealer final : public ValueSealer {
public:
    explicit MemorySealer(QByteArray key = QByteArrayLiteral("memory-sealer-key"), QString kind = QStringLiteral("device"))
        : m_key(std::move(key)), m_kind(std::move(kind))
    {
    }

    QString kind() const override { return m_kind; }
    // Counts the seals and opens, for tests.
    int seals = 0;
    int opens = 0;

    QCoro::Task<QByteArray> seal(QByteArray aad, QByteArray plaintext) override
    {
        ++seals;
        QByteArray nonce(16, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(nonce.data()), 4);
        const QByteArray body = stream(nonce, plaintext);
        co_return nonce + body + tag(aad, nonce, body);
    }
    QCoro::Task<QByteArray> open(QByteArray aad, QByteArray sealed) override
    {
        ++opens;
        if (sealed.size() < 32)
            throw FormatException(QStringLiteral("sealed bytes too short"));
        const QByteArray nonce = sealed.left(16);
        const QByteArray body = sealed.mid(16, sealed.size() - 32);
        if (tag(aad, nonce, body) != sealed.right(16))
            throw FormatException(QStringLiteral("sealed bytes do not open"));
        co_return stream(nonce, body);
    }

private:
    QByteArray mac(const QByteArray& message) const
    {
        return QMessageAuthenticationCode::hash(message, m_key, QCryptographicHash::Sha256);
    }
    QByteArray stream(const QByteArray& nonce, QByteArray text) const
    {
        for (qsizetype at = 0; at < text.size(); at += 32) {
            const QByteArray block = mac("stream" + nonce + QByteArray::number(at));
            for (qsizetype i = 0; i < 32 && at + i < text.size(); ++i)
                text[at + i] = char(text[at + i] ^ block[i]);
        }
        return text;
    }
    QByteArray tag(const QByteArray& aad, const QByteArray& nonce, const QByteArray& body) const
    {
        return mac("tag" + QByteArray::number(aad.size()) + ':' + aad + nonce + body).left(16);
    }

    QByteArray m_key;
    QString m_kind;
};

} // namespace tav
