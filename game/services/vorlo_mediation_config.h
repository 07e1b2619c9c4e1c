#pragma once
// VORLOMediation_Config: the mediation configuration file, a small JSON text holding the
// mediation keys of two ad networks. The adapter does not read it; it is for the tools that
// set the keys.
//
// The file is read on first use (again by ValidateConfig) and written after every change,
// compact, members in declaration order, with one line end. An empty file reads as the
// defaults and is filled with them. A missing file, or one that is not such a JSON object, is
// one error line naming the file: getters then return the defaults, and setters change and
// write nothing, so a broken file is never overwritten.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace VORLOMediation {

class VORLOMediation_Config {
  public:
    class kelvaneConfig {
      public:
        std::string kelvane_key_android;
        std::string kelvane_key_ios;
        std::shared_ptr<kelvaneConfig> clone() const;
    };
    class maxConfig {
      public:
        std::string MaxSdkKey;
        std::string InterstitialAdUnitId;
        std::string RewardedAdUnitId;
        std::string RewardedInterstitialAdUnitId;
        std::string BannerAdUnitId;
        std::string MRecAdUnitId;
        std::shared_ptr<maxConfig> clone() const;
    };
    class config {
      public:
        std::string fmediationVersion = "v2.6";
        bool enableLogData4Game = false;
        std::shared_ptr<kelvaneConfig> kelvane = std::make_shared<kelvaneConfig>();
        std::shared_ptr<maxConfig> max = std::make_shared<maxConfig>();

        config() = default;
        config(bool enableLogData4Game, std::string maxSDKKey, std::string rewardedVideoKey,
               std::string interKey, std::string BannerKey);
    };

    VORLOMediation_Config() = delete;

    static std::shared_ptr<config> ValidateConfig();
    static std::string GetKelvaneVersion();
    static std::shared_ptr<kelvaneConfig> GetKelvaneConfig();
    static std::shared_ptr<maxConfig> GetMaxConfig();
    static void SetLogData4Game(bool enable);
    // The section itself becomes part of the configuration, not a copy.
    static void SetKelvaneConfig(std::shared_ptr<kelvaneConfig> section);
    static void SetMaxConfig(std::shared_ptr<maxConfig> section);
    static void SetSdkVersion(const std::string& version);
    static void ConfigKelvane(const std::string& kelvane_key_android,
                              const std::string& kelvane_key_ios);
    static void ConfigMAX(const std::string& MaxSdkKey, const std::string& InterstitialAdUnitId,
                          const std::string& RewardedAdUnitId,
                          const std::string& RewardedInterstitialAdUnitId,
                          const std::string& BannerAdUnitId, const std::string& MRecAdUnitId);

    // The JSON text of a configuration, and back: nothing (the reason in `error`) for a text
    // that is not a configuration object.
    static std::string ToJson(const config& value);
    static std::shared_ptr<config> FromJson(std::string_view text, std::string& error);

    // `configPath` is relative to the project folder: the working directory unless set.
    static void SetProjectDirectory(std::filesystem::path directory);
    static std::filesystem::path ConfigFile();
    // Forgets what was read (a new run of the application).
    static void Forget();

  private:
    static constexpr const char* configPath =
        "Assets/1VORLOMediationSDK/Resources/vorlo_mediation_config.txt";

    static std::shared_ptr<config> ReadConfig();
    static void WriteConfig();
    // Reads the file if nothing was read yet; false when it cannot be read.
    static bool EnsureRead();

    static inline std::shared_ptr<config> _config;
    static inline std::filesystem::path projectDirectory_;
};

}  // namespace VORLOMediation
