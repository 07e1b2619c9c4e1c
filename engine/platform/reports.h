#pragma once
// What the game reports to the attribution and analytics SDKs, as the simulated SDKs keep it:
// every call is one JSON line, in order, appended to events.jsonl in the data directory
// (only kept in memory without one), so that a person and a test can read it.
//
//   {"sdk":"attribution","event":"unique_user","values":{"1":"1"}}
//   {"sdk":"analytics","event":"unique_user","key":"1","value":"1"}
//   {"sdk":"revenue","event":"ad_revenue","network":"...","mediation":"...","revenue":0.01,"currency":"USD","parameters":{...}}
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class ReportLog {
  public:
    static constexpr const char* kFileName = "events.jsonl";

    // Where lines are appended from now on; nothing: memory only.
    void set_directory(std::optional<std::filesystem::path> directory);
    const std::optional<std::filesystem::path>& file() const { return file_; }

    void append(nlohmann::ordered_json line);
    // The lines reported by this process, oldest first.
    const std::vector<nlohmann::ordered_json>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

  private:
    std::optional<std::filesystem::path> file_;
    std::vector<nlohmann::ordered_json> lines_;
    bool write_failed_ = false;
};

struct AdRevenueRecord {
    std::string monetization_network;
    std::string mediation_network;
    double revenue = 0.0;
    std::string currency;
    std::map<std::string, std::string> parameters;
};

// The attribution SDK.
class Attribution {
  public:
    explicit Attribution(ReportLog& log) : log_(log) {}

    void start_ad_revenue(const std::vector<std::string>& kinds);
    bool ad_revenue_started() const { return ad_revenue_started_; }
    // A stopped SDK (the player opted out) takes nothing.
    bool is_stopped() const { return stopped_; }
    void set_stopped(bool stopped) { stopped_ = stopped; }
    void send_event(const std::string& name, const std::map<std::string, std::string>& values);
    void log_ad_revenue(const AdRevenueRecord& record);

    void restart() { ad_revenue_started_ = false; }
    void reset() { ad_revenue_started_ = stopped_ = false; }

  private:
    ReportLog& log_;
    bool ad_revenue_started_ = false;
    bool stopped_ = false;
};

// The analytics SDK: events with one text parameter.
class Analytics {
  public:
    explicit Analytics(ReportLog& log) : log_(log) {}
    void log_event(const std::string& name, const std::string& key, const std::string& value);

  private:
    ReportLog& log_;
};

}  // namespace engine
