// A process writing coins is killed with SIGKILL at random points in its writes; after every
// kill the store passes its integrity check and holds a value that was written, never lower
// than the last one the writer saw confirmed. MORVATH_STORE_KILLS sets the number of kills
// (50 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/store/store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

int kill_count() {
    const char* text = std::getenv("MORVATH_STORE_KILLS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 50;
}

// What `PRAGMA integrity_check` says of the file.
std::string integrity_of(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        else
            verdict = sqlite3_errmsg(db);
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

// The writer: from the stored coins up, one set after another, each confirmed value sent to
// `confirmations` once the set has returned. A longer text changes with each set too, so that
// writes span pages and checkpoints.
[[noreturn]] void write_coins(const fs::path& directory, int confirmations) {
    log::set_sink(nullptr);
    auto store = Store::open(directory);
    for (int coins = store->get_int("cur_coin") + 1;; ++coins) {
        if (!store->set_int("cur_coin", coins) ||
            !store->set_string("note", std::string(static_cast<std::size_t>(coins % 3000), 'n')))
            _exit(3);
        if (write(confirmations, &coins, sizeof coins) != sizeof coins) _exit(4);
    }
}

TEST(StoreCrash, EveryKillLeavesAnIntactStoreWithTheLastConfirmedValue) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("store-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const int kills = kill_count();
    std::mt19937 random(19);
    std::uniform_int_distribution<int> sets_before_kill(1, 40);
    int confirmed = 0;
    int landed_in_flight = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(pipe_ends[0]);
            write_coins(dir, pipe_ends[1]);
        }
        close(pipe_ends[1]);
        // The kill lands wherever the writer is once it has confirmed that many sets: most
        // often inside the next one.
        const int wanted = sets_before_kill(random);
        int value = 0, seen = 0;
        while (seen < wanted && read(pipe_ends[0], &value, sizeof value) == sizeof value) {
            confirmed = value;
            ++seen;
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own, status " << status;
        while (read(pipe_ends[0], &value, sizeof value) == sizeof value) confirmed = value;
        close(pipe_ends[0]);

        ASSERT_EQ(integrity_of(dir / Store::kFileName), "ok");
        log::clear_captured();
        const int stored = Store::open(dir)->get_int("cur_coin");
        EXPECT_TRUE(log::captured().empty()) << log::captured().front().text;
        // The set in flight when the kill came may have landed or not; nothing else.
        ASSERT_GE(stored, confirmed);
        ASSERT_LE(stored, confirmed + 1);
        landed_in_flight += stored > confirmed;
        confirmed = stored;
    }
    std::cout << kills << " kills: every store intact, none below its last confirmed value ("
              << landed_in_flight << " kept the set in flight); " << confirmed << " coins\n";
    fs::remove_all(dir);
}

}  // namespace
