#include "engine/platform/device.h"

#include "engine/core/log.h"

namespace engine {

Device& Device::current() {
    static Device device;
    return device;
}

void Device::open_url(const std::string& url) {
    last_opened_url = url;
    log::debug("open url: " + url);
}

}  // namespace engine
