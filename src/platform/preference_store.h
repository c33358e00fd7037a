#pragma once

#include "core/tav_exception.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <QFuture>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace tav {

// A write to the preference file failed; the value stays in memory.
using PreferenceWriteException = NamedException<"PreferenceWriteException">;

// The preference file could not be read at all (it exists but cannot be opened).
using PreferenceOpenException = NamedException<"PreferenceOpenException">;

// One per-user file of typed values: strings, booleans, 64-bit integers and
// string lists. Loaded once, read from memory; every write replaces the file
// atomically through one serialised queue, so writes land in the order they were
// made and a failed or interrupted write never leaves a truncated or mixed file.
// Writes waiting in the queue are joined: each holds the whole state, so only
// the newest waiting snapshot is written, and every caller waiting on it
// completes with that write's outcome.
// The file is readable and writable by its owner only (0600) and the folders
// the store creates for it are the owner's only (0700), whatever the umask.
//
// File form: {"format": 1, "values": {"<key>": {"<type>": <value>}}} where type
// is "string", "bool", "int" (a decimal text, so all 64 bits survive) or
// "strings". Entries of another type are kept and written back unchanged. A
// file of a larger "format" comes from a newer version: the store reads what
// it can of it, never writes it, and every write fails.
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    using Value = std::variant<QString, bool, std::int64_t, QStringList>;

    // Reads the file on a worker thread, first removing the temporary files
    // ("<name>.XXXXXX") that writes killed before their rename left beside it,
    // and taking group's and others' access away from an existing file and
    // from the folder holding it (a mode that cannot be changed is logged).
    // A missing file gives an empty store; a file that is not a valid
    // preference document is renamed aside ("<name>.corrupt-<UTC time>") and
    // the store starts empty; a file of a newer format is left byte for byte
    // and the store is read-only, with one "[prefs]" line on standard error.
    static QCoro::Task<std::unique_ptr<PreferenceStore>> open(QString path);
    // A store whose content is given, for tests and tools; writes go to path.
    static std::unique_ptr<PreferenceStore> fromValues(QString path, QHash<QString, Value> values);
    // A store over the bytes of a preference file, as open() reads them (no
    // file is touched; writes go to path): read-only, with the "[prefs]" line,
    // when the document is of a newer format; null when the bytes are not a
    // preference document.
    static std::unique_ptr<PreferenceStore> fromDocument(QString path, const QByteArray& bytes);

    ~PreferenceStore() override;

    const QString& path() const { return m_path; }
    // True when the file is of a newer format: every write then throws
    // PreferenceWriteException and the file is left as it is.
    bool isReadOnly() const { return m_readOnly; }
    bool contains(const QString& key) const { return m_values.contains(key); }
    QStringList keys() const;

    // A value of another type under the key reads as absent.
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<std::int64_t> getInt(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    // Each setter changes memory at once, then completes when the file holds the
    // change; it throws PreferenceWriteException when the file cannot be written.
    QCoro::Task<void> setString(const QString& key, const QString& value);
    QCoro::Task<void> setBool(const QString& key, bool value);
    QCoro::Task<void> setInt(const QString& key, std::int64_t value);
    QCoro::Task<void> setStringList(const QString& key, const QStringList& value);
    QCoro::Task<void> remove(const QString& key);
    // Changes every key in memory at once, then emits changed() for each, in
    // order; one write carries them all, so the file holds either every old
    // value or every new one. Throws PreferenceWriteException as the setters do.
    QCoro::Task<void> setValues(QList<std::pair<QString, Value>> values);
    // The same, also removing the keys of removed (after the values are set)
    // in that one write; changed() is emitted for each removed key that was
    // present, after those of the values.
    QCoro::Task<void> setValues(QList<std::pair<QString, Value>> values, QStringList removed);

    // Completes once every write queued so far has landed.
    QCoro::Task<void> flush();

    // How many times the file was written by this store.
    int fileWrites() const { return m_fileWrites.load(); }
    // Runs work on the writer thread after what is queued so far; writes
    // queued meanwhile wait for it (tests hold the writer with it).
    QFuture<void> runOnWriter(std::function<void()> work);

    // The document the next write stores: the values in the file form above.
    QByteArray serialise() const;

Q_SIGNALS:
    void changed(const QString& key);

private:
    using Entry = std::variant<QString, bool, std::int64_t, QStringList, QJsonValue /* unknown type, kept */>;
    explicit PreferenceStore(QString path);

    QCoro::Task<void> put(const QString& key, Entry entry);
    QCoro::Task<void> persist();
    struct QueuedWrite;
    static QHash<QString, Entry> parse(const QByteArray& bytes, bool* ok);
    static QByteArray serialise(const QHash<QString, Entry>& values);

    QString m_path;
    QHash<QString, Entry> m_values;
    bool m_readOnly = false;
    QThreadPool m_writer; // one thread: writes run strictly in order
    // The write queued and not started yet: a later change replaces its
    // snapshot, since each snapshot holds the whole state.
    std::shared_ptr<QueuedWrite> m_waiting;
    std::atomic<int> m_fileWrites{0};
};

} // namespace tav
