#pragma once

// The Detour objects behind a NavMesh, shared by the navigation kit's own sources only.

#include "kits/navigation/nav_mesh.hpp"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

namespace kit {

/// The tile cache keeps every layer compressed for as long as the mesh lives (to carve it again later).
/// A layer is three grids (heights, areas, connections) that are mostly long runs of one value on flat
/// ground, so a run-length code shrinks a city's layers about a hundredfold: blocks of a control byte c
/// followed by c + 1 bytes as they are (c < 128), or by one byte repeated c - 125 times (c >= 128).
class RunLengthCompressor final : public dtTileCacheCompressor {
  public:
    static constexpr int kMaxLiteral = 128;
    static constexpr int kMinRun = 3;
    static constexpr int kMaxRun = 130;

    /// A run of literals costs one control byte per 128.
    int maxCompressedSize(const int bufferSize) override { return bufferSize + bufferSize / kMaxLiteral + 1; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    /// Fails, writing nothing past maxBufferSize, on a code that is cut short or runs over the buffer.
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

/// Gives every polygon the tile cache builds its flags. A polygon with flags 0 fails every query filter,
/// so an unflagged tile would be invisible to paths, sampling and the crowd.
class AreaFlagsProcess final : public dtTileCacheMeshProcess {
  public:
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

/// What a built mesh owns, freed together.
struct NavMesh::Detour {
    Detour() = default;
    ~Detour();
    Detour(const Detour&) = delete;
    Detour& operator=(const Detour&) = delete;

    dtTileCacheAlloc allocator;
    RunLengthCompressor compressor;
    AreaFlagsProcess process;
    dtNavMesh* navMesh{nullptr};
    dtNavMeshQuery* query{nullptr};
    dtTileCache* tileCache{nullptr};
    dtCrowd* crowd{nullptr};
    dtTileCacheParams cacheParams{};
    dtNavMeshParams meshParams{};
    float queryExtents[3]{2.0f, 4.0f, 2.0f};
};

/// A digest of the settings a build depends on (a baked mesh made with others is stale).
[[nodiscard]] std::uint64_t navSettingsHash(const NavMeshSettings& settings);

/// The area mask as a Detour filter.
[[nodiscard]] dtQueryFilter areaFilter(int areaMask);

} // namespace kit
