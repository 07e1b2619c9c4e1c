#pragma once
// A registered plain record held through a shared_ptr, so that several fields can refer to
// one record (an ObjectPool's entry and the gun that registered it). In content it is written
// as the record's fields, or null for none; reading makes a record of its own.
#include <memory>

#include "engine/reflect/registry.h"

template <class R>
    struct engine::FieldTraits < std::shared_ptr<R>,
    std::enable_if_t < requires {
    &R::describe;
} && !std::is_base_of_v < engine::Component,
    R >>> {static Json write(const std::shared_ptr<R>& v, const WriteContext& w){
              return v ? FieldTraits<R>::write(*v, w) : Json(nullptr);
}
static void read(const Json& j, std::shared_ptr<R>& v, ReadContext& c) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    v = std::make_shared<R>();
    FieldTraits<R>::read(j, *v, c);
}
}
;
