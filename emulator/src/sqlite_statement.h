#pragma once

#include "asset_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace tav::services {

// The most the write-ahead log keeps of its size once it is checkpointed: it
// grows with the largest transaction (a completed upload's body) and goes
// back to this.
inline constexpr std::int64_t kJournalSizeLimit = 16 * 1024 * 1024;

// Opens a SQLite file (or ":memory:"), with a wait for a lock held by another
// connection in place of an immediate "database is locked". The file is
// readable by its owner only, and so are its write-ahead log and shared
// memory (SQLite gives them the file's mode): narrowed here, should an
// earlier run have made it wider. The log is cut back to the limit above
// whenever a checkpoint empties it.
inline sqlite3* openDatabase(const std::string& path, const char* what)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError(std::string(what) + ": cannot open " + path + ": " + message);
    }
    if (path != ":memory:") {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::string file = path + suffix;
            if (::chmod(file.c_str(), 0600) != 0 && errno != ENOENT) {
                sqlite3_close(db);
                throw StoreError(std::string(what) + ": cannot make " + file + " private");
            }
        }
    }
    sqlite3_busy_timeout(db, 60'000);
    const std::string limit = "PRAGMA journal_size_limit = " + std::to_string(kJournalSizeLimit);
    sqlite3_exec(db, limit.c_str(), nullptr, nullptr, nullptr);
    return db;
}

// Runs SQL without values.
inline void execute(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("store: " + message);
    }
}

// One prepared statement, finalised on every path. A value that cannot be
// bound (too long for SQLite, out of memory) throws, as a failed step does.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw StoreError(std::string("store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& text(int index, const std::string& value)
    {
        return bound(sqlite3_bind_text64(m_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    Statement& blob(int index, const std::string& value)
    {
        return bound(sqlite3_bind_blob64(m_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT));
    }
    Statement& integer(int index, std::int64_t value) { return bound(sqlite3_bind_int64(m_stmt, index, value)); }
    // True while a row is available.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw StoreError(std::string("store: ") + sqlite3_errmsg(m_db));
        return false;
    }
    std::string column(int index) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(m_stmt, index))) : std::string();
    }
    const void* columnData(int index) const { return sqlite3_column_blob(m_stmt, index); }
    std::int64_t columnBytes(int index) const { return sqlite3_column_bytes(m_stmt, index); }
    std::int64_t columnInt(int index) const { return sqlite3_column_int64(m_stmt, index); }
    bool columnIsNull(int index) const { return sqlite3_column_type(m_stmt, index) == SQLITE_NULL; }

private:
    Statement& bound(int rc)
    {
        if (rc != SQLITE_OK)
            throw StoreError(std::string("store: cannot bind a value: ") + sqlite3_errstr(rc));
        return *this;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    Transaction(sqlite3* db, const char* begin = "BEGIN IMMEDIATE") : m_db(db) { execute(db, begin); }
    ~Transaction()
    {
        if (!m_done)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Ends the reads of the connection's statements first: a statement that
    // has given a row and not run to its end keeps the connection in a read
    // transaction past the commit, and a connection in one cannot checkpoint,
    // so the write-ahead log would grow with every commit and never be copied
    // back. Read a statement's columns before the commit, never after.
    void commit()
    {
        for (sqlite3_stmt* statement = sqlite3_next_stmt(m_db, nullptr); statement;
             statement = sqlite3_next_stmt(m_db, statement))
            if (sqlite3_stmt_busy(statement))
                sqlite3_reset(statement);
        execute(m_db, "COMMIT");
        m_done = true;
    }

private:
    sqlite3* m_db;
    bool m_done = false;
};

} // namespace tav::services
