/*
 * Writes a built navigation mesh to one binary file and restores it, so a scene can skip the
 * build. bake() appends the header, compressed layer tiles and finished polygon tiles to a Writer,
 * then a digest of all those bytes. loadBaked() checks the digest first, walks the rest with a
 * Reader and hands tile copies to Detour. Values are raw memory images read back purely by
 * position, so both methods must keep the same order and types, and a change to either the order
 * or a stored struct needs a new kVersion.
 */
#include "kits/navigation/nav_detour.hpp"
#include "kits/navigation/nav_geometry.hpp"
#include "kits/navigation/nav_mesh.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"
#include "kits/navigation/nav_mesh_settings.hpp"

#include <chrono>
#include <cstring>
#include <fstream>

namespace kit {

namespace {

constexpr std::uint32_t kMagic = 0x564e584bu; // "KXNV"
constexpr std::uint32_t kVersion = 3;         // 3: layers run-length coded
// Upper bound for one stored tile, 67,108,864 bytes. It is tested before the copy is allocated, so
// a wild size field cannot ask for a huge block.
constexpr std::size_t kMaxTileBytes = 64u * 1024u * 1024u;

/// FNV-1a over eight bytes at a time (then the tail byte by byte): any changed byte changes it.
std::uint64_t digest(const unsigned char* data, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        // Copied rather than cast, because the data may not be aligned for a 64-bit read.
        std::memcpy(&word, data + i, sizeof word);
        h = (h ^ word) * 1099511628211ull;
    }
    for (; i < size; ++i) {
        h = (h ^ data[i]) * 1099511628211ull;
    }
    return h;
}

class Writer {
  public:
    // Stores the object's memory as it stands, padding included, so T must be trivially copyable
    // and hold no pointers that matter after loading.
    template <class T> void put(const T& value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void put(const unsigned char* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); }
    std::vector<unsigned char> bytes;
};

/// Reads fixed-size values, refusing to step past the end.
class Reader {
  public:
    Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    template <class T> bool get(T& value) {
        // The position never exceeds the size, so this subtraction cannot wrap, whereas adding the
        // wanted size to the position could. A refused read leaves both the value and the position
        // unchanged.
        if (m_size - m_at < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, m_data + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    // Hands out a pointer into the buffer without copying, so it is valid only while that buffer
    // lives.
    const unsigned char* take(std::size_t size) {
        if (m_size - m_at < size) {
            return nullptr;
        }
        const unsigned char* p = m_data + m_at;
        m_at += size;
        return p;
    }
    [[nodiscard]] bool atEnd() const { return m_at == m_size; }

  private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_at{0};
};

} // namespace

// Needs a built mesh and leaves it unchanged. On failure the reason goes into the caller's string,
// worded to follow the name of the file or mesh.
bool NavMesh::bake(const std::string& path, std::string& why) const {
    if (!m_detour) {
        why = "there is no mesh to bake";
        return false;
    }
    Writer w;
    w.put(kMagic);
    w.put(kVersion);
    w.put(m_geometryHash);
    w.put(m_settingsHash);
    w.put(m_detour->cacheParams);
    w.put(m_detour->meshParams);
    w.put(m_boundsMin);
    w.put(m_boundsMax);
    w.put(m_detour->queryExtents);
    const dtTileCache& cache = *m_detour->tileCache;
    // The number of tiles precedes the tiles, so the used slots are counted in a first pass. Both
    // passes must apply the same test for an empty slot, or the reader would take tile bytes for a
    // size or stop too early.
    std::int32_t count = 0;
    for (int i = 0; i < cache.getTileCount(); ++i) {
        const dtCompressedTile* tile = cache.getTile(i);
        if (tile != nullptr && tile->header != nullptr && tile->data != nullptr) {
            ++count;
        }
    }
    w.put(count);
    for (int i = 0; i < cache.getTileCount(); ++i) {
        const dtCompressedTile* tile = cache.getTile(i);
        if (tile != nullptr && tile->header != nullptr && tile->data != nullptr) {
            w.put(static_cast<std::int32_t>(tile->dataSize));
            w.put(tile->data, static_cast<std::size_t>(tile->dataSize));
        }
    }
    // The built polygons too, so a load skips rebuilding every tile from its layers.
    const dtNavMesh& navMesh = *m_detour->navMesh;
    std::int32_t meshTiles = 0;
    for (int i = 0; i < navMesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = navMesh.getTile(i);
        if (tile != nullptr && tile->header != nullptr && tile->data != nullptr) {
            ++meshTiles;
        }
    }
    w.put(meshTiles);
    for (int i = 0; i < navMesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = navMesh.getTile(i);
        if (tile != nullptr && tile->header != nullptr && tile->data != nullptr) {
            w.put(static_cast<std::int32_t>(tile->dataSize));
            w.put(tile->data, static_cast<std::size_t>(tile->dataSize));
        }
    }
    // The digest is computed before put() appends it, so it covers everything ahead of itself and
    // is always the last eight bytes.
    w.put(digest(w.bytes.data(), w.bytes.size()));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
    if (!out) {
        why = "could not be written";
        return false;
    }
    return true;
}

// The checks run from cheap to costly: digest, format, source hashes, then Detour's own. The new
// mesh grows in a local object and becomes the current one only after the whole file has been
// read.
bool NavMesh::loadBaked(const std::string& path, const NavGeometry& geometry, const NavMeshSettings& settings,
                        std::string& why) {
    const auto started = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    // Read whole in one go: a city's file runs to megabytes.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg() reports failure as -1, which would turn into an enormous vector size if cast
    // unsigned.
    if (length < 0) {
        why = "cannot be read";
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), length)) {
        why = "cannot be read";
        return false;
    }
    // The length test must come first, since the subtraction after it would wrap for a file under
    // eight bytes. An empty file skips the read above and is refused here. For a 100-byte file, 92
    // bytes are hashed and compared with the last eight.
    if (bytes.size() < sizeof(std::uint64_t) ||
        digest(bytes.data(), bytes.size() - sizeof(std::uint64_t)) != [&] {
            std::uint64_t stored = 0;
            std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
            return stored;
        }()) {
        why = "is damaged";
        return false;
    }
    // The digest is left out of the reader's range, so atEnd() later means that exactly the
    // payload was used up.
    Reader r(bytes.data(), bytes.size() - sizeof(std::uint64_t));
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    std::uint64_t geometryHash = 0;
    std::uint64_t settingHash = 0;
    if (!r.get(magic) || !r.get(version) || magic != kMagic || version != kVersion) {
        why = "is not a baked navigation mesh of this version";
        return false;
    }
    if (!r.get(geometryHash) || !r.get(settingHash)) {
        why = "is damaged";
        return false;
    }
    // A bake is valid only for the geometry and settings it came from; after either changes, the
    // file is refused here and has to be baked again.
    if (geometryHash != geometry.hash() || settingHash != navSettingsHash(settings)) {
        why = "was made from other geometry or settings";
        return false;
    }
    auto detour = std::make_unique<Detour>();
    engine::Vector3 bmin;
    engine::Vector3 bmax;
    std::int32_t count = 0;
    // The tile count is held to the capacity stored in the same file, which is also what the tile
    // cache is set up with below.
    if (!r.get(detour->cacheParams) || !r.get(detour->meshParams) || !r.get(bmin) || !r.get(bmax) ||
        !r.get(detour->queryExtents) || !r.get(count) || count < 0 || count > detour->cacheParams.maxTiles) {
        why = "is damaged";
        return false;
    }
    // Everything above worked on locals, so a file refused up to this point has changed no member
    // of the mesh.
    clear();
    m_built = true;
    detour->tileCache = dtAllocTileCache();
    detour->navMesh = dtAllocNavMesh();
    // The tile cache keeps pointers to the allocator, compressor and process objects, so they live
    // in the same Detour object and must last as long as the cache.
    if (detour->tileCache == nullptr || detour->navMesh == nullptr ||
        dtStatusFailed(detour->tileCache->init(&detour->cacheParams, &detour->allocator, &detour->compressor,
                                               &detour->process)) ||
        dtStatusFailed(detour->navMesh->init(&detour->meshParams))) {
        why = "holds settings Detour refuses";
        return false;
    }
    // One reader for both kinds of tile: a size, then that many bytes copied into Detour's own memory.
    auto readTile = [&](unsigned char*& data, std::int32_t& size) {
        const unsigned char* src = nullptr;
        // The sign is tested before the cast, as a negative size would become a huge unsigned one.
        // The take() call comes last, so the reader moves on only for an acceptable size.
        if (!r.get(size) || size <= 0 || static_cast<std::size_t>(size) > kMaxTileBytes ||
            (src = r.take(static_cast<std::size_t>(size))) == nullptr) {
            why = "is damaged";
            return false;
        }
        // Must come from dtAlloc, because the free-data flags passed below make Detour release the
        // block itself.
        data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
        if (data == nullptr) {
            why = "is too large";
            return false;
        }
        std::memcpy(data, src, static_cast<std::size_t>(size));
        return true;
    };
    for (std::int32_t i = 0; i < count; ++i) {
        unsigned char* data = nullptr;
        std::int32_t size = 0;
        if (!readTile(data, size)) {
            return false;
        }
        // addTile() reads the layer header without knowing whether the block can hold one, so the
        // size is checked here first. Detour owns the block only once addTile() succeeds; after a
        // refusal it is still ours to free.
        if (size <= static_cast<std::int32_t>(sizeof(dtTileCacheLayerHeader)) ||
            dtStatusFailed(detour->tileCache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            why = "holds a tile Detour refuses";
            return false;
        }
    }
    std::int32_t meshTiles = 0;
    if (!r.get(meshTiles) || meshTiles < 0 || meshTiles > detour->meshParams.maxTiles) {
        why = "is damaged";
        return false;
    }
    for (std::int32_t i = 0; i < meshTiles; ++i) {
        unsigned char* data = nullptr;
        std::int32_t size = 0;
        if (!readTile(data, size)) {
            return false;
        }
        // Ownership passes as for the layer tiles. The 0 is the previous tile reference, which
        // lets Detour pick a free slot instead of restoring a particular one.
        if (dtStatusFailed(detour->navMesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            why = "holds a tile Detour refuses";
            return false;
        }
    }
    // Leftover bytes mean that the counts and the contents disagree, even though the digest
    // matched.
    if (!r.atEnd()) {
        why = "is damaged";
        return false;
    }
    // Moving the unique_ptr leaves the Detour object at its address, so the pointers the tile
    // cache took at init stay valid.
    m_detour = std::move(detour);
    m_boundsMin = bmin;
    m_boundsMax = bmax;
    m_geometryHash = geometryHash;
    m_settingsHash = settingHash;
    m_maxAgentRadius = settings.maxAgentRadius;
    // Runs once the members above hold the loaded state, and leaves its reason in m_error when it
    // fails.
    if (!finishBuild(settings)) {
        why = m_error;
        return false;
    }
    m_buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

} // namespace kit
