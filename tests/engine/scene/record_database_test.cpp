// Content records: files of one type each, kept in order, naming each other across files.
#include <gtest/gtest.h>

#include "engine/reflect/registry.h"
#include "engine/scene/record_database.h"
#include "tests/engine/scene/scene_test_support.h"

using namespace engine;
using scene_test::SceneProbeItem;
using scene_test::TempContent;

namespace {

TEST(RecordDatabaseTest, KeepsContentOrderAndResolvesNamesAcrossFiles) {
    TempContent dir;
    // Written first, yet its record is expected last: the records of a_items.json come before
    // those of b_more.json, which gives a, b, c.
    dir.write("data/b_more.json", R"({"type": "SceneProbeItem", "records": [
        {"name": "c", "value": {"title": "C", "next": "a"}}]})");
    dir.write("data/a_items.json", R"({"type": "SceneProbeItem", "records": [
        {"name": "a", "value": {"title": "A", "next": "c", "levels": [{"price": 1}, {"price": 2, "value": 0.5}]}},
        {"name": "b"}]})");
    dir.write("data/notes.txt", "not content");
    RecordDatabase db;
    db.load(dir.root() / "data");
    EXPECT_EQ(db.names("SceneProbeItem"), (std::vector<std::string>{"a", "b", "c"}));
    const auto all = db.all<SceneProbeItem>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->title, "A");
    EXPECT_EQ(all[0]->levels[1].value, 0.5f);
    // a and c name each other across the two files, so no reading order could resolve both links
    // at once. The names can be resolved only after both files have been read.
    EXPECT_EQ(all[0]->next.get(), all[2]);
    EXPECT_EQ(all[2]->next.get(), all[0]);
    EXPECT_EQ(all[1]->title, "") << "a record without a value has its defaults";
    // Compares addresses: find and all hand out the same stored record, not copies.
    EXPECT_EQ(db.find<SceneProbeItem>("b"), all[1]);
    EXPECT_EQ(db.find<SceneProbeItem>("z"), nullptr);
    EXPECT_EQ(db.find("NoSuchType", "a"), nullptr);

    RecordDatabase empty;
    // A folder that does not exist gives an empty database and no error.
    empty.load(dir.root() / "nothing-here");
    EXPECT_TRUE(empty.names("SceneProbeItem").empty());
}

TEST(RecordDatabaseTest, ErrorsNameFileAndPathAndKeepTheOldRecords) {
    // path is the JSON pointer to the offending value, and expected is a fragment of the message.
    // An empty path means the document as a whole, as for text that cannot be parsed.
    struct Case {
        const char* text;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"type": "SceneProbeItem", "records": [{"name": "x"}, {"name": "x"}]})",
         "/records/1/name", "unique"},
        {R"({"type": "SceneProbe", "records": []})", "/type", "a registered record type"},
        {R"({"type": "SceneProbeItem", "records": [{"value": {}}]})", "/records/0/name",
         "the record's name"},
        {R"({"type": "SceneProbeItem", "records": [{"name": "x", "value": {"title": 3}}]})",
         "/records/0/value/title", "a text"},
        {R"({"type": "SceneProbeItem", "records": [{"name": "x", "value": {"next": "nobody"}}]})",
         "/records/0/value/next", "none named \"nobody\""},
        {R"({"type": "SceneProbeItem", "records": [{"name": "x", "extra": 1}]})",
         "/records/0/extra", "only the keys"},
        {R"({"type": "SceneProbeItem", "records": {"x": {}}})", "/records", "a list of records"},
        {R"({"type": "SceneProbeItem", "records": [)", "", "valid JSON"},
    };
    // Loaded once, before the loop. Each failing load must leave this record in place, so a load
    // may replace the old records only after the new ones have been read without an error.
    TempContent good;
    good.write("data/items.json", R"({"type": "SceneProbeItem", "records": [{"name": "kept"}]})");
    RecordDatabase db;
    db.load(good.root() / "data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempContent dir;
        dir.write("data/items.json", c.text);
        try {
            db.load(dir.root() / "data");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), dir.file("data/items.json"));
            EXPECT_EQ(e.json_path(), c.path);
            EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
        }
        // Checked after each case and on the same database, so damage done by one failed load
        // shows up at that case.
        EXPECT_EQ(db.names("SceneProbeItem"), std::vector<std::string>{"kept"});
    }
}

}  // namespace
