/*
 * Keeps notification channels and scheduled notifications in two maps and mirrors both to a JSON
 * file. set_directory drops the current state and loads the file; each later registration or
 * accepted scheduling changes a map and then has save rewrite the whole file. A channel must be
 * known before schedule accepts it, and channels loaded from the file count as known. Without a
 * directory the maps work alone and nothing is written.
 */
#include "engine/platform/local_notifications.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// The order matters: set_directory reads the four numbers back by index, 0 for red to 3 for alpha.
Json color_json(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace

void LocalNotifications::set_directory(std::optional<std::filesystem::path> directory) {
    // Entries from an earlier directory must not mix with the new file's. This also leaves file_
    // unset, which is the memory-only mode.
    reset();
    if (!directory) return;
    file_ = *directory / kFileName;
    std::ifstream in(*file_, std::ios::binary);
    if (!in) return;  // nothing scheduled yet
    std::stringstream text;
    text << in.rdbuf();
    try {
        const Json document = Json::parse(text.str());
        for (const auto& [id, channel] : document.at("channels").items())
            channels_[id] = {
                id, channel.at("name").get<std::string>(),
                channel.at("description").get<std::string>(),
                static_cast<NotificationImportance>(channel.at("importance").get<int>())};
        for (const Json& entry : document.at("scheduled")) {
            const auto fire = Device::parse_local(entry.at("fire_time").get<std::string>());
            // The throw lands in the catch below, so one unreadable time discards everything in
            // the file, not just its own entry.
            if (!fire) throw std::invalid_argument("bad fire_time");
            const Json& color = entry.at("color");
            LocalNotification n{entry.at("title").get<std::string>(),
                                entry.at("text").get<std::string>(),
                                *fire,
                                {color.at(0).get<float>(), color.at(1).get<float>(),
                                 color.at(2).get<float>(), color.at(3).get<float>()},
                                entry.at("small_icon").get<std::string>(),
                                entry.at("large_icon").get<std::string>()};
            // Loaded entries leave schedule_count_ alone: after loading three and scheduling one
            // under a new id, scheduled() holds four and the count is 1.
            scheduled_[entry.at("id").get<int>()] = {entry.at("channel").get<std::string>(), n};
        }
    } catch (const std::exception& e) {
        // A broken file schedules nothing; the next scheduling writes a sound one.
        log::error(file_->string() + ": cannot read the scheduled notifications (" + e.what() +
                   "); starting with none");
        // Reading can fail midway, with the channels already filled in, so both maps are emptied.
        // file_ stays set.
        channels_.clear();
        scheduled_.clear();
    }
}

void LocalNotifications::register_channel(const NotificationChannel& channel) {
    channels_[channel.id] = channel;
    save();
}

bool LocalNotifications::schedule(const LocalNotification& notification, const std::string& channel,
                                  int id) {
    if (!channels_.contains(channel)) {
        log::error("cannot schedule notification " + std::to_string(id) + ": no channel " +
                   channel);
        return false;
    }
    // Scheduling id 7 twice leaves one entry, the later one, but raises schedule_count_ by 2,
    // since it counts accepted calls.
    scheduled_[id] = {channel, notification};
    ++schedule_count_;
    save();
    return true;
}

void LocalNotifications::save() const {
    if (!file_) return;
    // Both keys are written even when the maps are empty, because set_directory looks them up with
    // at(), which throws on a missing key.
    Json document{{"channels", Json::object()}, {"scheduled", Json::array()}};
    // Importance is stored as its number, so reordering NotificationImportance would change the
    // meaning of files already written.
    for (const auto& [id, c] : channels_)
        document["channels"][id] = {{"name", c.name},
                                    {"description", c.description},
                                    {"importance", static_cast<int>(c.importance)}};
    for (const auto& [id, s] : scheduled_)
        document["scheduled"].push_back({{"id", id},
                                         {"channel", s.channel},
                                         {"title", s.notification.title},
                                         {"text", s.notification.text},
                                         {"fire_time", s.notification.fire_time.text()},
                                         {"color", color_json(s.notification.color)},
                                         {"small_icon", s.notification.small_icon},
                                         {"large_icon", s.notification.large_icon}});
    // Taking an error code keeps create_directories from throwing on a file system error; if the
    // directory is missing, opening the file fails and is logged below.
    std::error_code ignored;
    std::filesystem::create_directories(file_->parent_path(), ignored);
    std::ofstream out(*file_, std::ios::binary | std::ios::trunc);
    out << document.dump(2) << "\n";
    if (!out) log::error("cannot write " + file_->string());
}

// Clears memory only. The file on disk stays, and with file_ unset later changes no longer reach
// it.
void LocalNotifications::reset() {
    file_.reset();
    channels_.clear();
    scheduled_.clear();
    schedule_count_ = 0;
}

}  // namespace engine
