/*
 * Loads every .json file of a folder into lists of named records, grouped by type. The load has
 * two passes: the first checks each file, creates the records and registers their names; the
 * second fills in their values, so a value may name a record from a later file or even itself.
 * Everything is built in a separate database and moved in at the end, so a failed load leaves the
 * earlier records in place. Lookups then scan the list of one type.
 */
#include "engine/scene/record_database.h"

#include <algorithm>

#include "engine/reflect/registry.h"
#include "engine/scene/json_file.h"

namespace engine {
namespace {

// Record values may name other records, of any file: they resolve against every record
// already named, which is all of them by the time values are read.
class RecordContext final : public ReadContext {
  public:
    RecordContext(std::string file, const RecordDatabase& records)
        : ReadContext(std::move(file)), records_(records) {}
    const void* find_asset(std::string_view kind, std::string_view name) override {
        return records_.find(kind, name);
    }

  private:
    const RecordDatabase& records_;
};

// Owns neither pointer: value points into a document and record into an entry of the new database,
// and both must outlive the second pass.
struct PendingValue {
    std::string file;
    std::size_t index;
    const TypeInfo* type;
    const Json* value;
    void* record;
};

}  // namespace

void RecordDatabase::load(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A missing folder gives no files and so an empty database, not an error.
    if (std::filesystem::is_directory(directory, error))
        for (const auto& item : std::filesystem::directory_iterator(directory, error))
            if (item.path().extension() == ".json") files.push_back(item.path());
    // Directory order is unspecified; sorting fixes the order of the records and which error is
    // met first.
    std::sort(files.begin(), files.end());

    std::vector<Json> documents;
    // Needed for more than speed: pending values point into these documents, and a reallocation
    // could leave those pointers dangling.
    documents.reserve(files.size());
    RecordDatabase next;
    std::vector<PendingValue> pending;
    for (const auto& path : files) {
        const std::string file = path.string();
        const Json& doc = documents.emplace_back(read_json_file(path));
        ReadContext c(file);
        if (!doc.is_object()) c.fail("an object: {\"type\": ..., \"records\": [...]}");
        for (const auto& [key, value] : doc.items()) {
            ReadContext::Scope at(c, key);
            if (key != "type" && key != "records") c.fail("only the keys type and records");
        }
        const TypeInfo* type = nullptr;
        {
            ReadContext::Scope at(c, "type");
            const auto it = doc.find("type");
            if (it == doc.end() || !it->is_string()) c.fail("the name of a record type");
            type = Registry::instance().find(it->get_ref<const std::string&>());
            if (!type || !type->is_record()) c.fail("the name of a registered record type");
        }
        ReadContext::Scope records_at(c, "records");
        const auto list = doc.find("records");
        if (list == doc.end() || !list->is_array()) c.fail("a list of records");
        // Files of the same type share one list, so their records follow each other in file order.
        auto& entries = next.by_type_[type->name()];
        for (std::size_t i = 0; i < list->size(); ++i) {
            ReadContext::Scope entry_at(c, std::to_string(i));
            const Json& entry = (*list)[i];
            if (!entry.is_object()) c.fail("a record: {\"name\": ..., \"value\": {...}}");
            for (const auto& [key, value] : entry.items()) {
                ReadContext::Scope at(c, key);
                if (key != "name" && key != "value") c.fail("only the keys name and value");
            }
            std::string name;
            {
                ReadContext::Scope at(c, "name");
                const auto it = entry.find("name");
                if (it == entry.end() || !it->is_string() ||
                    it->get_ref<const std::string&>().empty())
                    c.fail("the record's name, a text that is not empty");
                name = it->get<std::string>();
                // Looks through earlier files as well as this one. If a.json and b.json both hold
                // "x" for the same type, the second "x" fails.
                if (next.find(type->name(), name))
                    c.fail("a name unique among the " + type->name() + " records");
            }
            std::shared_ptr<void> record = type->create_record();
            const auto value = entry.find("value");
            // A record without a value is not queued and stays as create_record made it. The raw
            // pointer survives growth of the list, which moves the shared_ptr but not the record.
            if (value != entry.end()) pending.push_back({file, i, type, &*value, record.get()});
            entries.push_back({std::move(name), std::move(record)});
        }
    }
    for (const PendingValue& p : pending) {
        RecordContext c(p.file, next);
        // The first pass's scopes are gone, so the path is rebuilt: an error in the fourth record
        // is reported under records, 3, value.
        ReadContext::Scope records_at(c, "records");
        ReadContext::Scope entry_at(c, std::to_string(p.index));
        ReadContext::Scope value_at(c, "value");
        read_fields(*p.type, p.record, *p.value, c);
    }
    by_type_ = std::move(next.by_type_);
}

const std::vector<RecordDatabase::Entry>& RecordDatabase::entries(std::string_view type) const {
    // Gives unknown types an empty list to refer to, without adding them to the map.
    static const std::vector<Entry> none;
    const auto it = by_type_.find(type);
    return it == by_type_.end() ? none : it->second;
}

// An unknown type and an unknown name both give null. The pointer does not keep the record alive.
const void* RecordDatabase::find(std::string_view type, std::string_view name) const {
    for (const Entry& e : entries(type))
        if (e.name == name) return e.record.get();
    return nullptr;
}

std::vector<std::string> RecordDatabase::names(std::string_view type) const {
    std::vector<std::string> out;
    for (const Entry& e : entries(type)) out.push_back(e.name);
    return out;
}

}  // namespace engine
