#pragma once
// The content records: named, read-only records of registered record types, read from the
// JSON files of one folder. A file holds records of one type, in order:
//
//   {"type": "LevelData", "records": [{"name": "level_1", "value": {"time": 90}}, ...]}
//
// Records of a type keep the order of their files (by file name) and of their entries, and
// may name records of any type (RecordRef fields) in any file.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/registry.h"

namespace engine {

class RecordDatabase {
  public:
    // Replaces the records with those of every *.json file in `directory` (none when it does
    // not exist). On a ContentError the records stay as they were.
    void load(const std::filesystem::path& directory);

    // A record of the named type, or nullptr.
    const void* find(std::string_view type, std::string_view name) const;
    template <class T>
    const T* find(std::string_view name) const {
        return static_cast<const T*>(find(Registry::instance().find(typeid(T))->name(), name));
    }
    // Every record of a type in content order.
    template <class T>
    std::vector<const T*> all() const {
        std::vector<const T*> out;
        for (const Entry& e : entries(Registry::instance().find(typeid(T))->name()))
            out.push_back(static_cast<const T*>(e.record.get()));
        return out;
    }
    std::vector<std::string> names(std::string_view type) const;

  private:
    struct Entry {
        std::string name;
        std::shared_ptr<void> record;
    };
    const std::vector<Entry>& entries(std::string_view type) const;

    std::map<std::string, std::vector<Entry>, std::less<>> by_type_;
};

}  // namespace engine
