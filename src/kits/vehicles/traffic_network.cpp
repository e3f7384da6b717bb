/*
 * Keeps current on the first network to awake until that one is destroyed.
 */
#include "kits/vehicles/traffic_network.hpp"

namespace kit {

void TrafficNetwork::awake() {
    if (!current) {
        current = this;
    }
}

void TrafficNetwork::onDestroy() {
    if (current.get() == this) {
        current = nullptr;
    }
}

} // namespace kit
