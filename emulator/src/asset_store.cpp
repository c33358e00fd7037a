#include "asset_store.h"
#include "sqlite_statement.h"

#include <sqlite3.h>

namespace tav::services {


AssetStore::AssetStore(const std::string& path)
{
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw StoreError("store: cannot open " + path + ": " + message);
    }
    exec("PRAGMA journal_mode=WAL");
    migrate();
    exec("CREATE TABLE IF NOT EXISTS uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL,"
         " asset_id TEXT NOT NULL, parent TEXT NOT NULL, descriptor TEXT NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS upload_parts (upload_id INTEGER NOT NULL, seq INTEGER NOT NULL,"
         " bytes BLOB NOT NULL, PRIMARY KEY (upload_id, seq))");
}

AssetStore::~AssetStore() { sqlite3_close(m_db); }

// Version 1 keys assets by (owner, id): an id says nothing about other owners'
// assets. A version 0 file (assets keyed by id alone) is copied over.
void AssetStore::migrate()
{
    constexpr const char* kAssets = "CREATE TABLE assets (owner TEXT NOT NULL, id TEXT NOT NULL, parent TEXT NOT NULL,"
                                    " descriptor TEXT NOT NULL, body BLOB NOT NULL, PRIMARY KEY (owner, id))";
    if (Statement version(m_db, "PRAGMA user_version"); version.step() && version.columnInt(0) >= 1)
        return;
    const bool hasOld = Statement(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'assets'").step();
    exec("BEGIN");
    try {
        if (hasOld) {
            exec("ALTER TABLE assets RENAME TO assets_v0");
            exec(kAssets);
            exec("INSERT INTO assets (owner, id, parent, descriptor, body)"
                 " SELECT owner, id, parent, descriptor, body FROM assets_v0 ORDER BY rowid");
            exec("DROP TABLE assets_v0");
        } else {
            exec(kAssets);
        }
        exec("PRAGMA user_version = 1");
        exec("COMMIT");
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
}

void AssetStore::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("store: " + message);
    }
}

std::vector<std::string> AssetStore::list(const std::string& owner, const std::string& parent)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT descriptor FROM assets WHERE owner = ?1 AND parent = ?2 ORDER BY rowid");
    s.text(1, owner).text(2, parent);
    std::vector<std::string> out;
    while (s.step())
        out.push_back(s.column(0));
    return out;
}

std::optional<std::string> AssetStore::body(const std::string& owner, const std::string& id)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT body FROM assets WHERE id = ?1 AND owner = ?2");
    s.text(1, id).text(2, owner);
    if (!s.step())
        return std::nullopt;
    return s.column(0);
}

bool AssetStore::remove(const std::string& owner, const std::string& id)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "DELETE FROM assets WHERE id = ?1 AND owner = ?2");
    s.text(1, id).text(2, owner);
    s.step();
    return sqlite3_changes(m_db) > 0;
}

bool AssetStore::exists(const std::string& owner, const std::string& id)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT 1 FROM assets WHERE id = ?1 AND owner = ?2");
    s.text(1, id).text(2, owner);
    return s.step();
}

std::int64_t AssetStore::startUpload(const std::string& owner, const std::string& assetId, const std::string& parent,
                                     const std::string& descriptor)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "INSERT INTO uploads (owner, asset_id, parent, descriptor) VALUES (?1, ?2, ?3, ?4)");
    s.text(1, owner).text(2, assetId).text(3, parent).text(4, descriptor);
    s.step();
    return sqlite3_last_insert_rowid(m_db);
}

bool AssetStore::appendPart(const std::string& owner, std::int64_t uploadId, const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    Statement check(m_db, "SELECT 1 FROM uploads WHERE id = ?1 AND owner = ?2");
    check.integer(1, uploadId).text(2, owner);
    if (!check.step())
        return false;
    Statement s(m_db, "INSERT INTO upload_parts (upload_id, seq, bytes) VALUES (?1,"
                      " (SELECT COALESCE(MAX(seq), -1) + 1 FROM upload_parts WHERE upload_id = ?1), ?2)");
    s.integer(1, uploadId).blob(2, bytes);
    s.step();
    return true;
}

AssetStore::Completion AssetStore::completeUpload(const std::string& owner, std::int64_t uploadId, std::string* assetId)
{
    std::lock_guard lock(m_mutex);
    Statement upload(m_db, "SELECT asset_id, parent, descriptor FROM uploads WHERE id = ?1 AND owner = ?2");
    upload.integer(1, uploadId).text(2, owner);
    if (!upload.step())
        return Completion::UnknownUpload;
    const std::string id = upload.column(0);
    const std::string parent = upload.column(1);
    const std::string descriptor = upload.column(2);

    Statement taken(m_db, "SELECT 1 FROM assets WHERE id = ?1 AND owner = ?2");
    taken.text(1, id).text(2, owner);
    if (taken.step())
        return Completion::AssetExists;

    std::string body;
    Statement parts(m_db, "SELECT bytes FROM upload_parts WHERE upload_id = ?1 ORDER BY seq");
    parts.integer(1, uploadId);
    while (parts.step())
        body += parts.column(0);

    exec("BEGIN");
    try {
        Statement insert(m_db, "INSERT INTO assets (id, owner, parent, descriptor, body) VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.text(1, id).text(2, owner).text(3, parent).text(4, descriptor).blob(5, body);
        insert.step();
        Statement dropParts(m_db, "DELETE FROM upload_parts WHERE upload_id = ?1");
        dropParts.integer(1, uploadId);
        dropParts.step();
        Statement dropUpload(m_db, "DELETE FROM uploads WHERE id = ?1");
        dropUpload.integer(1, uploadId);
        dropUpload.step();
        exec("COMMIT");
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
    *assetId = id;
    return Completion::Done;
}

bool AssetStore::hasUpload(const std::string& owner, std::int64_t uploadId)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT 1 FROM uploads WHERE id = ?1 AND owner = ?2");
    s.integer(1, uploadId).text(2, owner);
    return s.step();
}

std::int64_t AssetStore::usedBytes(const std::string& owner)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT (SELECT COALESCE(SUM(LENGTH(body)), 0) FROM assets WHERE owner = ?1)"
                      " + (SELECT COALESCE(SUM(LENGTH(p.bytes)), 0) FROM upload_parts p"
                      " JOIN uploads u ON u.id = p.upload_id WHERE u.owner = ?1)");
    s.text(1, owner);
    return s.step() ? s.columnInt(0) : 0;
}

} // namespace tav::services
