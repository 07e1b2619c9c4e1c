#include "engine/platform/device.h"

namespace engine {

Device& Device::current() {
    static Device device;
    return device;
}

}  // namespace engine
