/*
 * Shows the aircraft's forces as two-point lines and writes its values to the log. The aircraft is
 * passed as const and supplies the switches, colours, line material and scale, while the caller
 * supplies the line and the values to show. Colour and shape are set by separate functions on the
 * same line, and neither depends on the other having run. Log text is built only after the
 * switches have been checked.
 */
#include "flight/g_aircraft_debug.hpp"

#include "flight/g_aircraft.hpp"
#include "flight/surface_step.hpp"
#include "platform/render/line_renderer.hpp"

#include <charconv>
#include <string>

namespace kex::aircraft_debug {

namespace {

using engine::Vector3;
using gdrive::TDriveType;

// to_chars writes the shortest text that reads back as the same float, so 0.1f gives 0.1, and it
// ignores the locale. It adds no closing zero, hence the append up to result.ptr; 32 characters
// are enough for any float.
void appendNumber(std::string& out, float v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

void appendVector(std::string& out, const Vector3& v) {
    out += '(';
    appendNumber(out, v.x);
    out += ", ";
    appendNumber(out, v.y);
    out += ", ";
    appendNumber(out, v.z);
    out += ')';
}

void drawLine(engine::LineRenderer& line, const std::shared_ptr<engine::Material>& material,
              const Vector3& from, const Vector3& to, float startWidth, float endWidth) {
    // Assigned only when it differs from the current one; an empty material leaves the line as it
    // is.
    if (material && line.sharedMaterial() != material) {
        line.setSharedMaterial(material);
    }
    line.setPositionCount(2);
    line.setPosition(0, from);
    // An end point with NaN or infinity falls back to the start, so the line shrinks to a point.
    line.setPosition(1, to.isFinite() ? to : from);
    line.startWidth = startWidth;
    line.endWidth = endWidth;
}

void colourLine(engine::LineRenderer& line, const engine::Color& start, const engine::Color& end) {
    line.startColor = start;
    line.endColor = end;
}

bool isThrottleType(TDriveType t) {
    return t == TDriveType::basic || t == TDriveType::propeller || t == TDriveType::turbofan ||
           t == TDriveType::sin || t == TDriveType::cos;
}

} // namespace

void colourSurfaceLine(const GAircraft& a, engine::LineRenderer* line, int thinAxis,
                       const Vector3& kturbulence) {
    // Must come before the indexing below, since thinAxis is also the index into kturbulence.
    if (thinAxis < 0 || !a.globalRenderForceVectors || line == nullptr) {
        return;
    }
    const engine::Color axisColour =
        thinAxis == 0 ? a.kColorRed : (thinAxis == 1 ? a.kColorGreen : a.kColorBlue);
    // On axis 1, a factor of 0.85 gives the stall colour, while 0.9 and above give green.
    const engine::Color c = kturbulence[thinAxis] < 0.9f ? a.kColorStall : axisColour;
    colourLine(*line, c, c);
}

void drawSurfaceForce(const GAircraft& a, engine::LineRenderer* line, const Vector3& position,
                      const Vector3& force) {
    if (!a.globalRenderForceVectors || line == nullptr) {
        return;
    }
    // The largest force seen is drawn 3 units long, so a force of 500 against a maximum of 1000
    // gets 1.5. While the maximum is still 0 the line is a point, which avoids dividing by zero.
    const Vector3 tip = a.max_magnitude != 0.0f ? position + force / a.max_magnitude * 3.0f : position;
    drawLine(*line, a.tmp_lineRenderer_material, position, tip, 0.1f * a.globalSimulationScale, 0.0f);
}

void logSurface(const GAircraft& a, std::string_view nodeName, const aero::SurfaceFlowResult& r,
                const Vector3& localSpeed, const Vector3& drag, const Vector3& lift) {
    if (!a.surfaceDebug || !a.globalDebugMore || !a.globalDebugNodes) {
        return;
    }
    std::string text = "surf name(";
    text += nodeName;
    text += ") flags(";
    // One digit per entry, 1 where the term applied, with the drag flags before the dash and the
    // lift flags after it.
    for (const bool applies : r.dragApplies) {
        text += applies ? '1' : '0';
    }
    text += '-';
    for (const bool applies : r.liftApplies) {
        text += applies ? '1' : '0';
    }
    text += ") speed(";
    appendNumber(text, localSpeed.x);
    text += ", ";
    appendNumber(text, localSpeed.y);
    text += ", ";
    appendNumber(text, localSpeed.z);
    text += ") turbulence(";
    appendNumber(text, r.kturbulence.x);
    text += ", ";
    appendNumber(text, r.kturbulence.y);
    text += ", ";
    appendNumber(text, r.kturbulence.z);
    text += ") drag-n-lift";
    appendVector(text, drag);
    text += " shape-lift";
    appendVector(text, lift);
    a.log(text);
}

void colourDriveLine(const GAircraft& a, engine::LineRenderer* line, TDriveType type, float throttle) {
    if (!a.globalRenderForceVectors || line == nullptr) {
        return;
    }
    // A throttle of exactly 1 still ends in red. Rotors ignore the throttle, and the remaining
    // types keep the colours the line already had.
    if (isThrottleType(type)) {
        colourLine(*line, engine::Color::blue(),
                   throttle <= 1.0f ? engine::Color::red() : engine::Color::yellow());
    } else if (type == TDriveType::rotor || type == TDriveType::tailrotor) {
        colourLine(*line, engine::Color::blue(), engine::Color::yellow());
    }
}

void drawDriveLine(const GAircraft& a, engine::LineRenderer* line, const Vector3& position) {
    if (!a.globalRenderForceVectors || line == nullptr) {
        return;
    }
    // Both ends are the same position, so the line has no length, but its material and widths are
    // still set.
    drawLine(*line, a.tmp_lineRenderer_material, position, position, 0.5f * a.globalSimulationScale, 0.0f);
}

void logRotorControl(const GAircraft& a, float throttle, float forward, float side) {
    // Needs only globalDebugNodes, whereas logSurface also asks for globalDebugMore and the
    // surface's own switch.
    if (!a.globalDebugNodes) {
        return;
    }
    std::string text = "rotor control: engine_throttle = ";
    appendNumber(text, throttle);
    text += "; engine_forward_throttle = ";
    appendNumber(text, forward);
    text += "; engine_side_throttle = ";
    appendNumber(text, side);
    text += ";";
    a.log(text);
}

} // namespace kex::aircraft_debug
