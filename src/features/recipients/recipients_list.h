#pragma once

#include "core/async_value.h"
#include "features/recipients/recipient.h"

#include <QList>
#include <QObject>

#include <cstdint>
#include <memory>

namespace tav {

class RecipientsRepository;

// The owner's recipients as the pages read them: list() of the current
// repository, run on the first read and again after invalidate() or a new
// repository; the value is kept in between. Without a repository (locked) it
// fails with VaultLockedException. When loads overlap, the value comes from
// the one started last among those that completed; an older result arriving
// later is dropped. A failed load keeps the last list readable.
class RecipientsList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The value; the first read starts the first load.
    const AsyncValue<QList<Recipient>>& read();
    const AsyncValue<QList<Recipient>>& value() const { return m_value; }
    // The type name of the exception the failed value came from
    // ("RecipientsRateLimitedException", ...); empty unless it failed.
    const QString& failureType() const { return m_failureType; }
    // Lists again; the last value stays readable meanwhile.
    void invalidate();
    // Follows another repository (none: locked); lists again at once when
    // the value has been read.
    void setRepository(std::shared_ptr<RecipientsRepository> repository);

Q_SIGNALS:
    void changed();

private:
    void load();
    void set(AsyncValue<QList<Recipient>> value, QString failureType = {});

    std::shared_ptr<RecipientsRepository> m_repository;
    AsyncValue<QList<Recipient>> m_value = AsyncValue<QList<Recipient>>::loading();
    QString m_failureType;
    bool m_read = false;
    std::uint64_t m_started = 0;  // loads started for this repository and before
    std::uint64_t m_accepted = 0; // the load the value came from
};

} // namespace tav
