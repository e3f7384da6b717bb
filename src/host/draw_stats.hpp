#pragma once

namespace host {

/// What one frame's drawing cost.
struct DrawStats {
    int drawCalls{0};
    int triangles{0};
    int batches{0}; ///< static batches drawn
    int culled{0};  ///< renderers and batches left out by the view frustum
    double submitMs{
        0.0}; ///< time spent issuing the frame's drawing (with the driver's own work in the calls)
    double gatherMs{0.0}; ///< of that, the host's walk over the scenes (what to draw, batching)
};

} // namespace host
