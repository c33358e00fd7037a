#include "platform/preference_store.h"

#include "platform/private_files.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent>

#include <cerrno>

namespace tav {

namespace {

constexpr int kFormat = 1;

struct ReadResult {
    bool exists = false;
    QByteArray bytes;
    QString error;
};

// QSaveFile writes into "<name>.XXXXXX" (six letters or digits) beside the
// target and renames it over the target when done; a write killed before the
// rename leaves that file behind. Nothing else of ours is named so.
void removeLeftoverTemporaryFiles(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return;
    const QString prefix = target.fileName() + u'.';
    static const QRegularExpression placeholder(QStringLiteral("^[A-Za-z0-9]{6}$"));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!name.startsWith(prefix) || !placeholder.match(QStringView(name).mid(prefix.size())).hasMatch())
            continue;
        if (QFile::remove(folder.filePath(name)))
            qWarning().noquote() << "[prefs] removed" << name << "left by an interrupted write";
        else
            qWarning().noquote() << "[prefs] cannot remove" << name << "left by an interrupted write";
    }
}

// Takes group's and others' access away from a file or folder an earlier
// build, another program or the system's defaults left open to them. A mode
// that cannot be changed is logged, once for each path.
void narrow(const QString& path)
{
    if (keepPrivate(path))
        return;
    const QString why = qt_error_string(errno);
    static QMutex lock;
    static QSet<QString> logged;
    const QMutexLocker locked(&lock);
    if (!logged.contains(path)) {
        logged.insert(path);
        qWarning().noquote() << "[prefs] cannot make" << path << "private to its owner:" << why;
    }
}

ReadResult readFile(const QString& path)
{
    removeLeftoverTemporaryFiles(path);
    // The folder first, also when the file is still to be made: a file
    // created later in a folder others can list would be listed by them.
    narrow(QFileInfo(path).absolutePath());
    ReadResult r;
    QFile f(path);
    if (!f.exists())
        return r;
    r.exists = true;
    // Made private before anything is read from it.
    narrow(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    r.bytes = f.readAll();
    return r;
}

// The "format" a document declares, when it is a JSON object that declares
// one as a number.
std::optional<double> declaredFormat(const QByteArray& bytes)
{
    const QJsonValue format = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("format"));
    return format.isDouble() ? std::optional(format.toDouble()) : std::nullopt;
}

QJsonValue toJson(const auto& entry)
{
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                return QJsonObject{{QStringLiteral("string"), v}};
            else if constexpr (std::is_same_v<T, bool>)
                return QJsonObject{{QStringLiteral("bool"), v}};
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QJsonObject{{QStringLiteral("int"), QString::number(v)}};
            else if constexpr (std::is_same_v<T, QStringList>)
                return QJsonObject{{QStringLiteral("strings"), QJsonArray::fromStringList(v)}};
            else
                return v;
        },
        entry);
}

} // namespace

PreferenceStore::PreferenceStore(QString path) : m_path(std::move(path))
{
    m_writer.setMaxThreadCount(1);
    m_writer.setExpiryTimeout(-1);
}

PreferenceStore::~PreferenceStore()
{
    // Nothing queued is dropped: wait for the writer to finish.
    m_writer.waitForDone();
}

QHash<QString, PreferenceStore::Entry> PreferenceStore::parse(const QByteArray& bytes, bool* ok)
{
    QHash<QString, Entry> out;
    *ok = false;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return out;
    const QJsonValue values = doc.object().value(QStringLiteral("values"));
    if (!values.isObject())
        return out;
    const QJsonObject obj = values.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QJsonObject typed = it.value().toObject();
        if (typed.size() == 1) {
            const QString type = typed.begin().key();
            const QJsonValue v = typed.begin().value();
            if (type == u"string" && v.isString()) {
                out.insert(it.key(), v.toString());
                continue;
            }
            if (type == u"bool" && v.isBool()) {
                out.insert(it.key(), v.toBool());
                continue;
            }
            if (type == u"int" && v.isString()) {
                bool numOk = false;
                const qlonglong n = v.toString().toLongLong(&numOk);
                if (numOk) {
                    out.insert(it.key(), std::int64_t(n));
                    continue;
                }
            }
            if (type == u"strings" && v.isArray()) {
                QStringList list;
                bool allText = true;
                for (const QJsonValue& item : v.toArray()) {
                    allText = allText && item.isString();
                    list.append(item.toString());
                }
                if (allText) {
                    out.insert(it.key(), list);
                    continue;
                }
            }
        }
        // Unknown or damaged entry: keep it as it stands, so writing back loses nothing.
        out.insert(it.key(), it.value());
    }
    *ok = true;
    return out;
}

QCoro::Task<std::unique_ptr<PreferenceStore>> PreferenceStore::open(QString path)
{
    const ReadResult read = co_await QtConcurrent::run(readFile, path);
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(path));
    if (!read.exists)
        co_return store;
    if (!read.error.isEmpty())
        throw PreferenceOpenException(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + read.error);
    if (auto parsed = fromDocument(path, read.bytes))
        co_return parsed;
    const QString aside = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzz"));
    if (QFile::rename(path, aside))
        qWarning().noquote() << "[prefs] preference file was not readable; kept aside as" << aside << "and starting empty";
    else
        throw PreferenceOpenException(QStringLiteral("preference file is damaged and cannot be moved aside: ") + path);
    co_return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::fromDocument(QString path, const QByteArray& bytes)
{
    bool ok = false;
    auto values = parse(bytes, &ok);
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(path)));
    if (const auto format = declaredFormat(bytes); format && *format > kFormat) {
        // A newer version wrote it: take what reads as ours, and never write it
        // in this version's format, which would drop what the newer one added.
        if (ok)
            store->m_values = std::move(values);
        store->m_readOnly = true;
        qWarning().noquote() << QStringLiteral("[prefs] preference file %1 has format %2, newer than this version's %3;"
                                               " using it read-only and leaving it unchanged")
                                    .arg(store->m_path, QString::number(*format), QString::number(kFormat));
        return store;
    }
    if (!ok)
        return nullptr;
    store->m_values = std::move(values);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::fromValues(QString path, QHash<QString, Value> values)
{
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(path)));
    for (auto it = values.begin(); it != values.end(); ++it)
        store->m_values.insert(it.key(), std::visit([](auto v) -> Entry { return v; }, it.value()));
    return store;
}

QStringList PreferenceStore::keys() const
{
    QStringList k = m_values.keys();
    k.sort();
    return k;
}

namespace {
template <typename T, typename Map>
std::optional<T> typedGet(const Map& values, const QString& key)
{
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    if (const T* v = std::get_if<T>(&it.value()))
        return *v;
    return std::nullopt;
}
} // namespace

std::optional<QString> PreferenceStore::getString(const QString& key) const { return typedGet<QString>(m_values, key); }
std::optional<bool> PreferenceStore::getBool(const QString& key) const { return typedGet<bool>(m_values, key); }
std::optional<std::int64_t> PreferenceStore::getInt(const QString& key) const { return typedGet<std::int64_t>(m_values, key); }
std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const { return typedGet<QStringList>(m_values, key); }

QCoro::Task<void> PreferenceStore::setString(const QString& key, const QString& value) { return put(key, value); }
QCoro::Task<void> PreferenceStore::setBool(const QString& key, bool value) { return put(key, value); }
QCoro::Task<void> PreferenceStore::setInt(const QString& key, std::int64_t value) { return put(key, value); }
QCoro::Task<void> PreferenceStore::setStringList(const QString& key, const QStringList& value) { return put(key, value); }

QCoro::Task<void> PreferenceStore::put(const QString& key, Entry entry)
{
    m_values.insert(key, std::move(entry));
    Q_EMIT changed(key);
    co_await persist();
}

QCoro::Task<void> PreferenceStore::setValues(QList<std::pair<QString, Value>> values)
{
    return setValues(std::move(values), {});
}

QCoro::Task<void> PreferenceStore::setValues(QList<std::pair<QString, Value>> values, QStringList removed)
{
    for (const auto& [key, value] : values)
        m_values.insert(key, std::visit([](const auto& v) -> Entry { return v; }, value));
    QStringList gone;
    for (const QString& key : removed)
        if (m_values.remove(key) > 0)
            gone.append(key);
    for (const auto& entry : values)
        Q_EMIT changed(entry.first);
    for (const QString& key : gone)
        Q_EMIT changed(key);
    co_await persist();
}

QCoro::Task<void> PreferenceStore::remove(const QString& key)
{
    if (m_values.remove(key) > 0)
        Q_EMIT changed(key);
    co_await persist();
}

QByteArray PreferenceStore::serialise() const { return serialise(m_values); }

QByteArray PreferenceStore::serialise(const QHash<QString, Entry>& entries)
{
    QJsonObject values;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        values.insert(it.key(), toJson(it.value()));
    QJsonObject root{{QStringLiteral("format"), kFormat}, {QStringLiteral("values"), values}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

struct PreferenceStore::QueuedWrite {
    QMutex mutex;
    bool started = false;
    // The values are implicitly shared: the copy costs nothing here, and the
    // writer turns it into the file's text off the caller's thread.
    QHash<QString, Entry> snapshot;
    QFuture<QString> done;
};

QCoro::Task<void> PreferenceStore::persist()
{
    if (m_readOnly)
        throw PreferenceWriteException(QStringLiteral("not writing ") + m_path
                                       + QStringLiteral(": a newer version wrote it in a format this one does not know"));
    // The snapshot is taken now, on the caller's thread, so the queue writes the
    // states in the order they were made. One still waiting for the writer
    // takes this newer snapshot instead, and its callers this write's outcome.
    QHash<QString, Entry> snapshot = m_values;
    QFuture<QString> done;
    bool joined = false;
    if (const std::shared_ptr<QueuedWrite> waiting = m_waiting) {
        QMutexLocker lock(&waiting->mutex);
        if (!waiting->started) {
            waiting->snapshot = std::move(snapshot);
            done = waiting->done;
            joined = true;
        }
    }
    if (!joined) {
        auto write = std::make_shared<QueuedWrite>();
        write->snapshot = std::move(snapshot);
        std::atomic<int>* counter = &m_fileWrites;
        const auto run = [write, counter, path = m_path] {
            QHash<QString, Entry> values;
            {
                QMutexLocker lock(&write->mutex);
                write->started = true;
                values = std::move(write->snapshot);
            }
            ++*counter;
            // Also for a store that was not opened from the file (made from
            // values or bytes): its folder is private before the file goes in.
            narrow(QFileInfo(path).absolutePath());
            return writePrivateFileAndFolder(path, serialise(values));
        };
        write->done = QtConcurrent::run(&m_writer, run);
        done = write->done;
        m_waiting = std::move(write);
    }
    const QString error = co_await done;
    if (!error.isEmpty())
        throw PreferenceWriteException(QStringLiteral("cannot write ") + m_path + QStringLiteral(": ") + error);
}

QCoro::Task<void> PreferenceStore::flush()
{
    co_await QtConcurrent::run(&m_writer, [] {});
}

QFuture<void> PreferenceStore::runOnWriter(std::function<void()> work)
{
    return QtConcurrent::run(&m_writer, std::move(work));
}

} // namespace tav
