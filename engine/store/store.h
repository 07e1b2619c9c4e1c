#pragma once
// The saved-progress store: integers and texts by text key, on SQLite.
//
// One file in the data directory. Every set is committed before it returns (WAL journal),
// so a process killed right after a set loses nothing. The journal is copied into the file
// every few sets and at every close, so it never holds more than the last few: a journal
// damaged on disk costs at most those, and a start that can tell it is damaged says so in one
// line.
//
// Only a file that is not a database or is corrupt (it fails its integrity check) is moved
// aside under a timestamped name, with one error line naming both files, and the store starts
// fresh. Any other failure to open it (a full disk, an I/O error, a file-size limit, missing
// rights, a path too long) leaves the file where it is: the store keeps values in memory for
// this run, says why in one line, and the next start tries the file again. No operation throws.
//
// The game reaches it through Store::current(), read on every use (never cached), so the
// runner and tests can install the store they opened.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Store {
  public:
    // Where the moved-aside name's timestamp comes from; tests set it.
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* kFileName = "progress.db";

    // Opens (creating when absent) the store in `directory`, creating the directory too.
    static std::unique_ptr<Store> open(const std::filesystem::path& directory,
                                       const WallClock& now = std::chrono::system_clock::now);
    // A store kept for this run only.
    static std::unique_ptr<Store> in_memory();

    // $XDG_DATA_HOME/morvath, else ~/.local/share/morvath (the working directory's
    // .local/share/morvath when neither variable is set).
    static std::filesystem::path default_directory();

    // The process-wide store the game reads and writes; an in-memory one until one is installed.
    static Store& current();
    // Makes `store` the current one and hands back the previous (may be null).
    static std::unique_ptr<Store> install(std::unique_ptr<Store> store);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A stored value of the other type reads as absent.
    int get_int(std::string_view key, int default_value = 0) const;
    std::string get_string(std::string_view key, std::string_view default_value = {}) const;
    // Replace the key's value (of either type) and commit; false, with an error line, when the
    // write did not reach the store.
    bool set_int(std::string_view key, int value);
    bool set_string(std::string_view key, std::string_view value);

    bool has_key(std::string_view key) const;
    bool delete_key(std::string_view key);
    bool delete_all();

    // Every key with its value, in key order (a copy of the progress: input recording keeps
    // one); empty, with an error line, when it cannot be read.
    struct Entry {
        std::string key;
        std::variant<int, std::string> value;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries() const;

    // The store's file; empty when it lives in memory.
    const std::filesystem::path& file() const { return file_; }
    bool in_memory_only() const { return file_.empty(); }

  private:
    // Broken: the file is not a database or is corrupt; Unavailable: it cannot be used now
    // (I/O error, disk full, no rights, another process holds it ...) but may be next time.
    enum class Connect { Ok, Broken, Unavailable };

    Store() = default;
    // Opens `file` (in memory when empty) and prepares the schema; the reason in `error`.
    Connect connect(const std::filesystem::path& file, std::string& error);
    // Runs a bound write; `action` and `key` name it in the error line.
    bool write(sqlite3_stmt* statement, std::string_view action, std::string_view key);
    sqlite3_stmt* find(std::string_view key) const;
    void disconnect();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* erase_all_ = nullptr;
    std::filesystem::path file_;
};

}  // namespace engine
