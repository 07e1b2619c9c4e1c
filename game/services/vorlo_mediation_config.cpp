/*
 * Holds one parsed copy of a JSON settings file in static state and routes reads and changes of
 * settings through it. A call that needs a setting goes through EnsureRead, which loads the file
 * by way of ReadConfig and FromJson when no copy is held. A change is made in that copy, then
 * WriteConfig sends the whole of it out through ToJson. SetProjectDirectory and Forget drop the
 * copy, and the next such call reads the file again.
 */
#include "game/services/vorlo_mediation_config.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/ads_sdk.h"

namespace VORLOMediation {
namespace {

using Json = nlohmann::ordered_json;

// Reads a text member into `out` when present; false when it is there but not a text.
bool read_text(const Json& object, const char* name, std::string& out, std::string& error) {
    const auto it = object.find(name);
    // Absent and null both count as success and leave `out` alone, so the default stays: without
    // fmediationVersion in the text, the new config keeps "v2.6".
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + name + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// A nested section: absent or null keeps the new section's defaults.
const Json* section(const Json& object, const char* name, std::string& error) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return nullptr;
    // A section of the wrong type yields nullptr just as an absent one does; only the filled
    // `error` tells them apart, so the caller has to look at it.
    if (!it->is_object()) error = std::string("\"") + name + "\" is not an object";
    return it->is_object() ? &*it : nullptr;
}

}  // namespace

std::shared_ptr<VORLOMediation_Config::kelvaneConfig> VORLOMediation_Config::kelvaneConfig::clone()
    const {
    return std::make_shared<kelvaneConfig>(*this);
}

std::shared_ptr<VORLOMediation_Config::maxConfig> VORLOMediation_Config::maxConfig::clone() const {
    return std::make_shared<maxConfig>(*this);
}

VORLOMediation_Config::config::config(bool enableLogData4Game, std::string maxSDKKey,
                                      std::string rewardedVideoKey, std::string interKey,
                                      std::string BannerKey)
    : enableLogData4Game(enableLogData4Game) {
    // The default member initialisers have already made `max`, so it can be dereferenced here. The
    // rewarded id comes before the interstitial id in this parameter list but after it in
    // ConfigMAX; both are strings, so a swapped pair would compile.
    max->MaxSdkKey = std::move(maxSDKKey);
    max->RewardedAdUnitId = std::move(rewardedVideoKey);
    max->InterstitialAdUnitId = std::move(interKey);
    max->BannerAdUnitId = std::move(BannerKey);
}

std::string VORLOMediation_Config::ToJson(const config& value) {
    // A null section is written as an empty one. The conditional mixes an lvalue with a temporary,
    // so it gives a temporary copy in both cases, and binding that to a const reference keeps it
    // alive until the function returns.
    const kelvaneConfig& k = value.kelvane ? *value.kelvane : kelvaneConfig();
    const maxConfig& m = value.max ? *value.max : maxConfig();
    // A braced list of pairs that each start with a string becomes a JSON object. Only the members
    // listed here reach the file, so a new setting needs an entry both here and in FromJson.
    const Json document{
        {"fmediationVersion", value.fmediationVersion},
        {"enableLogData4Game", value.enableLogData4Game},
        {"kelvane",
         {{"kelvane_key_android", k.kelvane_key_android}, {"kelvane_key_ios", k.kelvane_key_ios}}},
        {"max",
         {{"MaxSdkKey", m.MaxSdkKey},
          {"InterstitialAdUnitId", m.InterstitialAdUnitId},
          {"RewardedAdUnitId", m.RewardedAdUnitId},
          {"RewardedInterstitialAdUnitId", m.RewardedInterstitialAdUnitId},
          {"BannerAdUnitId", m.BannerAdUnitId},
          {"MRecAdUnitId", m.MRecAdUnitId}}}};
    return document.dump();
}

std::shared_ptr<VORLOMediation_Config::config> VORLOMediation_Config::FromJson(
    std::string_view text, std::string& error) {
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    if (!document.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    // Filled apart from the held configuration, so a text that fails halfway leaves nothing
    // half-read behind. `error` must come in empty, because the checks below take any content in
    // it as a failure.
    auto value = std::make_shared<config>();
    bool ok = read_text(document, "fmediationVersion", value->fmediationVersion, error);
    if (const auto it = document.find("enableLogData4Game"); ok && it != document.end()) {
        ok = it->is_boolean();
        if (ok)
            value->enableLogData4Game = it->get<bool>();
        else
            error = "\"enableLogData4Game\" is not true or false";
    }
    if (const Json* k = ok ? section(document, "kelvane", error) : nullptr)
        ok = read_text(*k, "kelvane_key_android", value->kelvane->kelvane_key_android, error) &&
             read_text(*k, "kelvane_key_ios", value->kelvane->kelvane_key_ios, error);
    // section() reports a wrong type through `error` alone and leaves `ok` true, so both are
    // tested. For {"kelvane": 5} `ok` stays true, `error` is set, "max" is skipped and the
    // function returns nullptr.
    if (const Json* m = ok && error.empty() ? section(document, "max", error) : nullptr)
        ok = read_text(*m, "MaxSdkKey", value->max->MaxSdkKey, error) &&
             read_text(*m, "InterstitialAdUnitId", value->max->InterstitialAdUnitId, error) &&
             read_text(*m, "RewardedAdUnitId", value->max->RewardedAdUnitId, error) &&
             read_text(*m, "RewardedInterstitialAdUnitId", value->max->RewardedInterstitialAdUnitId,
                       error) &&
             read_text(*m, "BannerAdUnitId", value->max->BannerAdUnitId, error) &&
             read_text(*m, "MRecAdUnitId", value->max->MRecAdUnitId, error);
    if (!ok || !error.empty()) return nullptr;
    return value;
}

void VORLOMediation_Config::SetProjectDirectory(std::filesystem::path directory) {
    projectDirectory_ = std::move(directory);
    // The held copy belongs to the old folder; if kept, the next setter would write it into the
    // new folder's file.
    _config.reset();
}

std::filesystem::path VORLOMediation_Config::ConfigFile() { return projectDirectory_ / configPath; }

void VORLOMediation_Config::Forget() { _config.reset(); }

std::shared_ptr<VORLOMediation_Config::config> VORLOMediation_Config::ReadConfig() {
    const std::filesystem::path file = ConfigFile();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::log::error("cannot read the mediation configuration " + file.string() + ": " +
                           std::strerror(errno));
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    if (text.str().empty()) {
        _config = std::make_shared<config>();
        WriteConfig();
        return _config;
    }
    std::string error;
    std::shared_ptr<config> value = FromJson(text.str(), error);
    if (!value) {
        engine::log::error("the mediation configuration " + file.string() +
                           " is not a configuration (" + error + "); it is left as it is");
        return nullptr;
    }
    _config = std::move(value);
    return _config;
}

void VORLOMediation_Config::WriteConfig() {
    if (!_config) return;
    const std::filesystem::path file = ConfigFile();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ToJson(*_config) << "\n";
    if (!out)
        engine::log::error("cannot write the mediation configuration " + file.string() + ": " +
                           std::strerror(errno));
}

// When nothing is held and the read fails, nothing is held afterwards either, so the next call
// tries the file again and logs again.
bool VORLOMediation_Config::EnsureRead() { return _config || ReadConfig(); }

// Reads the file even when a copy is held, and hands out the held object itself rather than a
// clone: what the caller changes in it goes out with the next write.
std::shared_ptr<VORLOMediation_Config::config> VORLOMediation_Config::ValidateConfig() {
    return ReadConfig();
}

std::string VORLOMediation_Config::GetKelvaneVersion() { return engine::AdsSdk::kPluginVersion; }

std::shared_ptr<VORLOMediation_Config::kelvaneConfig> VORLOMediation_Config::GetKelvaneConfig() {
    return EnsureRead() ? _config->kelvane->clone() : std::make_shared<kelvaneConfig>();
}

std::shared_ptr<VORLOMediation_Config::maxConfig> VORLOMediation_Config::GetMaxConfig() {
    return EnsureRead() ? _config->max->clone() : std::make_shared<maxConfig>();
}

void VORLOMediation_Config::SetLogData4Game(bool enable) {
    if (!EnsureRead()) return;
    _config->enableLogData4Game = enable;
    WriteConfig();
}

void VORLOMediation_Config::SetKelvaneConfig(std::shared_ptr<kelvaneConfig> value) {
    if (!EnsureRead()) return;
    // Null turns into an empty section, since ConfigKelvane and GetKelvaneConfig dereference
    // `kelvane` without a test.
    _config->kelvane = value ? std::move(value) : std::make_shared<kelvaneConfig>();
    WriteConfig();
}

void VORLOMediation_Config::SetMaxConfig(std::shared_ptr<maxConfig> value) {
    if (!EnsureRead()) return;
    _config->max = value ? std::move(value) : std::make_shared<maxConfig>();
    WriteConfig();
}

void VORLOMediation_Config::SetSdkVersion(const std::string& version) {
    if (!EnsureRead()) return;
    _config->fmediationVersion = version;
    WriteConfig();
}

void VORLOMediation_Config::ConfigKelvane(const std::string& kelvane_key_android,
                                          const std::string& kelvane_key_ios) {
    if (!EnsureRead()) return;
    _config->kelvane->kelvane_key_android = kelvane_key_android;
    _config->kelvane->kelvane_key_ios = kelvane_key_ios;
    WriteConfig();
}

void VORLOMediation_Config::ConfigMAX(const std::string& MaxSdkKey,
                                      const std::string& InterstitialAdUnitId,
                                      const std::string& RewardedAdUnitId,
                                      const std::string& RewardedInterstitialAdUnitId,
                                      const std::string& BannerAdUnitId,
                                      const std::string& MRecAdUnitId) {
    if (!EnsureRead()) return;
    // Changed in place, so a section handed over earlier through SetMaxConfig sees the new ids as
    // well.
    maxConfig& m = *_config->max;
    m.MaxSdkKey = MaxSdkKey;
    m.InterstitialAdUnitId = InterstitialAdUnitId;
    m.RewardedAdUnitId = RewardedAdUnitId;
    m.RewardedInterstitialAdUnitId = RewardedInterstitialAdUnitId;
    m.BannerAdUnitId = BannerAdUnitId;
    m.MRecAdUnitId = MRecAdUnitId;
    WriteConfig();
}

}  // namespace VORLOMediation
