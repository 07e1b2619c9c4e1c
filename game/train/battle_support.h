#pragma once
// Helpers the train battle shares.
//
// EntryAt: the entry of an authored list at an index read from the saved progress. A damaged
// save can hold any number, so an index outside the list takes the nearest entry, with an
// error line; an empty list gives a default entry.
#include <string>
#include <vector>

#include "engine/core/log.h"

template <class T>
const T& EntryAt(const std::vector<T>& list, int index, const char* what) {
    static const T none{};
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return list[index];
    engine::log::error(std::string(what) + ": no entry " + std::to_string(index) + " among " +
                       std::to_string(list.size()));
    if (list.empty()) return none;
    return list[index < 0 ? 0 : list.size() - 1];
}
