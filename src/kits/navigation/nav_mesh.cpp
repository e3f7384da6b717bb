/*
 * Builds a scene's navigation mesh and answers queries on it. rebuild picks the settings, collects
 * the geometry and tries a baked file, else build cuts the ground into tiles, runs each through
 * Recast and stores the layers compressed in a Detour tile cache, from which the mesh polygons are
 * made. finishBuild then adds the path query and the crowd. Sampling, paths and triangulation
 * build the mesh on first use, while update moves carving and the crowd on by one step. The Detour
 * objects live in m_detour, which is null before a build, after a failed one and in a scene
 * without geometry.
 */
#include "kits/navigation/nav_mesh.hpp"

#include "kits/navigation/nav_detour.hpp"
#include "kits/navigation/nav_geometry.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"
#include "kits/navigation/nav_mesh_obstacle.hpp"
#include "kits/navigation/nav_mesh_settings.hpp"
#include "kits/navigation/navigation_system.hpp"

#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace kit {

namespace {

using engine::Vector3;

// Layers past this number in one tile are dropped by buildTileLayers. The value is part of
// navSettingsHash, so changing it makes baked meshes stale.
constexpr int kMaxLayersPerTile = 32;
constexpr int kMaxVertsPerPoly = 6;
// A dtPolyRef is 32 bits: salt, tile and polygon indices share them, and Detour wants at least 10 salt bits.
constexpr int kRefBits = 22;
// A tile keeps room for at least 256 polygons, which leaves 14 of the 22 bits, or 16384 tiles, at
// the other end of the split.
constexpr int kMinPolyBits = 8;
// Sizes a stack array in calculatePath. A longer corridor is cut here, no longer ends at the goal
// polygon and so comes back as a partial path.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// The search nodes one path query may use; when they run out, Detour returns the best corridor
// found so far.
constexpr int kQueryNodes = 4096;

// The smallest number of bits whose power of two reaches value: 1 gives 0, 5 gives 3 and 8 gives
// 3.
int bitsFor(unsigned value) {
    int bits = 0;
    while ((1u << bits) < value) {
        ++bits;
    }
    return bits;
}

/// Recast's heightfields per tile, freed on every path out.
struct TileScratch {
    // These start as null and Recast's free functions accept null, so a build that stops halfway
    // releases just what it had allocated.
    rcHeightfield* solid{nullptr};
    rcCompactHeightfield* compact{nullptr};
    rcHeightfieldLayerSet* layers{nullptr};
    ~TileScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightfieldLayerSet(layers);
    }
};

/// The Recast configuration of one tile (with its border) from the settings.
struct TileConfig {
    // Its bounds are the whole scene's here; buildTileLayers narrows a copy to one tile.
    rcConfig cfg{};
    // The side of a tile in metres without its border, so neighbouring tiles meet exactly.
    float tileWorld{0};
    int tilesX{0};
    int tilesZ{0};
};

// Runs before makeConfig, which divides by the cell sizes. The comparison alone would let NaN
// through, hence isfinite.
bool settingsValid(const NavMeshSettings& s, std::string& why) {
    const float values[] = {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight};
    for (float v : values) {
        if (!std::isfinite(v) || v < 0.0f) {
            why = "navigation settings must be finite and not negative";
            return false;
        }
    }
    // The upper tile limit matters because a layer's width and height are stored in unsigned char
    // header fields, which end at 255.
    if (s.cellSize < 0.01f || s.cellHeight < 0.01f || s.agentHeight <= 0.0f || s.tileSize < 8 ||
        s.tileSize > 200) {
        why =
            "navigation settings: cell size and height at least 0.01 m, a height above 0, tiles of 8 to 200 "
            "cells";
        return false;
    }
    return true;
}

TileConfig makeConfig(const NavGeometry& g, const NavMeshSettings& s) {
    TileConfig t;
    rcConfig& c = t.cfg;
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    // Capped short of 90 degrees, where a vertical wall would begin to count as ground.
    c.walkableSlopeAngle = std::clamp(s.maxSlope, 0.0f, 89.0f);
    // Rounding goes against the agent each time, so the grid does not promise more than the
    // settings allow. With cells 0.2 high and 0.3 wide, a height of 1.7 becomes 9 cells, a climb
    // of 0.5 becomes 2, and a radius of 0.5 becomes 2.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(s.maxClimb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
    c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = kMaxVertsPerPoly;
    c.tileSize = s.tileSize;
    // Each tile is built with a margin of its neighbours' ground, so erosion by the agent's radius
    // sees what lies past the seam instead of shrinking the tile there. With 48 cells and a radius
    // of 2, the border is 5 and the grid 58 cells wide.
    c.borderSize = c.walkableRadius + 3;
    c.width = c.tileSize + c.borderSize * 2;
    c.height = c.tileSize + c.borderSize * 2;
    c.detailSampleDist = 6.0f * c.cs;
    c.detailSampleMaxError = c.ch;
    std::copy(g.boundsMin.begin(), g.boundsMin.end(), c.bmin);
    std::copy(g.boundsMax.begin(), g.boundsMax.end(), c.bmax);
    t.tileWorld = static_cast<float>(c.tileSize) * c.cs;
    // 48 cells of 0.3 m make a tile of 14.4 m, so 100 m of ground needs 7 of them. At least one
    // tile is kept for geometry with no extent along an axis.
    t.tilesX = std::max(1, static_cast<int>(std::ceil((c.bmax[0] - c.bmin[0]) / t.tileWorld)));
    t.tilesZ = std::max(1, static_cast<int>(std::ceil((c.bmax[2] - c.bmin[2]) / t.tileWorld)));
    return t;
}

} // namespace

// FNV-1a over the values that shape the tiles. crowdCapacity, maxAgentRadius and maxObstacles are
// left out, as they only size the crowd and the cache and need no new bake.
std::uint64_t navSettingsHash(const NavMeshSettings& s) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h = (h ^ bytes[i]) * 1099511628211ull;
        }
    };
    // The order of the entries is part of the digest: moving or adding one changes the result for
    // unchanged settings.
    const float floats[] = {s.agentRadius, s.agentHeight, s.maxClimb,   s.maxSlope,
                            s.cellSize,    s.cellHeight,  s.planeExtent};
    const int ints[] = {s.layerMask, s.tileSize, kMaxLayersPerTile, kMaxVertsPerPoly};
    mix(floats, sizeof floats);
    mix(ints, sizeof ints);
    return h;
}

namespace {

/// True when (x, z) lies inside the convex outline (corners in turn, either way round).
bool insideOutline(const std::array<float, 8>& o, float x, float z) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const float ax = o[static_cast<std::size_t>(i * 2)];
        const float az = o[static_cast<std::size_t>(i * 2 + 1)];
        const float bx = o[static_cast<std::size_t>(((i + 1) % 4) * 2)];
        const float bz = o[static_cast<std::size_t>(((i + 1) % 4) * 2 + 1)];
        // The sign tells which side of edge a-b the point is on. For the square (0,0), (2,0),
        // (2,2), (0,2), the point (1,1) gives 2 on the first two edges, while (3,1) gives 2 and
        // then -2 and is outside. A zero, on the edge's line, takes no side, so points on the
        // outline count as inside.
        const float c = (bx - ax) * (z - az) - (bz - az) * (x - ax);
        const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
        if (s != 0) {
            if (sign != 0 && s != sign) {
                return false;
            }
            sign = s;
        }
    }
    return true;
}

/// Fills each solid's columns, so only its top can be walked on.
void fillSolids(rcContext& ctx, const NavGeometry& g, const rcConfig& cfg, rcHeightfield& hf) {
    for (const NavGeometry::Solid& solid : g.solids) {
        float minX = solid.footprint[0];
        float maxX = minX;
        float minZ = solid.footprint[1];
        float maxZ = minZ;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, solid.footprint[static_cast<std::size_t>(i * 2)]);
            maxX = std::max(maxX, solid.footprint[static_cast<std::size_t>(i * 2)]);
            minZ = std::min(minZ, solid.footprint[static_cast<std::size_t>(i * 2 + 1)]);
            maxZ = std::max(maxZ, solid.footprint[static_cast<std::size_t>(i * 2 + 1)]);
        }
        // Clipped to this tile's grid, border included. A solid that lies wholly beside the tile
        // ends with the low index above the high one and is skipped.
        const int x0 = std::max(0, static_cast<int>(std::floor((minX - cfg.bmin[0]) / cfg.cs)));
        const int x1 = std::min(cfg.width - 1, static_cast<int>(std::floor((maxX - cfg.bmin[0]) / cfg.cs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((minZ - cfg.bmin[2]) / cfg.cs)));
        const int z1 = std::min(cfg.height - 1, static_cast<int>(std::floor((maxZ - cfg.bmin[2]) / cfg.cs)));
        if (x0 > x1 || z0 > z1) {
            continue;
        }
        // Bottom and top round outwards to whole cells, so the fill is not thinner than the box.
        // They are then held to the range a Recast span can store.
        const float lo = std::floor((solid.minY - cfg.bmin[1]) / cfg.ch);
        const float hi = std::ceil((solid.maxY - cfg.bmin[1]) / cfg.ch);
        const float top = static_cast<float>(RC_SPAN_MAX_HEIGHT);
        const auto smin = static_cast<unsigned short>(std::clamp(lo, 0.0f, top));
        const auto smax = static_cast<unsigned short>(std::clamp(hi, 0.0f, top));
        // A span needs some height; a flat solid, or one wholly under or over the range, has none
        // left after clamping.
        if (smax <= smin) {
            continue;
        }
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                // The cell's centre decides, so a cell the box merely clips at its rim is not
                // filled.
                const float cx = cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs;
                const float cz = cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs;
                if (insideOutline(solid.footprint, cx, cz)) {
                    // Recast merges overlapping spans and keeps the walkable mark only from one
                    // whose top is within walkableClimb of the merged top. The box's rasterised
                    // roof therefore stays walkable, while a floor deep inside is swallowed by the
                    // fill.
                    rcAddSpan(&ctx, hf, x, z, smin, smax, RC_NULL_AREA, cfg.walkableClimb);
                }
            }
        }
    }
}

/// Rasterises the triangles near one tile and turns its walkable spans into tile-cache layers.
bool buildTileLayers(rcContext& ctx, const NavGeometry& g, const std::vector<int>& tris, const TileConfig& t,
                     int tx, int tz, dtTileCacheCompressor& compressor,
                     std::vector<std::pair<unsigned char*, int>>& out, std::string& why) {
    // Works on a copy, as the same config serves every tile. With tiles of 14.4 m, a border of 1.5
    // m and the scene starting at 0, tile 1 covers 12.9 to 30.3.
    rcConfig cfg = t.cfg;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = t.cfg.bmin[0] + static_cast<float>(tx) * t.tileWorld - border;
    cfg.bmin[2] = t.cfg.bmin[2] + static_cast<float>(tz) * t.tileWorld - border;
    cfg.bmax[0] = t.cfg.bmin[0] + static_cast<float>(tx + 1) * t.tileWorld + border;
    cfg.bmax[2] = t.cfg.bmin[2] + static_cast<float>(tz + 1) * t.tileWorld + border;
    // Room above the highest surface for an agent to stand.
    cfg.bmax[1] = t.cfg.bmax[1] + static_cast<float>(cfg.walkableHeight) * cfg.ch;
    cfg.bmin[1] = t.cfg.bmin[1] - cfg.ch;

    TileScratch s;
    s.solid = rcAllocHeightfield();
    if (s.solid == nullptr ||
        !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        why = "out of memory for a navigation tile";
        return false;
    }
    // Zero is Recast's null area. rcMarkWalkableTriangles sets only the triangles that are flat
    // enough, so the steep ones stay solid but unwalkable.
    std::vector<unsigned char> areas(tris.size(), 0);
    std::vector<int> local;
    // Only the index triples are picked out for the tile; they still point into the full vertex
    // list, which is passed whole.
    local.reserve(tris.size() * 3);
    for (int tri : tris) {
        for (int k = 0; k < 3; ++k) {
            local.push_back(g.triangles[static_cast<std::size_t>(tri) * 3 + static_cast<std::size_t>(k)]);
        }
    }
    const int nt = static_cast<int>(tris.size());
    const int nv = static_cast<int>(g.vertices.size() / 3);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nv, local.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, local.data(), areas.data(), nt, *s.solid,
                              cfg.walkableClimb)) {
        why = "a navigation tile could not be rasterised";
        return false;
    }
    // Must follow the rasterising, so the fill meets the finished surfaces, and precede the
    // filters, which judge ledges and headroom from the closed boxes.
    fillSolids(ctx, g, cfg, *s.solid);
    // This filter makes low obstacles walkable again, so it goes before the two that take spans
    // away; run last, it could bring back spans they had rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);
    s.compact = rcAllocCompactHeightfield();
    // Erosion pulls the walkable area back from walls and drops by the agent's radius, so a path
    // may follow a polygon's edge with the agent's centre.
    if (s.compact == nullptr ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.compact)) {
        why = "a navigation tile could not be compacted";
        return false;
    }
    s.layers = rcAllocHeightfieldLayerSet();
    // Splits ground that lies above other ground, such as a bridge over a road, into layers
    // without overlap, and leaves the border out of them.
    if (s.layers == nullptr ||
        !rcBuildHeightfieldLayers(&ctx, *s.compact, cfg.borderSize, cfg.walkableHeight, *s.layers)) {
        why = "a navigation tile could not be split into layers";
        return false;
    }
    const int count = std::min(s.layers->nlayers, kMaxLayersPerTile);
    for (int i = 0; i < count; ++i) {
        const rcHeightfieldLayer& layer = s.layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // The tile cache calls its second grid axis y; it is the world's z.
        header.ty = tz;
        header.tlayer = i;
        std::copy(layer.bmin, layer.bmin + 3, header.bmin);
        std::copy(layer.bmax, layer.bmax + 3, header.bmax);
        // The narrowing keeps the value because the layer has lost its border and settingsValid
        // limits a tile to 200 cells.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        // Detour allocates data and the caller takes it over through out. When a later layer
        // fails, those already in out remain there for the caller to free.
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                 &data, &size))) {
            why = "a navigation tile layer could not be stored";
            return false;
        }
        out.emplace_back(data, size);
    }
    return true;
}

/// Every triangle listed under each tile whose bordered box its own box overlaps.
std::vector<std::vector<int>> trianglesPerTile(const NavGeometry& g, const TileConfig& t) {
    // One list per tile, row by row: tile (x, z) is at z * tilesX + x, the index build reads it
    // by.
    std::vector<std::vector<int>> per(static_cast<std::size_t>(t.tilesX) *
                                      static_cast<std::size_t>(t.tilesZ));
    const float border = static_cast<float>(t.cfg.borderSize) * t.cfg.cs;
    for (int tri = 0; tri < g.triangleCount(); ++tri) {
        float minX = std::numeric_limits<float>::infinity();
        float minZ = minX;
        float maxX = -minX;
        float maxZ = -minX;
        for (int k = 0; k < 3; ++k) {
            const auto v = static_cast<std::size_t>(g.triangles[static_cast<std::size_t>(tri * 3 + k)]) * 3;
            minX = std::min(minX, g.vertices[v]);
            maxX = std::max(maxX, g.vertices[v]);
            minZ = std::min(minZ, g.vertices[v + 2]);
            maxZ = std::max(maxZ, g.vertices[v + 2]);
        }
        auto tileOf = [&](float value, float origin, int count) {
            // Clamping keeps a triangle on the outer edge, or one whose margin reaches past the
            // scene, in the outermost tile.
            return std::clamp(static_cast<int>(std::floor((value - origin) / t.tileWorld)), 0, count - 1);
        };
        // Widening by the border lists a triangle near a seam on both sides. With tiles of 14.4 m
        // and a border of 1.5 m, one from x = 13 to 14 widens to 11.5 to 15.5 and goes to tiles 0
        // and 1.
        const int x0 = tileOf(minX - border, t.cfg.bmin[0], t.tilesX);
        const int x1 = tileOf(maxX + border, t.cfg.bmin[0], t.tilesX);
        const int z0 = tileOf(minZ - border, t.cfg.bmin[2], t.tilesZ);
        const int z1 = tileOf(maxZ + border, t.cfg.bmin[2], t.tilesZ);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                per[static_cast<std::size_t>(z * t.tilesX + x)].push_back(tri);
            }
        }
    }
    return per;
}

bool finite(const Vector3& v) {
    return v.isFinite();
}

} // namespace

// Scans for runs and leaves other bytes pending from literalStart until a run or the end forces
// them out. The bytes 7 7 7 7 1 2 become 129 7, then 1 1 2: five bytes for six.
dtStatus RunLengthCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                       unsigned char* compressed, const int maxCompressedSize,
                                       int* compressedSize) {
    int out = 0;
    int literalStart = 0; // first byte not yet written
    // Writes the pending bytes up to end in blocks of at most 128, checking the room before each
    // block. 200 bytes go out as control 127 with 128 bytes and control 71 with 72.
    auto flushLiterals = [&](int end) {
        while (literalStart < end) {
            const int n = std::min(kMaxLiteral, end - literalStart);
            if (out + 1 + n > maxCompressedSize) {
                return false;
            }
            compressed[out++] = static_cast<unsigned char>(n - 1);
            std::memcpy(compressed + out, buffer + literalStart, static_cast<std::size_t>(n));
            out += n;
            literalStart += n;
        }
        return true;
    };
    int i = 0;
    while (i < bufferSize) {
        int run = 1;
        // Stops at 130 equal bytes, since 130 + 125 = 255 is the largest control byte; a longer
        // run goes on as a new block.
        while (i + run < bufferSize && run < kMaxRun && buffer[i + run] == buffer[i]) {
            ++run;
        }
        // Two equal bytes would save nothing as a run block, so they stay pending: i moves on and
        // literalStart does not.
        if (run < kMinRun) {
            i += run;
            continue;
        }
        // The pending bytes come before the run in the input, so they have to be written before
        // it.
        if (!flushLiterals(i) || out + 2 > maxCompressedSize) {
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        }
        compressed[out++] = static_cast<unsigned char>(run + 125);
        compressed[out++] = buffer[i];
        i += run;
        literalStart = i;
    }
    // Bytes after the last run, or the whole input when it holds no run, are still pending here.
    if (!flushLiterals(bufferSize)) {
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    }
    *compressedSize = out;
    return DT_SUCCESS;
}

// Reads blocks until the input is used up. The size is reported only on success, though earlier
// blocks may already have been written to buffer by then.
dtStatus RunLengthCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                         unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    int in = 0;
    int out = 0;
    while (in < compressedSize) {
        const int control = compressed[in++];
        if (control < kMaxLiteral) {
            const int n = control + 1;
            // Both limits are compared with what is left rather than with a sum, so they hold for
            // the last block as well.
            if (n > compressedSize - in || n > maxBufferSize - out) {
                return DT_FAILURE | DT_INVALID_PARAM;
            }
            std::memcpy(buffer + out, compressed + in, static_cast<std::size_t>(n));
            in += n;
            out += n;
        } else {
            // The reverse of compress: control 128 means 3 copies and 255 means 130.
            const int n = control - 125;
            // A run needs one more input byte, its value, which a cut-off code may lack.
            if (in >= compressedSize || n > maxBufferSize - out) {
                return DT_FAILURE | DT_INVALID_PARAM;
            }
            std::memset(buffer + out, compressed[in++], static_cast<std::size_t>(n));
            out += n;
        }
    }
    *bufferSize = out;
    return DT_SUCCESS;
}

// Sets one flag bit per area, the form areaFilter's masks are matched against.
void AreaFlagsProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                               unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        // Recast marks walkable ground with its own area number; the game calls it area 0.
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) {
            // Without this step Detour's number 63 would select bit 15 below instead of bit 0.
            polyAreas[i] = static_cast<unsigned char>(kWalkableArea);
        }
        // One bit is always set, so no polygon ends up with flags 0. Area 0 gives 1 and area 3
        // gives 8; only the low four bits count, so area 17 shares its bit with area 1.
        polyFlags[i] = static_cast<unsigned short>(1u << (polyAreas[i] & 15u));
    }
}

dtQueryFilter areaFilter(int areaMask) {
    dtQueryFilter filter;
    // A polygon passes when it shares a bit with the mask. Only 16 bits fit the flags, so a mask
    // of -1 becomes 0xffff and admits all areas.
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    return filter;
}

NavMesh::Detour::~Detour() {
    // The crowd and the query point into the mesh, so they go before it. The cache refers to the
    // allocator, compressor and process members, which outlive this body.
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeTileCache(tileCache);
    dtFreeNavMesh(navMesh);
}

float NavMeshPath::length() const {
    float total = 0.0f;
    // Starting at 1 gives a length of 0 for a path with no corner or just one.
    for (std::size_t i = 1; i < corners.size(); ++i) {
        total += Vector3::distance(corners[i - 1], corners[i]);
    }
    return total;
}

NavMesh::NavMesh(engine::Scene& scene) : m_scene(scene) {
    if (engine::Runtime* runtime = engine::Runtime::current()) {
        runtime->system<NavigationSystem>();
    }
}

// Agents and obstacles can outlive the mesh and are told to let go of it. The loops run over the
// member lists themselves, so meshGone must not add to or remove from them.
NavMesh::~NavMesh() {
    for (NavMeshAgent* agent : m_agents) {
        agent->meshGone();
    }
    for (NavMeshObstacle* obstacle : m_obstacles) {
        obstacle->meshGone();
    }
}

// The usual way in: the first call for a scene can take as long as a full build.
NavMesh* NavMesh::of(engine::Scene* scene) {
    if (scene == nullptr) {
        return nullptr;
    }
    NavMesh& mesh = scene->extension<NavMesh>();
    mesh.ensureBuilt();
    return &mesh;
}

void NavMesh::activated() {
    ensureBuilt();
}

void NavMesh::ensureBuilt() {
    // build sets m_built even when it goes on to fail, so a broken scene is not built again on
    // each query. m_building stops a call made during a build from starting another.
    if (!m_built && !m_building) {
        rebuild();
    }
}

void NavMesh::clear() {
    // Agents and obstacles leave while the crowd and the tile cache still exist, as what they hold
    // belongs to those objects.
    for (NavMeshAgent* agent : m_agents) {
        agent->leaveCrowd();
    }
    for (NavMeshObstacle* obstacle : m_obstacles) {
        obstacle->leaveMesh();
    }
    m_detour.reset();
    // These references name obstacles of the cache just freed and would mean nothing to the next
    // one.
    m_pendingUncarves.clear();
    m_error.clear();
}

// Builds unconditionally, unlike ensureBuilt. A baked file that does not load costs a warning, not
// the mesh, since the normal build follows.
bool NavMesh::rebuild() {
    m_building = true;
    NavMeshSettings defaults;
    const NavMeshSettings* settings = &defaults;
    // The first settings component in the scene's order wins; without one the defaults apply,
    // which is why they are kept in a local that lasts through the build.
    for (engine::GameObject* go : m_scene.objects()) {
        if (const auto* s = go->getComponent<NavMeshSettings>()) {
            settings = s;
            break;
        }
    }
    const NavGeometry geometry = collectNavGeometry(m_scene, *settings);
    bool ok = false;
    if (!settings->bakedFile.empty()) {
        std::string why;
        ok = loadBaked(settings->bakedFile, geometry, *settings, why);
        if (!ok) {
            engine::Log::warning("Navigation: baked mesh \"" + settings->bakedFile + "\" " + why +
                                 "; building it again");
        }
    }
    if (!ok) {
        ok = build(geometry, *settings);
    }
    m_building = false;
    return ok;
}

// Replaces the mesh from scratch. The old one is gone from the first steps on, so a failure leaves
// no mesh and the reason in m_error.
bool NavMesh::build(const NavGeometry& geometry, const NavMeshSettings& settings) {
    const auto started = std::chrono::steady_clock::now();
    clear();
    m_built = true;
    m_maxAgentRadius = settings.maxAgentRadius;
    m_geometryHash = geometry.hash();
    m_settingsHash = navSettingsHash(settings);
    m_boundsMin = {geometry.boundsMin[0], geometry.boundsMin[1], geometry.boundsMin[2]};
    m_boundsMax = {geometry.boundsMax[0], geometry.boundsMax[1], geometry.boundsMax[2]};
    // Takes the text by value because one caller passes m_error itself, which is then assigned
    // from the copy.
    auto fail = [&](std::string why) {
        m_detour.reset();
        m_error = std::move(why);
        engine::Log::error("Navigation: " + m_error);
        return false;
    };
    if (!settingsValid(settings, m_error)) {
        return fail(m_error);
    }
    if (geometry.empty()) {
        // A scene with nothing to walk on has an empty mesh: every query answers "nothing".
        m_buildSeconds = 0;
        return true;
    }
    const TileConfig config = makeConfig(geometry, settings);
    // Multiplied as long long so a huge scene with tiny cells cannot overflow the product. The
    // limit of 2^14 = 16384 is checked before trianglesPerTile makes a list for each slot.
    const long long tileSlots = static_cast<long long>(config.tilesX) * config.tilesZ;
    if (tileSlots > (1ll << (kRefBits - kMinPolyBits))) {
        return fail("the scene does not fit one navigation mesh: " + std::to_string(config.tilesX) + " x " +
                    std::to_string(config.tilesZ) + " tiles; use larger tiles or cells");
    }

    auto detour = std::make_unique<Detour>();
    rcContext ctx(false);
    std::vector<std::pair<unsigned char*, int>> layers;
    // Until the tile cache takes them, the layers are plain Detour buffers, so each failure before
    // that point has to call this.
    auto freeLayers = [&] {
        for (auto& [data, size] : layers) {
            dtFree(data);
        }
        layers.clear();
    };
    const std::vector<std::vector<int>> perTile = trianglesPerTile(geometry, config);
    for (int tz = 0; tz < config.tilesZ; ++tz) {
        for (int tx = 0; tx < config.tilesX; ++tx) {
            const auto& tris = perTile[static_cast<std::size_t>(tz * config.tilesX + tx)];
            if (tris.empty()) {
                continue;
            }
            std::string why;
            if (!buildTileLayers(ctx, geometry, tris, config, tx, tz, detour->compressor, layers, why)) {
                freeLayers();
                return fail(why);
            }
        }
    }
    // Each layer becomes a mesh tile of its own, so the split follows the layers, not the grid.
    // 300 layers take 9 bits, room for 512 tiles, and leave 13 bits, or 8192 polygons a tile.
    const int tileBits = bitsFor(static_cast<unsigned>(std::max<std::size_t>(1, layers.size())));
    const int polyBits = kRefBits - tileBits;
    if (polyBits < kMinPolyBits) {
        freeLayers();
        return fail("the scene does not fit one navigation mesh: " + std::to_string(layers.size()) +
                    " tile layers; use larger tiles or cells");
    }

    dtTileCacheParams& cp = detour->cacheParams;
    std::copy(config.cfg.bmin, config.cfg.bmin + 3, cp.orig);
    cp.cs = config.cfg.cs;
    cp.ch = config.cfg.ch;
    // The cache counts its tile size in cells, while the mesh below wants the same size in metres.
    // Both need the same origin or their tiles would not line up.
    cp.width = config.cfg.tileSize;
    cp.height = config.cfg.tileSize;
    cp.walkableHeight = settings.agentHeight;
    cp.walkableRadius = settings.agentRadius;
    cp.walkableClimb = settings.maxClimb;
    cp.maxSimplificationError = config.cfg.maxSimplificationError;
    cp.maxTiles = 1 << tileBits;
    cp.maxObstacles = std::max(1, settings.maxObstacles);
    dtNavMeshParams& mp = detour->meshParams;
    std::copy(config.cfg.bmin, config.cfg.bmin + 3, mp.orig);
    mp.tileWidth = config.tileWorld;
    mp.tileHeight = config.tileWorld;
    mp.maxTiles = 1 << tileBits;
    mp.maxPolys = 1 << polyBits;
    // Half sizes of the box in which calculatePath looks for ground near its end points: four
    // radii to each side, at least 1 m. A radius of 0.5 gives 2 m.
    detour->queryExtents[0] = std::max(1.0f, settings.agentRadius * 4.0f);
    detour->queryExtents[1] = std::max(1.0f, settings.agentHeight);
    detour->queryExtents[2] = detour->queryExtents[0];

    detour->tileCache = dtAllocTileCache();
    detour->navMesh = dtAllocNavMesh();
    // The cache keeps the addresses of members of *detour. They stay valid when the pointer moves
    // to m_detour below, because the object itself does not move.
    if (detour->tileCache == nullptr || detour->navMesh == nullptr ||
        dtStatusFailed(
            detour->tileCache->init(&cp, &detour->allocator, &detour->compressor, &detour->process)) ||
        dtStatusFailed(detour->navMesh->init(&mp))) {
        freeLayers();
        return fail("the navigation mesh could not be set up");
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // The cache owns each layer from here (it frees it with the tile).
        if (dtStatusFailed(detour->tileCache->addTile(layers[i].first, layers[i].second,
                                                      DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            // The layers before i already belong to the cache and go with it when detour is
            // destroyed; this one and those after it are still ours to free.
            for (std::size_t j = i; j < layers.size(); ++j) {
                dtFree(layers[j].first);
            }
            layers.clear();
            return fail("a navigation tile could not be stored");
        }
    }
    // Only the list is emptied: the cache owns the buffers now, and freeing them here would free
    // them twice.
    layers.clear();
    m_detour = std::move(detour);
    for (int tz = 0; tz < config.tilesZ; ++tz) {
        for (int tx = 0; tx < config.tilesX; ++tx) {
            // Unpacks the layers stored at this grid place and makes their polygons, so it has to
            // wait until all layers are in the cache.
            m_detour->tileCache->buildNavMeshTilesAt(tx, tz, m_detour->navMesh);
        }
    }
    if (!finishBuild(settings)) {
        return false;
    }
    m_buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

// The last stage of a build, which needs m_detour with its mesh and meshParams filled. On failure
// it drops m_detour and leaves the reason in m_error.
bool NavMesh::finishBuild(const NavMeshSettings& settings) {
    const dtNavMesh& mesh = *m_detour->navMesh;
    const int polyLimit = m_detour->meshParams.maxPolys;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Polygon and tile index share one reference, so an index past the limit would spill into
        // the tile's bits and name a polygon elsewhere.
        if (tile != nullptr && tile->header != nullptr && tile->header->polyCount > polyLimit) {
            m_detour.reset();
            m_error = "the scene does not fit one navigation mesh: a tile holds more than " +
                      std::to_string(polyLimit) + " polygons; use smaller tiles";
            engine::Log::error("Navigation: " + m_error);
            return false;
        }
    }
    m_detour->query = dtAllocNavMeshQuery();
    m_detour->crowd = dtAllocCrowd();
    // The mesh must be ready first, as both objects are set up on it. Capacity and radius are
    // raised to a small minimum so that settings of 0 still give a working crowd.
    if (m_detour->query == nullptr || dtStatusFailed(m_detour->query->init(m_detour->navMesh, kQueryNodes)) ||
        m_detour->crowd == nullptr ||
        !m_detour->crowd->init(std::max(1, settings.crowdCapacity), std::max(0.01f, settings.maxAgentRadius),
                               m_detour->navMesh)) {
        m_detour.reset();
        m_error = "the navigation queries could not be set up";
        engine::Log::error("Navigation: " + m_error);
        return false;
    }
    // The crowd's default avoidance tries 7 directions in 2 rings refined 5 times per agent and frame,
    // most of a busy frame; people at a walk steer round each other as well with 2 refinements.
    dtObstacleAvoidanceParams avoidance = *m_detour->crowd->getObstacleAvoidanceParams(0);
    // Changed on a copy and written back to set 0. That is 5 * 2 * 2 = 20 tried velocities besides
    // the centre ones, against 7 * 2 * 5 = 70.
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    m_detour->crowd->setObstacleAvoidanceParams(0, &avoidance);
    return true;
}

bool NavMesh::hasMesh() const {
    // Counts polygons because a finished build can still have none, for example when all the
    // ground is too steep.
    return polygonCount() > 0;
}

int NavMesh::tileCount() const {
    if (!m_detour) {
        return 0;
    }
    int count = 0;
    const dtNavMesh& mesh = *m_detour->navMesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // A slot without a header is free. Ground with several layers at one grid place counts
        // once per layer.
        if (tile != nullptr && tile->header != nullptr) {
            ++count;
        }
    }
    return count;
}

int NavMesh::polygonCount() const {
    if (!m_detour) {
        return 0;
    }
    int count = 0;
    const dtNavMesh& mesh = *m_detour->navMesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile != nullptr && tile->header != nullptr) {
            count += tile->header->polyCount;
        }
    }
    return count;
}

NavMeshTriangulation NavMesh::calculateTriangulation() {
    ensureBuilt();
    NavMeshTriangulation out;
    if (!m_detour) {
        return out;
    }
    const dtNavMesh& mesh = *m_detour->navMesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile == nullptr || tile->header == nullptr) {
            continue;
        }
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh links have no surface to draw, and polygons with flags 0 are closed to
            // every filter.
            if (poly.getType() != DT_POLYTYPE_GROUND || poly.flags == 0) {
                continue;
            }
            // Each polygon gets its own copies of its vertices, so indices count from here and
            // corners shared with a neighbour appear twice.
            const int first = static_cast<int>(out.vertices.size());
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* q = &tile->verts[poly.verts[v] * 3];
                out.vertices.push_back({q[0], q[1], q[2]});
            }
            // Detour's polygons are convex: a fan covers each.
            for (int v = 2; v < poly.vertCount; ++v) {
                // A polygon of n corners gives n - 2 triangles around its first: six corners make
                // 0-1-2, 0-2-3, 0-3-4 and 0-4-5. The area goes in once per triangle, not per
                // polygon.
                out.indices.insert(out.indices.end(), {first, first + v - 1, first + v});
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

std::optional<NavMeshHit> NavMesh::samplePosition(const Vector3& point, float maxDistance, int areaMask) {
    ensureBuilt();
    // Nothing that is not a finite number reaches Detour.
    if (!m_detour || areaMask == 0 || !finite(point) || !std::isfinite(maxDistance) || maxDistance < 0.0f) {
        return std::nullopt;
    }
    const dtQueryFilter filter = areaFilter(areaMask);
    const float centre[3] = {point.x, point.y, point.z};
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3] = {0, 0, 0};
    // Finding nothing in the box is not a failure to Detour: it succeeds with a reference of 0, so
    // both have to be checked.
    if (dtStatusFailed(m_detour->query->findNearestPoly(centre, half, &filter, &ref, nearest)) || ref == 0) {
        return std::nullopt;
    }
    // Detour searched a box; the sphere's corners are further than maxDistance.
    const Vector3 at{nearest[0], nearest[1], nearest[2]};
    const float distance = Vector3::distance(at, point);
    // With a maxDistance of 2, a point 1.5 off in both x and z lies in the box but is 2.12 away
    // and is refused.
    if (distance > maxDistance) {
        return std::nullopt;
    }
    return NavMeshHit{at, distance};
}

// Moves both ends onto the mesh, finds a corridor of polygons and pulls it tight into corners.
// Each early return gives a path without corners.
NavMeshPath NavMesh::calculatePath(const Vector3& from, const Vector3& to, int areaMask) {
    ensureBuilt();
    NavMeshPath path;
    if (!m_detour || areaMask == 0 || !finite(from) || !finite(to)) {
        return path;
    }
    dtNavMeshQuery& q = *m_detour->query;
    const dtQueryFilter filter = areaFilter(areaMask);
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    if (dtStatusFailed(q.findNearestPoly(a, m_detour->queryExtents, &filter, &startRef, start)) ||
        dtStatusFailed(q.findNearestPoly(b, m_detour->queryExtents, &filter, &endRef, end)) ||
        startRef == 0 || endRef == 0) {
        return path;
    }
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &filter, polys, &count, kMaxPathPolys)) ||
        count == 0) {
        return path;
    }
    // When the goal cannot be reached, Detour still returns a corridor, to the polygon it found
    // closest to the goal, so the last entry tells the two cases apart.
    const bool complete = polys[count - 1] == endRef;
    if (!complete) {
        // The nearest reachable point stands in for the unreachable end.
        q.closestPointOnPoly(polys[count - 1], b, end, nullptr);
    }
    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    // Uses the replaced end for a partial path, so the last corner lies inside the corridor that
    // was found.
    if (dtStatusFailed(q.findStraightPath(start, end, polys, count, corners, nullptr, nullptr, &cornerCount,
                                          kMaxCorners))) {
        return path;
    }
    for (int i = 0; i < cornerCount; ++i) {
        path.corners.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    }
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return path;
}

// One frame's step, in a fixed order: carving first, so the crowd moves on the mesh as it stands
// after this frame's tile rebuilds.
void NavMesh::update(float dt) {
    if (!m_detour) {
        return;
    }
    // Removals first: the cache's request queue holds at most 64, and a freed carve makes room.
    std::vector<unsigned> waiting;
    for (unsigned ref : m_pendingUncarves) {
        // A refused removal is tried again next frame only while the reference still names an
        // obstacle; otherwise there is nothing left to remove.
        if (dtStatusFailed(m_detour->tileCache->removeObstacle(ref)) &&
            m_detour->tileCache->getObstacleByRef(ref) != nullptr) {
            waiting.push_back(ref);
        }
    }
    m_pendingUncarves = std::move(waiting);
    // A copy, so an obstacle that adds or removes entries during sync does not upset the loop; the
    // agents below are copied for the same reason.
    const std::vector<NavMeshObstacle*> obstacles = m_obstacles;
    for (NavMeshObstacle* obstacle : obstacles) {
        obstacle->sync(*this);
    }
    // The cache rebuilds one tile per call; a few calls a frame bring a carve in within frames.
    for (int i = 0; i < 4; ++i) {
        bool upToDate = true;
        const dtStatus status = m_detour->tileCache->update(dt, m_detour->navMesh, &upToDate);
        // Stops early once no carving is left or the cache reports an error; what remains is taken
        // up next frame.
        if (dtStatusFailed(status) || upToDate) {
            break;
        }
        ++m_carveGeneration;
    }
    const std::vector<NavMeshAgent*> agents = m_agents;
    for (NavMeshAgent* agent : agents) {
        agent->beforeCrowd(*this);
    }
    // Every agent has had beforeCrowd by now and none has had afterCrowd, so all of them go
    // through the same crowd step together.
    m_detour->crowd->update(dt, nullptr);
    for (NavMeshAgent* agent : agents) {
        agent->afterCrowd(*this, dt);
    }
}

// Takes a carved obstacle out of the cache. Reference 0 means none, and without a mesh the carve
// has already gone with its cache. A removal the cache refuses for now is kept for update to
// repeat.
void NavMesh::uncarve(unsigned obstacleRef) {
    if (!m_detour || obstacleRef == 0) {
        return;
    }
    if (dtStatusFailed(m_detour->tileCache->removeObstacle(obstacleRef)) &&
        m_detour->tileCache->getObstacleByRef(obstacleRef) != nullptr) {
        m_pendingUncarves.push_back(obstacleRef);
    }
}

// Like the two accessors below, this starts no build and gives null without a mesh. The pointer
// lasts only until the next clear or rebuild.
dtCrowd* NavMesh::crowd() {
    return m_detour ? m_detour->crowd : nullptr;
}
dtNavMeshQuery* NavMesh::query() {
    return m_detour ? m_detour->query : nullptr;
}
dtTileCache* NavMesh::tileCache() {
    return m_detour ? m_detour->tileCache : nullptr;
}

// The list holds plain pointers and owns nothing, so an agent has to be removed before it is
// destroyed. Adding it twice keeps one entry, so update steps it once.
void NavMesh::addAgent(NavMeshAgent& agent) {
    if (std::find(m_agents.begin(), m_agents.end(), &agent) == m_agents.end()) {
        m_agents.push_back(&agent);
    }
}

void NavMesh::removeAgent(NavMeshAgent& agent) {
    // For an agent that is not listed the erased range is empty and nothing changes.
    m_agents.erase(std::remove(m_agents.begin(), m_agents.end(), &agent), m_agents.end());
}

// The same rules as for agents: no ownership, one entry each, and removal before the obstacle is
// destroyed.
void NavMesh::addObstacle(NavMeshObstacle& obstacle) {
    if (std::find(m_obstacles.begin(), m_obstacles.end(), &obstacle) == m_obstacles.end()) {
        m_obstacles.push_back(&obstacle);
    }
}

void NavMesh::removeObstacle(NavMeshObstacle& obstacle) {
    m_obstacles.erase(std::remove(m_obstacles.begin(), m_obstacles.end(), &obstacle), m_obstacles.end());
}

} // namespace kit
