#pragma once
// The journal's access to SQLite, shared by the files that keep its tables.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace korvex3d::journal_sql {

// The journal's own statements, prepared once for the connection's life: preparing one costs
// more than running it, and a receipt runs a dozen of them.
class StatementCache {
public:
    StatementCache() = default;
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    sqlite3_stmt* prepared(sqlite3* db, const std::string& sql)
    {
        if (const auto kept = prepared_.find(sql); kept != prepared_.end())
            return kept->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("journal: ") + sqlite3_errmsg(db));
        prepared_.emplace(sql, statement);
        return statement;
    }
    // Before the connection closes: it does not close while statements are left.
    void clear()
    {
        for (auto& [sql, statement] : prepared_)
            sqlite3_finalize(statement);
        prepared_.clear();
    }

private:
    std::unordered_map<std::string, sqlite3_stmt*> prepared_;
};

// One run of a prepared statement. A failing statement throws: the journal is the service's
// memory, and a change it could not keep must not go unnoticed.
class Statement {
public:
    // Prepared for this run alone and finalised after it: the checks made once at opening
    // (a pragma does part of its work when prepared, so it is never kept).
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            fail();
    }
    // A kept statement, reset and unbound after this run.
    Statement(sqlite3* db, StatementCache& cache, const std::string& sql)
        : db_(db), statement_(cache.prepared(db, sql)), kept_(true)
    {
    }
    ~Statement()
    {
        if (!kept_) {
            sqlite3_finalize(statement_);
            return;
        }
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text)
    {
        sqlite3_bind_text(statement_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::int64_t number)
    {
        sqlite3_bind_int64(statement_, index, number);
        return *this;
    }
    // True while there is a row to read.
    bool step()
    {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW)
            return true;
        if (code != SQLITE_DONE)
            fail();
        return false;
    }
    std::string text(int column) const
    {
        const auto* bytes = sqlite3_column_text(statement_, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes), std::size_t(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }
    std::int64_t number(int column) const { return sqlite3_column_int64(statement_, column); }
    bool null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    [[noreturn]] void fail() { throw std::runtime_error(std::string("journal: ") + sqlite3_errmsg(db_)); }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    bool kept_ = false;
};

// JSON kept in a TEXT column: null when the text is not JSON.
inline nlohmann::json storedJson(const std::string& text)
{
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    return value.is_discarded() ? nlohmann::json() : value;
}

inline std::string jsonText(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace korvex3d::journal_sql
