/*
 * Pairs language names with engine language values and reports the device's language.
 */
#include "game/services/language_dictionary.h"

using engine::SystemLanguage;

// A vector keeps the written order and allows repeated values: English stands under both "English"
// and "Hindi", so a search by value from the front meets "English" first.
const std::vector<std::pair<std::string, SystemLanguage>> LanguageDictionary::diclanguageCode = {
    {"English", SystemLanguage::English},
    {"Vietnamese", SystemLanguage::Vietnamese},
    {"Chinese (Simplified)", SystemLanguage::ChineseSimplified},
    {"French", SystemLanguage::French},
    {"German", SystemLanguage::German},
    {"Hindi", SystemLanguage::English},
    {"Indonesian", SystemLanguage::Indonesian},
    {"Italian", SystemLanguage::Italian},
    {"Japanese", SystemLanguage::Japanese},
    {"Korean", SystemLanguage::Korean},
    {"Portuguese", SystemLanguage::Portuguese},
    {"Russian", SystemLanguage::Russian},
    {"Spanish", SystemLanguage::Spanish},
    {"Thai", SystemLanguage::Thai},
    {"Turkish", SystemLanguage::Turkish},
};

// Asks the device on each call; nothing is cached here.
SystemLanguage LanguageDictionary::GetLanguage() {
    return engine::Device::current().system_language();
}
