#pragma once

#include "asset_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace tav::services {

// One prepared statement, finalised on every path.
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
        sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& blob(int index, const std::string& value)
    {
        sqlite3_bind_blob(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& integer(int index, std::int64_t value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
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
    std::int64_t columnInt(int index) const { return sqlite3_column_int64(m_stmt, index); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace tav::services
