#pragma once
// RecordRef<T>: a field that names a content record of a registered record type. Scene files
// write the record's name; loading resolves it through the content records, which stay loaded
// (read-only) for as long as the content they came from.
#include <string>
#include <string_view>

#include "engine/reflect/registry.h"

namespace engine {

template <class T>
class RecordRef {
  public:
    RecordRef() = default;
    RecordRef(const T* record, std::string name) : record_(record), name_(std::move(name)) {}

    const T* get() const { return record_; }
    const T* operator->() const { return record_; }
    const T& operator*() const { return *record_; }
    explicit operator bool() const { return record_ != nullptr; }
    // The record's name in the content; empty for none.
    const std::string& name() const { return name_; }

  private:
    const T* record_ = nullptr;
    std::string name_;
};

// The registered name of a record type, which is also its kind for ReadContext::find_asset.
template <class T>
const std::string& record_type_name() {
    const TypeInfo* type = Registry::instance().find(typeid(T));
    if (!type || !type->is_record()) throw std::logic_error("record type not registered");
    return type->name();
}

template <class T>
struct FieldTraits<RecordRef<T>> {
    static Json write(const RecordRef<T>& v, const WriteContext&) {
        return v ? Json(v.name()) : Json(nullptr);
    }
    static void read(const Json& j, RecordRef<T>& v, ReadContext& c) {
        const std::string& kind = record_type_name<T>();
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) c.fail("the name of a " + kind + " record, or null");
        const auto& name = j.get_ref<const std::string&>();
        const void* record = c.find_asset(kind, name);
        if (!record)
            c.fail("the name of a " + kind + " record (there is none named \"" + name + "\")");
        v = RecordRef<T>(static_cast<const T*>(record), name);
    }
};

}  // namespace engine
