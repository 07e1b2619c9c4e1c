// The saved-progress store facing damaged files, the database and its journal: truncated,
// zeroed, random, a directory in their place, a symbolic link; and a file-size limit that
// makes every write fail. Only a file that is not a database or is corrupt goes aside; the
// rest either loses at most the last few sets or leaves the file alone and plays in memory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "tests/support/child_process.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string random_bytes(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& ch : bytes) ch = static_cast<char>(random());
    return bytes;
}

// What the start after the damage does.
enum class Outcome {
    MovedAside,    // one line, the file aside, a fresh store on the file
    LastSetsKept,  // the file is kept and holds all but at most the journal's last few sets
    KeptInMemory,  // one line, everything left where it was, values in memory for the run
    Unharmed,      // every value, no line
};

struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
    Outcome outcome;
    const char* line = nullptr;  // what the one error line says, when there is one
};

constexpr int kLastCoins = 60;
// The store's file keeps every set up to its last checkpoint, a few pages before the end.
constexpr int kCheckpointSlack = 8;

class DamagedStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("damaged-store-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log::clear_captured();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path data_dir() const { return dir_ / "data"; }
    fs::path file() const { return data_dir() / Store::kFileName; }
    fs::path journal() const { return file().string() + "-wal"; }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const LogLine& line : log::captured())
            if (line.level == LogLevel::Error) out.push_back(line.text);
        return out;
    }
    // The files moved aside, without the journals that went with them.
    std::vector<fs::path> moved_aside() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(data_dir())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".broken-") != std::string::npos && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                out.push_back(entry.path());
        }
        return out;
    }

    // A store of 60 texts closed cleanly, then coins set 1 ... kLastCoins by a process killed
    // right after: the last sets are still in the journal.
    void make_store_with_a_journal() {
        {
            auto store = Store::open(data_dir());
            for (int i = 0; i < 60; ++i)
                store->set_string("key_" + std::to_string(i), std::string(100, 'k'));
        }
        const pid_t child = fork();
        if (child == 0) {
            auto store = Store::open(data_dir());
            for (int coins = 1; coins <= kLastCoins; ++coins) store->set_int("cur_coin", coins);
            kill(getpid(), SIGKILL);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_GT(fs::file_size(journal()), 0u);
        log::clear_captured();
    }

    fs::path dir_;
};

TEST_F(DamagedStoreTest, EachDamageGivesItsOutcome) {
    auto truncate_half = [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); };
    auto zeros = [](const fs::path& f) { write_file(f, std::string(fs::file_size(f), '\0')); };
    auto random = [](const fs::path& f) { write_file(f, random_bytes(fs::file_size(f))); };
    auto directory = [](const fs::path& f) {
        fs::remove(f);
        fs::create_directories(f / "inside");
    };
    // The file moved elsewhere (with its journals, which SQLite looks for beside the link's
    // target) and a link left in its place.
    auto link_to_moved = [this](const fs::path& f) {
        const fs::path elsewhere = dir_ / f.filename();
        for (const char* suffix : {"", "-wal", "-shm"})
            if (fs::exists(f.string() + suffix))
                fs::rename(f.string() + suffix, elsewhere.string() + suffix);
        fs::create_symlink(elsewhere, f);
    };
    auto link_to_random = [this](const fs::path& f) {
        const fs::path elsewhere = dir_ / "random";
        write_file(elsewhere, random_bytes(8192));
        fs::remove(f);
        fs::create_symlink(elsewhere, f);
    };
    auto journal_damaged_in_the_middle = [](const fs::path& f) {
        std::string bytes = read_file(f);
        for (std::size_t i = 32 + 24 + 100; i < 32 + 24 + 400; ++i) bytes[i] = 'x';
        write_file(f, bytes);
    };
    auto journal_truncated_in_a_frame = [](const fs::path& f) {
        fs::resize_file(f, 32 + (24 + 4096) * 3 + 1000);
    };

    const std::vector<std::pair<bool, Damage>> cases = {
        // {damage the journal (else the database), what happens}
        {false, {"database truncated", truncate_half, Outcome::MovedAside, "is unusable"}},
        {false, {"database zeroed", zeros, Outcome::MovedAside, "file is not a database"}},
        {false, {"database random", random, Outcome::MovedAside, "file is not a database"}},
        {false, {"database a directory", directory, Outcome::KeptInMemory, "Is a directory"}},
        {false, {"database linked from elsewhere", link_to_moved, Outcome::Unharmed}},
        {false,
         {"database linked to random bytes", link_to_random, Outcome::MovedAside,
          "file is not a database"}},
        {true,
         {"journal truncated in a frame", journal_truncated_in_a_frame, Outcome::LastSetsKept}},
        {true, {"journal zeroed", zeros, Outcome::LastSetsKept, "header is not valid"}},
        {true, {"journal random", random, Outcome::LastSetsKept, "header is not valid"}},
        {true,
         {"journal damaged in the middle", journal_damaged_in_the_middle, Outcome::LastSetsKept,
          "a frame in its middle is damaged"}},
        {true, {"journal a directory", directory, Outcome::KeptInMemory, "unable to open"}},
        // SQLite opens journals without following links.
        {true,
         {"journal linked from elsewhere", link_to_moved, Outcome::KeptInMemory,
          "Too many levels of symbolic links"}},
    };
    for (const auto& [on_journal, damage] : cases) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(dir_);
        make_store_with_a_journal();
        const fs::path target = on_journal ? journal() : file();
        damage.apply(target);
        const fs::file_type damaged_type = fs::symlink_status(target).type();
        const std::string damaged_bytes = fs::is_regular_file(target) ? read_file(target) : "";

        auto store = Store::open(data_dir());
        const std::vector<std::string> lines = errors();
        if (damage.line) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(damage.line), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << lines[0];
        }
        const int coins = store->get_int("cur_coin", -1);
        switch (damage.outcome) {
            case Outcome::MovedAside:
                ASSERT_EQ(moved_aside().size(), 1u);
                EXPECT_EQ(read_file(moved_aside()[0]), damaged_bytes) << "kept as it was found";
                EXPECT_EQ(store->file(), file());
                EXPECT_EQ(coins, -1) << "a fresh store";
                break;
            case Outcome::LastSetsKept:
                EXPECT_TRUE(moved_aside().empty());
                EXPECT_GE(coins, kLastCoins - kCheckpointSlack);
                EXPECT_EQ(store->get_string("key_59"), std::string(100, 'k'));
                break;
            case Outcome::KeptInMemory:
                EXPECT_TRUE(moved_aside().empty());
                EXPECT_TRUE(store->in_memory_only());
                EXPECT_EQ(fs::symlink_status(target).type(), damaged_type) << "left as it was";
                EXPECT_TRUE(store->set_int("cur_coin", 5));
                EXPECT_EQ(store->get_int("cur_coin"), 5);
                break;
            case Outcome::Unharmed:
                EXPECT_TRUE(moved_aside().empty());
                EXPECT_EQ(coins, kLastCoins);
                break;
        }
        store.reset();
        log::clear_captured();
        // Once the damage is gone, the next start uses the file again and finds what it kept.
        if (damage.outcome == Outcome::KeptInMemory) {
            fs::remove_all(target);
            store = Store::open(data_dir());
            EXPECT_FALSE(store->in_memory_only());
            if (on_journal) {
                EXPECT_GE(store->get_int("cur_coin"), kLastCoins - kCheckpointSlack);
            }
            EXPECT_TRUE(errors().empty());
        }
    }
}

// Writes past a file-size limit fail (the limit's signal ignored, as a shell's `ulimit -f`
// leaves it to the program): the healthy file stays where it is, the run plays in memory, and
// the next start without the limit has every value.
TEST_F(DamagedStoreTest, AFileSizeLimitLeavesTheFileInPlaceAndTheRunInMemory) {
    {
        auto store = Store::open(data_dir());
        ASSERT_TRUE(store->set_int("cur_coin", 1234));
    }
    ASSERT_FALSE(fs::exists(journal()));
    const std::string healthy = read_file(file());

    const int status = test_support::run_in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        log::set_sink(nullptr);
        auto store = Store::open(data_dir());
        if (!store->in_memory_only()) return 11;
        if (errors().size() != 1 || errors()[0].find("disk I/O error") == std::string::npos ||
            errors()[0].find("tried again at the next start") == std::string::npos)
            return 12;
        if (store->get_int("cur_coin") != 0 || !store->set_int("cur_coin", 5)) return 13;
        return 0;
    });
    EXPECT_EQ(status, 0) << "10: no limit, 11: not in memory, 12: not one line, 13: values";
    EXPECT_TRUE(moved_aside().empty());
    EXPECT_EQ(read_file(file()), healthy);
    EXPECT_EQ(Store::open(data_dir())->get_int("cur_coin"), 1234);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
