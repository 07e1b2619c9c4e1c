// The saved-progress store on a real SQLite file in a scratch directory.
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// 2024-01-02 03:04:05 UTC.
std::chrono::system_clock::time_point fixed_time() {
    // A clock that stands still makes the names of files moved aside predictable: this instant
    // gives the suffix 20240102-030405.
    return std::chrono::system_clock::from_time_t(1704164645);
}

std::string read_file(const fs::path& path) {
    // Binary mode keeps the bytes exact for comparing database files. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement, so the bytes are in
    // the file before the next store opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep test processes running side by side out of each other's
        // directories. The directory is only named and emptied here, not created; opening a store
        // does that.
        dir_ = fs::path(::testing::TempDir()) /
               ("store-" + std::string(test->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        // Captured lines outlast a test, and the tests count errors exactly, so each starts from
        // an empty log.
        log::clear_captured();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<Store> open() { return Store::open(dir_, fixed_time); }
    fs::path file() const { return dir_ / Store::kFileName; }

    std::vector<std::string> errors() const {
        // Holds the error texts since the last clear_captured(), oldest first; warnings are left
        // out.
        std::vector<std::string> out;
        for (const LogLine& line : log::captured())
            if (line.level == LogLevel::Error) out.push_back(line.text);
        return out;
    }

    // A child process sets "cur_coin" = 1234 and `key` = `text` and is killed by a signal the
    // moment the sets return: no close, no checkpoint. False when the sets failed.
    bool set_in_killed_child(const std::string& key, const std::string& text) {
        const pid_t child = fork();
        if (child == 0) {
            auto store = open();
            // SIGKILL cannot be caught, so no destructor runs and the store is never closed. What
            // the parent then finds on disk is what the sets themselves left there.
            if (store->set_int("cur_coin", 1234) && store->set_string(key, text))
                kill(getpid(), SIGKILL);
            // Reached when a set failed. _exit skips the exit handlers and buffers copied from the
            // parent, and the normal exit makes the caller get false.
            _exit(1);
        }
        int status = 0;
        // A failed fork gives -1, which waitpid would take as "any child", so that is ruled out
        // first.
        return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGKILL;
    }

    fs::path dir_;
};

TEST_F(StoreTest, ValuesSurviveAReopenAndAbsentOrOtherTypedKeysReadTheirDefault) {
    {
        auto store = open();
        ASSERT_EQ(store->file(), file());
        EXPECT_EQ(store->get_int("cur_coin", 7), 7);
        EXPECT_FALSE(store->has_key("cur_coin"));
        EXPECT_TRUE(store->set_int("cur_coin", 120));
        EXPECT_TRUE(store->set_int("cur_coin", 150));
        EXPECT_TRUE(store->set_int("min", -2147483648));
        EXPECT_TRUE(store->set_string("lang", "vi"));
        EXPECT_TRUE(store->set_string("empty", ""));
        EXPECT_TRUE(store->set_int("gone", 1));
        EXPECT_TRUE(store->delete_key("gone"));
        EXPECT_TRUE(store->set_string("retyped", "text"));
        EXPECT_TRUE(store->set_int("retyped", 3));
    }
    // The first store was closed at the end of the block, so these values come from the file and
    // not from its memory.
    auto store = open();
    EXPECT_EQ(store->get_int("cur_coin"), 150);
    EXPECT_EQ(store->get_int("min", 0), -2147483648);
    EXPECT_EQ(store->get_string("lang"), "vi");
    EXPECT_TRUE(store->has_key("empty"));
    // A stored empty text counts as present, so the default must not replace it.
    EXPECT_EQ(store->get_string("empty", "default"), "");
    EXPECT_FALSE(store->has_key("gone"));
    EXPECT_EQ(store->get_int("gone", -1), -1);
    // A value of the other type reads as absent.
    EXPECT_EQ(store->get_int("lang", 9), 9);
    EXPECT_EQ(store->get_string("cur_coin", "none"), "none");
    EXPECT_EQ(store->get_int("retyped"), 3);

    EXPECT_TRUE(store->delete_all());
    EXPECT_FALSE(store->has_key("cur_coin"));
    // A second store on the same file, opened while the first is still open, already sees the
    // deletion.
    EXPECT_EQ(open()->get_string("lang", "x"), "x");
    EXPECT_TRUE(errors().empty());
}

TEST_F(StoreTest, KeysAndTextsWithQuotesOrSqlAreStoredVerbatim) {
    // The length 10 is given for the key with a zero byte because a plain literal would end at
    // "nul"; 3 + 1 + 6 bytes make the whole key.
    const std::vector<std::string> keys = {
        "it's",
        "say \"hi\"",
        "x'); DROP TABLE entries; --",
        "\"; DELETE FROM entries WHERE 1=1; --",
        "%_*?",
        "",
        std::string("nul\0inside", 10),
        "Notification.LanguageCode",
    };
    {
        auto store = open();
        ASSERT_TRUE(store->set_int("witness", 42));
        for (std::size_t i = 0; i < keys.size(); ++i)
            ASSERT_TRUE(store->set_string(keys[i], "value " + keys[i] + "'\"")) << i;
    }
    auto store = open();
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->get_string(keys[i]), "value " + keys[i] + "'\"") << i;
    // Nothing the keys said was run: the other entry and the near-miss keys are untouched.
    EXPECT_EQ(store->get_int("witness"), 42);
    // Would be present if a key were cut at its zero byte.
    EXPECT_FALSE(store->has_key("nul"));
    EXPECT_FALSE(store->has_key("x"));
    ASSERT_TRUE(store->delete_key("%_*?"));
    EXPECT_TRUE(store->has_key("it's"));
}

// A file that is not a store is moved aside with one error line naming both files; the game
// goes on with defaults on a fresh file that keeps what is set from then on.
TEST_F(StoreTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    // 400 values of 200 bytes are 80,000 bytes of text, enough to spread over many database pages.
    // The store closes when the lambda returns.
    auto many_values = [&] {
        auto store = open();
        for (int i = 0; i < 400; ++i)
            store->set_string("key_" + std::to_string(i), std::string(200, 'a' + i % 26));
    };
    // A killed run leaves its last sets in the journal beside the file; they go aside with it.
    auto garbage_beside_a_journal = [&] {
        // Order matters: the clean close comes first, then the killed child leaves a journal, and
        // only then is the main file overwritten, with the journal still beside it.
        many_values();
        ASSERT_TRUE(set_in_killed_child("key_1", "from the journal"));
        ASSERT_TRUE(fs::file_size(file().string() + "-wal") > 0);
        write_file(file(), std::string(3000, '\x5a') + "not a database at all");
    };
    auto truncated = [&] {
        many_values();
        fs::resize_file(file(), fs::file_size(file()) / 2);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"garbage bytes", garbage_beside_a_journal}, {"truncated database", truncated}};

    const fs::path first_aside = file().string() + ".broken-20240102-030405";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        cases[i].second();
        // Read before the store opens, since opening moves the file away.
        const std::string broken = read_file(file());
        log::clear_captured();

        auto store = open();
        // The clock stands still, so the second file aside takes the next free name.
        const fs::path aside = i == 0 ? first_aside : fs::path(first_aside.string() + "-2");
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(file().string()), std::string::npos) << errors()[0];
        EXPECT_NE(errors()[0].find(aside.string()), std::string::npos) << errors()[0];
        EXPECT_EQ(read_file(aside), broken) << "the old file is kept, unchanged";
        const fs::path aside_journal = aside.string() + "-wal";
        // Only the first case has a journal to move; the truncated file was closed cleanly.
        // Testing exists() first keeps file_size() from throwing on a missing file.
        EXPECT_EQ(fs::exists(aside_journal) && fs::file_size(aside_journal) > 0, i == 0)
            << "the killed run's journal";

        EXPECT_EQ(store->file(), file()) << "a fresh file, not memory";
        // Neither the old file's value nor "from the journal" may turn up in the fresh file.
        EXPECT_EQ(store->get_string("key_1", "default"), "default");
        EXPECT_TRUE(store->set_int("cur_level", 3));
        store.reset();
        log::clear_captured();
        EXPECT_EQ(open()->get_int("cur_level"), 3);
        EXPECT_TRUE(errors().empty());
        // Lets the next case build its own database. The file set aside stays, which is what
        // forces the "-2" name.
        fs::remove(file());
    }
}

// The moved-aside line gives the integrity check's own finding for a damaged page.
TEST_F(StoreTest, ADamagedPageIsReportedWithTheIntegrityChecksFinding) {
    {
        auto store = open();
        for (int i = 0; i < 400; ++i)
            store->set_string("key_" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    ASSERT_FALSE(fs::exists(file().string() + "-wal")) << "a clean close empties the journal";
    std::string bytes = read_file(file());
    ASSERT_GT(bytes.size(), 6u * 4096);
    // A leaf page in the middle: its cell contents scrambled, its page header intact.
    for (std::size_t i = 4 * 4096 + 200; i < 5 * 4096; i += 7) bytes[i] = '\x77';
    write_file(file(), bytes);

    auto store = open();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("moved it to"), std::string::npos) << errors()[0];
    // "not an error" is SQLite's text for a successful call. The integrity check returns its
    // findings as rows of a query that succeeds, so the last error message would say just that.
    EXPECT_EQ(errors()[0].find("not an error"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("integrity check: "), std::string::npos) << errors()[0];
}

// A path SQLite cannot take is named as the cause; the directory keeps whatever it holds.
TEST_F(StoreTest, APathTooLongForSqliteIsNamedAsTheCause) {
    // Each part is 60 characters, short enough for a directory name, so the directories can be
    // made and only the total length of 520 or more is too much for SQLite.
    fs::path deep = dir_;
    while (deep.string().size() < 520) deep /= std::string(60, 'd');
    auto store = Store::open(deep, fixed_time);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(store->in_memory_only());
    EXPECT_NE(errors()[0].find("bytes long; SQLite takes"), std::string::npos) << errors()[0];
    // Moving a file aside would not help here, so the message must not suggest it.
    EXPECT_EQ(errors()[0].find("move it aside"), std::string::npos) << errors()[0];
    EXPECT_TRUE(fs::is_directory(deep));
}

// The journal never holds more than the last few sets: with it zeroed after a killed run of
// 100 sets, the file alone still has nearly all of them, and the start says what it dropped.
TEST_F(StoreTest, AZeroedJournalCostsOnlyTheLastFewSetsAndIsReportedOnce) {
    const pid_t child = fork();
    if (child == 0) {
        auto store = open();
        for (int coins = 1; coins <= 100; ++coins) store->set_int("cur_coin", coins);
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const fs::path journal = file().string() + "-wal";
    ASSERT_GT(fs::file_size(journal), 0u);
    // Same length, all zeros: the journal still exists but holds nothing that can be replayed.
    write_file(journal, std::string(fs::file_size(journal), '\0'));

    // Allows for at most ten lost sets out of 100; the rest must have reached the main file while
    // the child was running. The temporary store closes with the statement.
    EXPECT_GE(open()->get_int("cur_coin"), 90);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("journal " + journal.string() + " was damaged"), std::string::npos)
        << errors()[0];
    log::clear_captured();
    // The first open dealt with the damaged journal, so a second one has nothing left to report.
    EXPECT_GE(open()->get_int("cur_coin"), 90);
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

TEST_F(StoreTest, WithoutAUsableDirectoryItKeepsValuesInMemory) {
    // A plain file takes the directory's name, so the directory cannot be created.
    write_file(dir_.string(), "a file where the directory should be");
    auto store = open();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("in memory"), std::string::npos) << errors()[0];
    EXPECT_TRUE(store->in_memory_only());
    EXPECT_TRUE(store->set_int("cur_coin", 5));
    EXPECT_EQ(store->get_int("cur_coin"), 5);
    EXPECT_EQ(read_file(dir_), "a file where the directory should be");
    fs::remove(dir_);
}

TEST_F(StoreTest, ASetSurvivesAKillRightAfterItReturns) {
    ASSERT_TRUE(set_in_killed_child("lang", "en"));
    auto store = open();
    EXPECT_EQ(store->get_int("cur_coin"), 1234);
    EXPECT_EQ(store->get_string("lang"), "en");
    // A journal left by a kill is normal and is replayed without an error line.
    EXPECT_TRUE(errors().empty());
}

TEST_F(StoreTest, CurrentStoreIsInMemoryUntilOneIsInstalledAndIsReadOnEveryUse) {
    // install() hands back the store it replaces; it is kept so that the end of the test can put
    // it back.
    std::unique_ptr<Store> saved = Store::install(nullptr);
    EXPECT_TRUE(Store::current().in_memory_only());
    Store::current().set_int("cur_coin", 1);

    Store::install(open());
    EXPECT_EQ(Store::current().get_int("cur_coin", -1), -1) << "a new store, not the old one";
    Store::current().set_int("cur_coin", 2);
    EXPECT_EQ(Store::current().file(), file());

    // The store that comes back is the file-backed one. It is a local, so it closes before
    // TearDown removes its directory.
    std::unique_ptr<Store> installed = Store::install(std::move(saved));
    EXPECT_EQ(installed->get_int("cur_coin"), 2);
}

TEST_F(StoreTest, DefaultDirectoryFollowsXdgDataHomeThenHome) {
    auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        // Copied at once because setenv may invalidate the pointer getenv returned; nullopt
        // records that the variable was not set at all.
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto xdg = keep("XDG_DATA_HOME");
    const auto home = keep("HOME");

    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Store::default_directory(), fs::path("/data/xdg/morvath"));
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(Store::default_directory(), fs::path("/home/player/.local/share/morvath"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Store::default_directory(), fs::path("/home/player/.local/share/morvath"));

    auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    // The environment belongs to the whole process, so later tests would see the made-up paths.
    // The checks above are EXPECTs, which do not return on failure, so this is still reached.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
