#pragma once
// LanguageDictionary: the device's language, and a table of language names.
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/device.h"

class LanguageDictionary {
  public:
    LanguageDictionary() = delete;

    // From display name to device language, in order.
    static const std::vector<std::pair<std::string, engine::SystemLanguage>> diclanguageCode;

    static engine::SystemLanguage GetLanguage();
};
