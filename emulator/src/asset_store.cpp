/*
 * Keeps assets and unfinished uploads in one SQLite file, writing through m_db and reading through
 * m_readDb, each under its own mutex. An upload starts as a row in uploads; appendPart adds
 * numbered rows to upload_parts and keeps running totals on the upload's row. completeUpload joins
 * the parts into an asset's body and drops the upload in the same transaction. The totals must
 * stay in step with the parts, because quota checks and the size of the final body are taken from
 * them.
 */
#include "asset_store.h"
#include "sqlite_statement.h"

#include <sqlite3.h>

#include <ctime>

namespace tav::services {

AssetStore::AssetStore(const std::string& path)
{
    // Opened outside the try: when this throws there is no connection to close yet.
    m_db = openDatabase(path, "store");
    try {
        // WAL mode is recorded in the file itself, so the read connection opened below gets it
        // too.
        execute(m_db, "PRAGMA journal_mode=WAL");
        migrate();
        // Opened after migrate(), so it meets the finished schema. If this fails, the destructor
        // does not run for a half-built object, which is why the catch closes m_db.
        m_readDb = openDatabase(path, "store");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

AssetStore::~AssetStore()
{
    sqlite3_close(m_readDb);
    sqlite3_close(m_db);
}

// Version 1 keys assets by (owner, id): an id says nothing about other owners'
// assets; a version 0 file (assets keyed by id alone) is copied over. Version
// 2 keeps, with each open upload, when it started and its parts' count and
// bytes; uploads left open by an earlier version count as started now.
void AssetStore::migrate()
{
    constexpr const char* kAssets = "CREATE TABLE assets (owner TEXT NOT NULL, id TEXT NOT NULL, parent TEXT NOT NULL,"
                                    " descriptor TEXT NOT NULL, body BLOB NOT NULL, PRIMARY KEY (owner, id))";
    std::int64_t version = 0;
    // SQLite reports 0 for a file that never set user_version, so a new file and a version 0 file
    // look alike here.
    if (Statement read(m_db, "PRAGMA user_version"); read.step())
        version = read.columnInt(0);
    if (version >= 2)
        return;
    Transaction transaction(m_db);
    if (version < 1) {
        // Tells the two kinds of version 0 apart: with an assets table the rows are carried over,
        // without one the file is new.
        if (Statement(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'assets'").step()) {
            execute(m_db, "ALTER TABLE assets RENAME TO assets_v0");
            execute(m_db, kAssets);
            // Copying in rowid order gives the new rows the same relative order, which list()
            // sorts by.
            execute(m_db, "INSERT INTO assets (owner, id, parent, descriptor, body)"
                          " SELECT owner, id, parent, descriptor, body FROM assets_v0 ORDER BY rowid");
            execute(m_db, "DROP TABLE assets_v0");
        } else {
            execute(m_db, kAssets);
        }
    }
    // A table from an earlier version is left as it is; the copy of the uploads below counts its
    // rows.
    execute(m_db, "CREATE TABLE IF NOT EXISTS upload_parts (upload_id INTEGER NOT NULL, seq INTEGER NOT NULL,"
                  " bytes BLOB NOT NULL, PRIMARY KEY (upload_id, seq))");
    // Asked before the new uploads table is created, since afterwards the answer would be yes for
    // a new file as well.
    const bool hasUploads = Statement(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'uploads'").step();
    if (hasUploads)
        execute(m_db, "ALTER TABLE uploads RENAME TO uploads_v1");
    // AUTOINCREMENT keeps SQLite from reusing the id of a deleted upload, so an old id cannot come
    // to mean a newer upload.
    execute(m_db, "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL,"
                  " asset_id TEXT NOT NULL, parent TEXT NOT NULL, descriptor TEXT NOT NULL,"
                  " started_at INTEGER NOT NULL, parts INTEGER NOT NULL DEFAULT 0, bytes INTEGER NOT NULL DEFAULT 0)");
    if (hasUploads) {
        // The ids are copied unchanged because upload_parts refers to them. SUM over no rows is
        // NULL, so COALESCE gives an upload without parts 0 bytes.
        Statement copy(m_db, "INSERT INTO uploads (id, owner, asset_id, parent, descriptor, started_at, parts, bytes)"
                             " SELECT u.id, u.owner, u.asset_id, u.parent, u.descriptor, ?1,"
                             " (SELECT COUNT(*) FROM upload_parts p WHERE p.upload_id = u.id),"
                             " (SELECT COALESCE(SUM(LENGTH(p.bytes)), 0) FROM upload_parts p WHERE p.upload_id = u.id)"
                             " FROM uploads_v1 u ORDER BY u.id");
        copy.integer(1, static_cast<std::int64_t>(std::time(nullptr)));
        copy.step();
        execute(m_db, "DROP TABLE uploads_v1");
    }
    // The version is part of the transaction: the new number and the new tables are committed
    // together.
    execute(m_db, "PRAGMA user_version = 2");
    transaction.commit();
}

std::vector<std::string> AssetStore::list(const std::string& owner, const std::string& parent)
{
    std::lock_guard lock(m_readMutex);
    // A new row gets a rowid above the largest one present, so the list runs from the earliest
    // stored asset to the latest.
    Statement s(m_readDb, "SELECT descriptor FROM assets WHERE owner = ?1 AND parent = ?2 ORDER BY rowid");
    s.text(1, owner).text(2, parent);
    std::vector<std::string> out;
    while (s.step())
        out.push_back(s.column(0));
    return out;
}

std::optional<std::string> AssetStore::body(const std::string& owner, const std::string& id)
{
    std::lock_guard lock(m_readMutex);
    Statement s(m_readDb, "SELECT body FROM assets WHERE id = ?1 AND owner = ?2");
    s.text(1, id).text(2, owner);
    if (!s.step())
        return std::nullopt;
    return s.column(0);
}

bool AssetStore::remove(const std::string& owner, const std::string& id)
{
    std::lock_guard lock(m_writeMutex);
    Statement s(m_db, "DELETE FROM assets WHERE id = ?1 AND owner = ?2");
    s.text(1, id).text(2, owner);
    s.step();
    // The count belongs to the connection's last write, so it must be read while the write lock is
    // still held. The key allows one match at most.
    return sqlite3_changes(m_db) > 0;
}

bool AssetStore::exists(const std::string& owner, const std::string& id)
{
    std::lock_guard lock(m_readMutex);
    Statement s(m_readDb, "SELECT 1 FROM assets WHERE id = ?1 AND owner = ?2");
    s.text(1, id).text(2, owner);
    return s.step();
}

// Does not look whether the asset id is taken; completeUpload finds that out. The part and byte
// totals start at 0 through the column defaults.
std::int64_t AssetStore::startUpload(const std::string& owner, const std::string& assetId, const std::string& parent,
                                     const std::string& descriptor, std::int64_t now)
{
    std::lock_guard lock(m_writeMutex);
    Statement s(m_db, "INSERT INTO uploads (owner, asset_id, parent, descriptor, started_at) VALUES (?1, ?2, ?3, ?4, ?5)");
    s.text(1, owner).text(2, assetId).text(3, parent).text(4, descriptor).integer(5, now);
    s.step();
    // Equals the id column, which is an INTEGER PRIMARY KEY. Under the lock no other insert on
    // this connection can come in between.
    return sqlite3_last_insert_rowid(m_db);
}

// The caller passes the connection whose mutex it holds. Completing an upload moves its bytes from
// the second sum to the first, so the total does not change.
std::int64_t AssetStore::usedBytesOf(sqlite3* db, const std::string& owner)
{
    Statement s(db, "SELECT (SELECT COALESCE(SUM(LENGTH(body)), 0) FROM assets WHERE owner = ?1)"
                    " + (SELECT COALESCE(SUM(bytes), 0) FROM uploads WHERE owner = ?1)");
    s.text(1, owner);
    return s.step() ? s.columnInt(0) : 0;
}

AssetStore::Part AssetStore::appendPart(const std::string& owner, std::int64_t uploadId, const std::string& bytes,
                                        const UploadLimits& limits, std::int64_t quotaBytes)
{
    std::lock_guard lock(m_writeMutex);
    Transaction transaction(m_db);
    Statement upload(m_db, "SELECT parts, bytes FROM uploads WHERE id = ?1 AND owner = ?2");
    upload.integer(1, uploadId).text(2, owner);
    if (!upload.step())
        return Part::UnknownUpload;
    const auto size = static_cast<std::int64_t>(bytes.size());
    // Compares the parts already stored: with maxParts 4096, the part arriving at a count of 4095
    // is kept and the next is refused.
    if (upload.columnInt(0) >= limits.maxParts)
        return Part::TooManyParts;
    // Reaching the limit exactly is allowed: with 90 bytes stored and a limit of 100, a part of 10
    // fits and one of 11 does not.
    if (upload.columnInt(1) + size > limits.maxBytes)
        return Part::TooLarge;
    // The sum already includes this upload's earlier parts, so only the new part is added.
    if (usedBytesOf(m_db, owner) + size > quotaBytes)
        return Part::OverQuota;
    Statement insert(m_db, "INSERT INTO upload_parts (upload_id, seq, bytes) VALUES (?1, ?2, ?3)");
    // The count before this part serves as its number, so parts are numbered 0, 1, 2 without gaps.
    insert.integer(1, uploadId).integer(2, upload.columnInt(0)).blob(3, bytes);
    insert.step();
    Statement count(m_db, "UPDATE uploads SET parts = parts + 1, bytes = bytes + ?2 WHERE id = ?1");
    count.integer(1, uploadId).integer(2, size);
    count.step();
    transaction.commit();
    return Part::Stored;
}

namespace {

// Does not check the owner; the caller does that first, and holds the write lock and a transaction
// so both deletes take effect together.
void dropUpload(sqlite3* db, std::int64_t uploadId)
{
    Statement parts(db, "DELETE FROM upload_parts WHERE upload_id = ?1");
    parts.integer(1, uploadId);
    parts.step();
    Statement upload(db, "DELETE FROM uploads WHERE id = ?1");
    upload.integer(1, uploadId);
    upload.step();
}

} // namespace

bool AssetStore::abortUpload(const std::string& owner, std::int64_t uploadId)
{
    std::lock_guard lock(m_writeMutex);
    Transaction transaction(m_db);
    Statement upload(m_db, "SELECT 1 FROM uploads WHERE id = ?1 AND owner = ?2");
    upload.integer(1, uploadId).text(2, owner);
    if (!upload.step())
        return false;
    dropUpload(m_db, uploadId);
    transaction.commit();
    return true;
}

void AssetStore::dropUploadsStartedBy(std::int64_t time)
{
    std::lock_guard lock(m_writeMutex);
    Transaction transaction(m_db);
    // Parts go first, because the subquery finds them through the upload rows that the next
    // statement deletes.
    Statement parts(m_db, "DELETE FROM upload_parts WHERE upload_id IN (SELECT id FROM uploads WHERE started_at <= ?1)");
    parts.integer(1, time);
    parts.step();
    Statement uploads(m_db, "DELETE FROM uploads WHERE started_at <= ?1");
    uploads.integer(1, time);
    uploads.step();
    transaction.commit();
}

// Writes *assetId only on Done, so it must point to a string. AssetExists is returned before
// anything is changed, so the upload stays open and can be completed later or aborted.
AssetStore::Completion AssetStore::completeUpload(const std::string& owner, std::int64_t uploadId, std::string* assetId)
{
    std::lock_guard lock(m_writeMutex);
    Transaction transaction(m_db);
    // This statement stays on its row to the end: the insert and the final length check still read
    // its columns.
    Statement upload(m_db, "SELECT asset_id, parent, descriptor, bytes FROM uploads WHERE id = ?1 AND owner = ?2");
    upload.integer(1, uploadId).text(2, owner);
    if (!upload.step())
        return Completion::UnknownUpload;
    const std::string id = upload.column(0);
    Statement taken(m_db, "SELECT 1 FROM assets WHERE id = ?1 AND owner = ?2");
    taken.text(1, id).text(2, owner);
    if (taken.step())
        return Completion::AssetExists;

    // The body is laid out at its full length and filled part by part.
    Statement insert(m_db, "INSERT INTO assets (id, owner, parent, descriptor, body) VALUES (?1, ?2, ?3, ?4, zeroblob(?5))");
    insert.text(1, id).text(2, owner).text(3, upload.column(1)).text(4, upload.column(2)).integer(5, upload.columnInt(3));
    insert.step();
    const sqlite3_int64 row = sqlite3_last_insert_rowid(m_db);
    sqlite3_blob* body = nullptr;
    // The flag 1 opens the blob for writing. Such a handle cannot change a blob's size, hence the
    // zeroblob of full length above.
    if (sqlite3_blob_open(m_db, "main", "assets", "body", row, 1, &body) != SQLITE_OK) {
        sqlite3_blob_close(body);
        throw StoreError(std::string("store: ") + sqlite3_errmsg(m_db));
    }
    std::int64_t offset = 0;
    bool written = true;
    Statement parts(m_db, "SELECT bytes FROM upload_parts WHERE upload_id = ?1 ORDER BY seq");
    parts.integer(1, uploadId);
    while (written && parts.step()) {
        const std::int64_t size = parts.columnBytes(0);
        // Parts of 3, 0 and 5 bytes start at offsets 0, 3 and 3, and leave offset at 8; the empty
        // one needs no write.
        written = size == 0 || sqlite3_blob_write(body, parts.columnData(0), static_cast<int>(size), static_cast<int>(offset)) == SQLITE_OK;
        offset += size;
    }
    // The close stands first in the condition so that it also runs after a failed write. The
    // offset check catches parts that add up to less than the recorded total, which would leave
    // zeros at the end.
    if (sqlite3_blob_close(body) != SQLITE_OK || !written || offset != upload.columnInt(3))
        throw StoreError("store: the upload's parts do not fill its body");
    dropUpload(m_db, uploadId);
    transaction.commit();
    // The write-ahead log now holds the whole body: copied into the file and
    // cut back at once rather than left at that size. Should a reader hold
    // it, a later checkpoint does it, and cuts it to the journal size limit.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    *assetId = id;
    return Completion::Done;
}

// Sees committed state as of this call; the upload may be gone by the next one, so appendPart and
// completeUpload look it up again.
bool AssetStore::hasUpload(const std::string& owner, std::int64_t uploadId)
{
    std::lock_guard lock(m_readMutex);
    Statement s(m_readDb, "SELECT 1 FROM uploads WHERE id = ?1 AND owner = ?2");
    s.integer(1, uploadId).text(2, owner);
    return s.step();
}

std::int64_t AssetStore::usedBytes(const std::string& owner)
{
    std::lock_guard lock(m_readMutex);
    return usedBytesOf(m_readDb, owner);
}

} // namespace tav::services
