#pragma once

#include "platform/node_reference.hpp"

#include <vector>

namespace kex {

/// Follow-camera settings of one vehicle, copied into the vehicle camera while the player sits in it.
struct CameraViewSetting {
    std::vector<engine::NodeReference> cameraViews; ///< alternative camera positions
    float distance{5.0f};                           ///< m behind
    float height{1.0f};                             ///< m above
    float Angle{20.0f};                             ///< degrees of pitch down
};

/// Visits a CameraViewSetting as a nested record.
void visitCameraViewSetting(engine::FieldVisitor& visitor, CameraViewSetting& setting);

} // namespace kex
