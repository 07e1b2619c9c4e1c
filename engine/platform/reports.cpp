/*
 * Turns attribution, ad revenue and analytics calls into JSON objects and hands them to a
 * ReportLog, which appends each to a file when one is set and keeps it in memory too. Stopping
 * Attribution silences its events and ad revenue but not Analytics, which has no such switch.
 */
#include "engine/platform/reports.h"

#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

void ReportLog::set_directory(std::optional<std::filesystem::path> directory) {
    file_.reset();
    // A new directory gets a fresh try even if writing to the last one failed. Lines already in
    // memory stay and are not copied to the new file.
    write_failed_ = false;
    if (directory) file_ = *directory / kFileName;
}

void ReportLog::append(nlohmann::ordered_json line) {
    if (file_ && !write_failed_) {
        std::error_code ignored;
        std::filesystem::create_directories(file_->parent_path(), ignored);
        std::ofstream out(*file_, std::ios::app | std::ios::binary);
        out << line.dump() << "\n";
        if (!out) {
            // Said once; the lines stay in memory.
            write_failed_ = true;
            log::error("cannot append to " + file_->string() + "; reports are kept in memory");
        }
    }
    // Bounded so a long headless run cannot grow without limit.
    if (lines_.size() >= 100000) lines_.erase(lines_.begin(), lines_.begin() + 50000);
    lines_.push_back(std::move(line));
}

void Attribution::start_ad_revenue(const std::vector<std::string>&) { ad_revenue_started_ = true; }

void Attribution::send_event(const std::string& name,
                             const std::map<std::string, std::string>& values) {
    if (stopped_) return;
    nlohmann::ordered_json line{{"sdk", "attribution"}, {"event", name}};
    // Set explicitly so that an event without values is written with {} and not without the key.
    line["values"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) line["values"][key] = value;
    log_.append(std::move(line));
}

void Attribution::log_ad_revenue(const AdRevenueRecord& record) {
    if (stopped_) return;
    nlohmann::ordered_json line{{"sdk", "revenue"},
                                {"event", "ad_revenue"},
                                {"network", record.monetization_network},
                                {"mediation", record.mediation_network},
                                {"revenue", record.revenue},
                                {"currency", record.currency}};
    line["parameters"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : record.parameters) line["parameters"][key] = value;
    log_.append(std::move(line));
}

void Analytics::log_event(const std::string& name, const std::string& key,
                          const std::string& value) {
    log_.append({{"sdk", "analytics"}, {"event", name}, {"key", key}, {"value", value}});
}

}  // namespace engine
