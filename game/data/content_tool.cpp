/*
 * Rewrites the derived `min` and `max` texts of gun records inside their JSON file. The file is
 * parsed into an ordered document, each record's `value` is read into a GunData, the summaries are
 * recomputed there, and just these two texts go back into the document. The new text is then
 * compared with the original, and a difference is what leads to a write. The first content error
 * ends the run before anything is written.
 */
#include "game/data/content_tool.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "game/data/content_records.h"

namespace {

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool UpdateGunSummaries(const std::filesystem::path& guns_file, bool& ok) {
    ok = false;
    const std::string original = read_file(guns_file);
    // Ordered, so that the rewritten file keeps the authors' key order.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(original, nullptr, false);
    engine::ReadContext context(guns_file.string());
    try {
        if (document.is_discarded()) context.fail("a JSON document");
        // The shape is checked before any record is touched, because the loop below indexes
        // straight into `records`.
        if (!document.is_object() || !document.contains("records") ||
            !document["records"].is_array())
            context.fail("{\"type\": \"GunData\", \"records\": [...]}");
        engine::ReadContext::Scope records_scope(context, "records");
        auto& records = document["records"];
        for (std::size_t i = 0; i < records.size(); ++i) {
            engine::ReadContext::Scope record_scope(context, std::to_string(i));
            if (!records[i].is_object() || !records[i].contains("value"))
                context.fail("a record {\"name\": ..., \"value\": {...}}");
            engine::ReadContext::Scope value_scope(context, "value");
            GunData gun;
            // The document is ordered while the field reader takes engine::Json, so the value
            // crosses over as text: dumped here and parsed again.
            engine::FieldTraits<GunData>::read(engine::Json::parse(records[i]["value"].dump()), gun,
                                               context);
            gun.RecomputeSummaries();
            records[i]["value"]["min"] = gun.min;
            records[i]["value"]["max"] = gun.max;
        }
    } catch (const engine::ContentError& error) {
        engine::log::error(error.what());
        return false;
    }
    // Set before the comparison, so that a file already up to date returns false with `ok` true,
    // unlike a content error, which returns false with `ok` false.
    ok = true;
    const std::string updated = document.dump(2) + "\n";
    if (updated == original) return false;

    // Written beside and renamed over, so an interrupted run never leaves half a file.
    std::filesystem::path temporary = guns_file;
    temporary += ".tmp";
    {
        // The enclosing block closes the stream before the rename below; binary mode keeps the
        // bytes equal to `updated`, which the next run compares against.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << updated;
        if (!out.flush()) {
            engine::log::error("cannot write " + temporary.string());
            ok = false;
            return false;
        }
    }
    std::filesystem::rename(temporary, guns_file);
    return true;
}
