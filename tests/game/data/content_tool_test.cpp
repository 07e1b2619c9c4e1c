/*
 * Checks UpdateGunSummaries on gun records kept in a file: summaries that match, summaries that
 * are stale, and a record that does not fit its type. Each test writes its JSON into a temporary
 * directory, runs the tool on that copy and compares the file afterwards. The return value tells
 * whether the file was rewritten and ok whether the records could be read, so a false return has
 * to be judged together with ok.
 */
#include "game/data/content_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ContentToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvath_content_tool_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Without this the last captured entry could stem from an earlier test in the same
        // process.
        engine::log::clear_captured();
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& text) {
        const fs::path file = dir_ / "guns.json";
        // The stream is a temporary, closed at the end of this statement, so the text is written
        // out before the path is returned.
        std::ofstream(file) << text;
        return file;
    }
    fs::path dir_;
};

TEST_F(ContentToolTest, CommittedGunRecordsAreUpToDate) {
    const fs::path committed = fs::path(MORVATH_CONTENT_DIR) / "data" / "guns.json";
    const fs::path copy = write(read(committed));
    bool ok = false;
    EXPECT_FALSE(UpdateGunSummaries(copy, ok)) << "run morvath --update-content";
    EXPECT_TRUE(ok);
    EXPECT_EQ(read(copy), read(committed));
}

TEST_F(ContentToolTest, RewritesStaleSummaries) {
    // An entry without a price counts as 0: min is 10 * 2 = 20 at 0 + 0, max is 25 * 4 = 100 at
    // 300 + 400 = 700.
    const fs::path file = write(R"({"type": "GunData", "records": [{"name": "g", "value": {
        "min": "stale", "powers": [{"value": 10}, {"price": 300, "value": 25}],
        "rates": [{"value": 2}, {"price": 400, "value": 4}]}}]})");
    bool ok = false;
    EXPECT_TRUE(UpdateGunSummaries(file, ok));
    EXPECT_TRUE(ok);
    const auto j = engine::Json::parse(read(file));
    EXPECT_EQ(j["records"][0]["value"]["min"], "20 : 0");
    EXPECT_EQ(j["records"][0]["value"]["max"], "100 : 700");
    EXPECT_FALSE(UpdateGunSummaries(file, ok)) << "a second run changes nothing";
}

TEST_F(ContentToolTest, BrokenRecordsAreReportedAndLeftAlone) {
    const std::string broken =
        R"({"type": "GunData", "records": [{"name": "g", "value": {"index": "one"}}]})";
    const fs::path file = write(broken);
    // Starts as true, so the check below passes only if the call itself clears it.
    bool ok = true;
    EXPECT_FALSE(UpdateGunSummaries(file, ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(read(file), broken);
    ASSERT_FALSE(engine::log::captured().empty());
    EXPECT_NE(engine::log::captured().back().text.find("/records/0/value/index"),
              std::string::npos);
}

}  // namespace
