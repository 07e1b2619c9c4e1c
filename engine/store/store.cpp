#include "engine/store/store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// How long a set waits for another process that holds the file (a second copy of the game).
constexpr int kBusyTimeoutMs = 1000;

// Bound as parameters, never pasted into SQL; an empty view binds "" rather than NULL.
void bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "",
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

bool is_busy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// "progress.db.broken-20240131-235959", with "-2", "-3" ... when that name is taken.
fs::path aside_name(const fs::path& file, std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = file.string() + ".broken-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// The journals go with the broken file: they may hold its last commits, which a fresh file
// in its place would make SQLite drop.
void move_journals_aside(const fs::path& file, const fs::path& aside) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ec;
        fs::rename(file.string() + suffix, aside.string() + suffix, ec);
    }
}

std::unique_ptr<Store>& current_slot() {
    static std::unique_ptr<Store> store;
    return store;
}

}  // namespace

std::unique_ptr<Store> Store::open(const fs::path& directory, const WallClock& now) {
    std::unique_ptr<Store> store(new Store());
    const fs::path file = directory / kFileName;
    std::string error;
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        error = "cannot create the data directory " + directory.string() + ": " + ec.message();
    } else {
        const Connect result = store->connect(file, error);
        if (result == Connect::Ok) return store;
        if (result == Connect::Broken) {
            const fs::path aside = aside_name(file, now());
            fs::rename(file, aside, ec);
            if (!ec) {
                move_journals_aside(file, aside);
                log::error("saved progress " + file.string() + " is unusable (" + error +
                           "): moved it to " + aside.string() + " and started a fresh store");
                if (store->connect(file, error) == Connect::Ok) return store;
            } else {
                error += "; cannot move it aside: " + ec.message();
            }
        }
    }
    log::error("saved progress cannot be kept in " + file.string() + " (" + error +
               "): keeping it in memory for this run only");
    store->connect({}, error);
    return store;
}

std::unique_ptr<Store> Store::in_memory() {
    std::unique_ptr<Store> store(new Store());
    std::string error;
    if (store->connect({}, error) != Connect::Ok)
        log::error("cannot make an in-memory store: " + error);
    return store;
}

fs::path Store::default_directory() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "morvath";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "morvath";
}

Store& Store::current() {
    std::unique_ptr<Store>& slot = current_slot();
    if (!slot) slot = in_memory();
    return *slot;
}

std::unique_ptr<Store> Store::install(std::unique_ptr<Store> store) {
    return std::exchange(current_slot(), std::move(store));
}

Store::~Store() { disconnect(); }

Store::Connect Store::connect(const fs::path& file, std::string& error) {
    disconnect();
    const bool memory = file.empty();
    // Absolute, so that no directory name can read as one of SQLite's "file:" URIs.
    const std::string name = memory ? ":memory:" : fs::absolute(file).string();
    int rc =
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        disconnect();
        return is_busy(code) ? Connect::Busy : Connect::Broken;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // WAL with NORMAL sync: each commit is in the journal before the set returns, which a
    // killed process cannot undo; the database stays consistent across power loss.
    if (!memory) {
        rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                          nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        const auto* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        const bool healthy =
            verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
        sqlite3_finalize(check);
        if (!healthy) {
            if (rc == SQLITE_ROW) rc = SQLITE_CORRUPT;
            return fail(rc);
        }
    }
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS entries("
                      "key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT value FROM entries WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO entries(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&erase_, "DELETE FROM entries WHERE key = ?1"},
        {&erase_all_, "DELETE FROM entries"},
    };
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    file_ = memory ? fs::path() : file;
    return Connect::Ok;
}

void Store::disconnect() {
    for (sqlite3_stmt** s : {&select_, &upsert_, &erase_, &erase_all_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    file_.clear();
}

// ---- reads ---------------------------------------------------------------------------

sqlite3_stmt* Store::find(std::string_view key) const {
    if (!select_) return nullptr;
    sqlite3_reset(select_);
    bind_text(select_, 1, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return select_;
    if (rc != SQLITE_DONE)
        log::error("saved progress: cannot read \"" + std::string(key) +
                   "\": " + sqlite3_errmsg(db_));
    return nullptr;
}

int Store::get_int(std::string_view key, int default_value) const {
    sqlite3_stmt* row = find(key);
    const int value = row && sqlite3_column_type(row, 0) == SQLITE_INTEGER
                          ? sqlite3_column_int(row, 0)
                          : default_value;
    if (select_) sqlite3_reset(select_);
    return value;
}

std::string Store::get_string(std::string_view key, std::string_view default_value) const {
    sqlite3_stmt* row = find(key);
    std::string value(default_value);
    if (row && sqlite3_column_type(row, 0) == SQLITE_TEXT)
        value.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    if (select_) sqlite3_reset(select_);
    return value;
}

bool Store::has_key(std::string_view key) const {
    const bool found = find(key) != nullptr;
    if (select_) sqlite3_reset(select_);
    return found;
}

// ---- writes: each statement commits on its own ----------------------------------------

bool Store::write(sqlite3_stmt* statement, std::string_view action, std::string_view key) {
    int rc = SQLITE_MISUSE;
    if (statement) {
        rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc == SQLITE_DONE) return true;
    }
    log::error("saved progress: cannot " + std::string(action) +
               (key.data() ? " \"" + std::string(key) + "\"" : std::string()) + ": " +
               (statement ? sqlite3_errmsg(db_) : "no store is open"));
    return false;
}

bool Store::set_int(std::string_view key, int value) {
    if (upsert_) {
        bind_text(upsert_, 1, key);
        sqlite3_bind_int(upsert_, 2, value);
    }
    return write(upsert_, "save", key);
}

bool Store::set_string(std::string_view key, std::string_view value) {
    if (upsert_) {
        bind_text(upsert_, 1, key);
        bind_text(upsert_, 2, value);
    }
    return write(upsert_, "save", key);
}

bool Store::delete_key(std::string_view key) {
    if (erase_) bind_text(erase_, 1, key);
    return write(erase_, "delete", key);
}

bool Store::delete_all() { return write(erase_all_, "delete every key", {}); }

}  // namespace engine
