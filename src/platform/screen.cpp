/*
 * Keeps the surface size and display density in one function-local static that these free
 * functions read and write.
 */
#include "platform/screen.hpp"

namespace engine::Screen {
namespace {
struct State {
    int width{1280};
    int height{720};
    float dpi{96.0f};
};
State& state() {
    static State s;
    return s;
}
} // namespace

int width() {
    return state().width;
}
int height() {
    return state().height;
}
void setResolution(int w, int h) {
    // One non-positive side rejects the pair, so the old size stays whole.
    if (w > 0 && h > 0) {
        state().width = w;
        state().height = h;
    }
}
float dpi() {
    return state().dpi;
}
void setDpi(float d) {
    state().dpi = d > 0.0f ? d : 0.0f;
}

} // namespace engine::Screen
