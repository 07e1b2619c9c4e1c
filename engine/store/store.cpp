#include "engine/store/store.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// How long a set waits for another process that holds the file (a second copy of the game).
constexpr int kBusyTimeoutMs = 1000;
// The journal is copied into the file once it holds this many pages (a set writes one or
// two), so a journal lost or damaged on disk costs at most the last few sets.
constexpr int kJournalPagesPerCheckpoint = 8;
// SQLite names the rollback journal by appending "-journal" to the path, which must fit in its
// path limit too.
constexpr std::size_t kJournalSuffixLength = 8;

// Bound as parameters, never pasted into SQL; an empty view binds "" rather than NULL.
void bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "",
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

// Only these say the file itself is bad; every other failure (I/O, a full disk, rights,
// locks) may be gone at the next start.
bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

fs::path journal_of(const fs::path& file) { return file.string() + "-wal"; }

// ---- the write-ahead journal, as SQLite lays it out ------------------------------------
//
// A 32-byte header (magic, version, page size, checkpoint number, two salts, a checksum), then
// frames of a 24-byte header (page number, size after a commit, the salts, a running checksum)
// and one page. SQLite reads frames up to the first one that does not check out and silently
// drops the rest. A write cut short by a crash leaves only the frame being written unfinished,
// so a start can tell real damage apart: a header that does not check out, or a frame carrying
// the journal's salts beyond the point where reading stopped.

constexpr std::size_t kJournalHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::uint32_t kJournalMagic = 0x377f0682;  // low bit: big-endian checksum words
constexpr std::uint32_t kJournalVersion = 3007000;

std::uint32_t big_endian_word(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

struct JournalChecksum {
    std::uint32_t first = 0, second = 0;
    bool big_endian = false;

    void add(const unsigned char* data, std::size_t size) {
        auto word = [&](const unsigned char* p) {
            return big_endian ? big_endian_word(p)
                              : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 |
                                    std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]);
        };
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            first += word(data + i) + second;
            second += word(data + i + 4) + first;
        }
    }
    bool matches(const unsigned char* stored) const {
        return first == big_endian_word(stored) && second == big_endian_word(stored + 4);
    }
};

// Why the journal beside a store is damaged; empty when it is absent, empty or sound.
std::string journal_damage(const fs::path& journal) {
    std::error_code ec;
    if (!fs::is_regular_file(journal, ec)) return {};
    const std::uintmax_t size = fs::file_size(journal, ec);
    if (ec || size == 0) return {};
    if (size < kJournalHeaderSize) return "it is shorter than its header";
    std::ifstream in(journal, std::ios::binary);
    std::array<unsigned char, kJournalHeaderSize> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return {};

    const std::uint32_t magic = big_endian_word(&header[0]);
    const std::uint32_t page_size = big_endian_word(&header[8]);
    JournalChecksum checksum;
    checksum.big_endian = magic & 1;
    checksum.add(header.data(), 24);
    if ((magic & ~1u) != kJournalMagic || big_endian_word(&header[4]) != kJournalVersion ||
        page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0 ||
        !checksum.matches(&header[24]))
        return "its header is not valid";

    std::vector<unsigned char> frame(kFrameHeaderSize + page_size);
    bool reading = true;
    for (std::uintmax_t offset = kJournalHeaderSize; offset + frame.size() <= size;
         offset += frame.size()) {
        if (!in.read(reinterpret_cast<char*>(frame.data()),
                     static_cast<std::streamsize>(frame.size())))
            break;
        const bool current = std::memcmp(&frame[8], &header[16], 8) == 0;
        if (!reading) {
            if (current) return "a frame in its middle is damaged";
            continue;
        }
        checksum.add(frame.data(), 8);
        checksum.add(frame.data() + kFrameHeaderSize, page_size);
        reading = current && big_endian_word(&frame[0]) != 0 && checksum.matches(&frame[16]);
    }
    return {};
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
        // Looked at before SQLite reads the journal and quietly drops what does not check out.
        const std::string journal_damaged = journal_damage(journal_of(file));
        Connect result = store->connect(file, error);
        if (result == Connect::Broken) {
            const fs::path aside = aside_name(file, now());
            fs::rename(file, aside, ec);
            if (!ec) {
                move_journals_aside(file, aside);
                log::error("saved progress " + file.string() + " is unusable (" + error +
                           "): moved it to " + aside.string() + " and started a fresh store");
                result = store->connect(file, error);
            } else {
                error += "; cannot move it aside: " + ec.message();
            }
        } else if (result == Connect::Ok && !journal_damaged.empty()) {
            log::error("saved progress: the journal " + journal_of(file).string() +
                       " was damaged (" + journal_damaged +
                       "), so the last sets it held are lost; going on from the store's file");
            // Leaves an empty journal, so the damage is not read (nor reported) again.
            sqlite3_wal_checkpoint_v2(store->db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                      nullptr);
        }
        if (result == Connect::Ok) return store;
    }
    log::error("saved progress cannot be kept in " + file.string() + " (" + error +
               "): keeping it in memory for this run only; the file is left as it is and " +
               "tried again at the next start");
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

Store::~Store() {
    // SQLite copies the journal into the file when its last connection closes; this also does
    // it while another process still holds the file.
    if (db_ && !file_.empty())
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    disconnect();
}

Store::Connect Store::connect(const fs::path& file, std::string& error) {
    disconnect();
    const bool memory = file.empty();
    // Absolute, so that no directory name can read as one of SQLite's "file:" URIs.
    const std::string name = memory ? ":memory:" : fs::absolute(file).string();
    const auto path_limit =
        static_cast<std::size_t>(sqlite3_vfs_find(nullptr)->mxPathname) - kJournalSuffixLength;
    if (name.size() > path_limit) {
        error = "its path is " + std::to_string(name.size()) + " bytes long; SQLite takes " +
                std::to_string(path_limit) + " at most";
        return Connect::Unavailable;
    }
    int rc =
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // `broken`: the file is not one of our stores, even when SQLite calls it no damage.
    auto fail = [&](int code, bool broken = false) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        if (const int os_error = db_ ? sqlite3_system_errno(db_) : 0)
            error += std::string(": ") + std::strerror(os_error);
        // Leaves the file and its journal exactly as found, for moving aside or a later start.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        disconnect();
        return broken || is_damage(code) ? Connect::Broken : Connect::Unavailable;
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
        sqlite3_wal_autocheckpoint(db_, kJournalPagesPerCheckpoint);
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        if (rc != SQLITE_ROW) {
            sqlite3_finalize(check);
            return fail(rc);
        }
        // The check's first finding is the reason; it may run over several lines.
        const auto* first_finding = sqlite3_column_text(check, 0);
        std::string verdict =
            first_finding ? reinterpret_cast<const char*>(first_finding) : "no result";
        sqlite3_finalize(check);
        if (verdict != "ok") {
            for (char& ch : verdict)
                if (ch == '\n') ch = ' ';
            fail(SQLITE_CORRUPT);
            error = "integrity check: " + verdict;
            return Connect::Broken;
        }
    }
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS entries("
                      "key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    // A database with another table of that name is not a store.
    if (rc != SQLITE_OK) return fail(rc, (rc & 0xff) == SQLITE_ERROR);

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
        if (rc != SQLITE_OK) return fail(rc, (rc & 0xff) == SQLITE_ERROR);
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

std::vector<Store::Entry> Store::entries() const {
    std::vector<Entry> out;
    if (!db_) return out;
    sqlite3_stmt* all = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, "SELECT key, value FROM entries ORDER BY key", -1, &all, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            Entry entry;
            entry.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)),
                             static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
            if (sqlite3_column_type(all, 1) == SQLITE_INTEGER)
                entry.value = sqlite3_column_int(all, 1);
            else
                entry.value =
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(all, 1)),
                                static_cast<std::size_t>(sqlite3_column_bytes(all, 1)));
            out.push_back(std::move(entry));
        }
    }
    if (rc != SQLITE_DONE) {
        log::error(std::string("saved progress: cannot list the keys: ") + sqlite3_errmsg(db_));
        out.clear();
    }
    sqlite3_finalize(all);
    return out;
}

}  // namespace engine
