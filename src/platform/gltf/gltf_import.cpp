/*
 * Reads a glTF 2 model, as JSON text or as the binary container, and builds game objects, meshes
 * and materials from it. Both entry points, one for a path and one for bytes in memory, end in
 * importBytes, which bounds the size, the layout and the JSON cost before tinygltf parses. While
 * parsing, buffer files arrive through callbacks sharing one FileGuard, whose byte total later
 * helps set the memory budget of SceneBuilder. Geometry is mirrored along X on the way in, so
 * positions, normals, rotations, matrices and triangle winding have to change together. Failures
 * travel as text in ImportOutcome; lesser problems become warnings and the import goes on.
 */
#include "platform/gltf/gltf_import.hpp"

#include "platform/game_object.hpp"
#include "platform/gltf/node_extras.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/quoted_text.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <tiny_gltf.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <string_view>
#include <tuple>

namespace engine {

namespace {

namespace fs = std::filesystem;

/// Which files a .gltf may pull in: only files inside its own folder, none for a file read from memory.
struct FileGuard {
    // Must be canonical, with links resolved: insideBase compares it part by part with canonical
    // paths.
    fs::path base;
    // Off by default, so the plain FileGuard{} of an import from memory refuses every read.
    bool allowFiles{false};
    // Limit for a single file, set by importBytes from the options before the loader gets the
    // guard.
    std::size_t maxBytes{0};
    /// Bytes read so far (the model file included) and the most all reads may add up to.
    std::size_t totalBytes{0};
    // importBytes makes this at least the size of the model itself, so maxTotalBytes - totalBytes
    // cannot wrap below zero.
    std::size_t maxTotalBytes{0};
};

// Resolves links and ".." first and compares afterwards, so a link inside the folder that leads
// out of it is refused too. On success `resolved` holds the path to open; callers use that one,
// not the text from the model.
bool insideBase(const FileGuard& guard, const std::string& path, fs::path& resolved) {
    if (!guard.allowFiles) {
        return false;
    }
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist, so a missing file can still be
    // placed inside or outside the folder.
    resolved = fs::weakly_canonical(fs::path(path), ec);
    if (ec) {
        return false;
    }
    const fs::path rel = resolved.lexically_relative(guard.base);
    // With base /m/plane, "/m/plane/tex/a.bin" gives "tex/a.bin" and passes, while
    // "/m/plane/../x.bin" gives "../x.bin" and fails. The test on the first character also turns
    // away the folder itself (".") and names that start with a dot.
    return !rel.empty() && rel.native()[0] != '.' && *rel.begin() != "..";
}

bool fileExists(const std::string& path, void* user) {
    fs::path resolved;
    std::error_code ec;
    if (!insideBase(*static_cast<FileGuard*>(user), path, resolved)) {
        // Said to exist so that the read is refused with its reason, not reported as missing; nothing
        // outside the folder is looked at.
        return true;
    }
    // The overload with an error code turns a failed lookup into false instead of an exception
    // thrown through the parser.
    return fs::is_regular_file(resolved, ec);
}

// Names are taken literally: "~" and environment variables in a model's file names are not
// expanded.
std::string expandFilePath(const std::string& path, void* /*user*/) {
    return path;
}

// Compares the size with maxBytes before allocating, so an oversized file costs no memory. On
// failure err is replaced, not appended to, and out may already have been resized.
bool readBytes(const fs::path& path, std::size_t maxBytes, std::vector<unsigned char>& out,
               std::string& err) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        err = "cannot read " + quotedText(path.string());
        return false;
    }
    if (size > maxBytes) {
        err = quotedText(path.string())
                  .append(" is larger than ")
                  .append(std::to_string(maxBytes))
                  .append(" bytes");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = "cannot open " + quotedText(path.string());
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    // An empty file is a valid read and yields an empty vector. A file that became shorter after
    // its size was taken fails here, because a short read puts the stream into a failed state.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        err = "cannot read " + quotedText(path.string());
        return false;
    }
    return true;
}

// The loader's read callback: checks the folder, then the shared total, then reads. Reasons are
// appended with a line break because err may already hold text; importBytes strips the trailing
// breaks.
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto& guard = *static_cast<FileGuard*>(user);
    fs::path resolved;
    if (!insideBase(guard, path, resolved)) {
        if (err != nullptr) {
            *err += "refused to read " + quotedText(path) +
                    (guard.allowFiles ? " (it lies outside the model's folder)\n"
                                      : " (a model read from memory reads no files)\n");
        }
        return false;
    }
    std::error_code ec;
    const auto size = fs::file_size(resolved, ec);
    // Written as a subtraction so that the sum cannot overflow. With a limit of 100 and 70 bytes
    // read, a file of 40 is refused (70 > 60) and one of 30 passes (70 > 70 is false). If the size
    // cannot be had, readBytes below reports why.
    if (!ec && (size > guard.maxTotalBytes || guard.totalBytes > guard.maxTotalBytes - size)) {
        if (err != nullptr) {
            *err += "refused to read " + quotedText(path) + " (the model's files would exceed " +
                    std::to_string(guard.maxTotalBytes) + " bytes together)\n";
        }
        return false;
    }
    std::string why;
    // The remaining total is passed as a limit as well, since readBytes takes the size anew and
    // the file may have grown in between.
    if (!readBytes(resolved, std::min(guard.maxBytes, guard.maxTotalBytes - guard.totalBytes), *out, why)) {
        if (err != nullptr) {
            *err += why + "\n";
        }
        return false;
    }
    // Counted after a successful read only. The same file read twice counts twice, and importBytes
    // later uses the sum for the build budget.
    guard.totalBytes += out->size();
    return true;
}

// Importing writes nothing, so a write request reports failure.
bool writeWholeFile(std::string* /*err*/, const std::string& /*path*/,
                    const std::vector<unsigned char>& /*data*/, void* /*user*/) {
    return false;
}

/// Images are not decoded: the game draws its aircraft with materials of its own.
bool skipImage(tinygltf::Image* /*image*/, const int /*index*/, std::string* /*err*/, std::string* /*warn*/,
               int /*reqWidth*/, int /*reqHeight*/, const unsigned char* /*bytes*/, int /*size*/,
               void* /*user*/) {
    // True tells the loader that the image was dealt with, so a model with textures still loads.
    return true;
}

// Puts the value together from little-endian bytes, so neither the host's byte order nor the
// alignment of p matters: 02 00 00 00 gives 2. The caller must make sure four bytes are there.
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

/// The binary container's header and chunk lengths, checked in 64 bits before the parser sees them.
bool checkGlbLayout(std::span<const std::uint8_t> bytes, std::string& err) {
    const std::uint64_t size = bytes.size();
    // 20 bytes are the 12-byte file header plus the 8-byte header of the first chunk; the fixed
    // offsets read below all lie within them.
    if (size < 20) {
        err = "binary glTF is shorter than its header";
        return false;
    }
    if (readU32(bytes.data() + 4) != 2) {
        err = "binary glTF version is not 2";
        return false;
    }
    const std::uint64_t length = readU32(bytes.data() + 8);
    const std::uint64_t jsonLength = readU32(bytes.data() + 12);
    // A length smaller than the data is accepted, and the chunks are then measured against that
    // length, not against the size of the data.
    if (length > size || length < 20) {
        err = "binary glTF length does not match the file";
        return false;
    }
    // The sum needs 64 bits: a JSON length of 4294967295 plus 20 would wrap to 19 in 32 bits and
    // pass, but here it gives 4294967315 and fails.
    if (readU32(bytes.data() + 16) != 0x4E4F534Au || 20 + jsonLength > length || jsonLength == 0) {
        err = "binary glTF has no valid JSON chunk";
        return false;
    }
    // The chunk after the JSON is optional. If bytes remain, there must be room for its 8-byte
    // header and for the data that header announces.
    const std::uint64_t next = 20 + jsonLength;
    if (next < length) {
        if (next + 8 > length) {
            err = "binary glTF has a truncated chunk";
            return false;
        }
        const std::uint64_t binLength = readU32(bytes.data() + next);
        if (next + 8 + binLength > length) {
            err = "binary glTF chunk runs past the end of the file";
            return false;
        }
    }
    return true;
}

/// What a glTF JSON text will cost before any parser sees it: its nesting, how many values it holds and
/// how many nodes its top-level "nodes" array lists. Strings are skipped whole.
struct JsonShape {
    int depth{0};
    // Counts strings, opening brackets and commas, which stands in for the number of values
    // without parsing any. {"nodes":[{"mesh":0},{"children":[2]}]} gives 9 values, 3 objects, 2
    // nodes and depth 4.
    std::size_t values{0};
    std::size_t objects{0};
    // Compared with maxNodes in checkJsonCost, so an overlong list is refused before a node of it
    // is parsed.
    std::size_t nodes{0};
};

/// False with a reason when the text nests deeper than maxDepth (the parser recurses once per level).
bool scanJson(std::string_view text, int maxDepth, JsonShape& shape, std::string& err) {
    int depth = 0;
    // True between the brackets of the top-level "nodes" array, where an object opening at depth 3
    // is one node.
    bool inNodes = false;
    // The last string closed at depth 1: a member name when an array opens after it.
    std::string_view lastTopString;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i + 1;
            // Stepping over the character after a backslash keeps an escaped quote from ending the
            // string. Brackets and commas within strings are thereby left out of the counts.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') {
                    ++i;
                }
            }
            if (depth == 1) {
                // In an unterminated string i can end one past the text after a trailing
                // backslash, hence the clamp to the text's size.
                lastTopString = text.substr(start, std::min(i, text.size()) - start);
            }
            ++shape.values;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
            // Gives up at the first bracket too deep, so the rest of the text is not scanned.
            if (depth > maxDepth) {
                err = "the JSON nests deeper than " + std::to_string(maxDepth) + " levels";
                return false;
            }
            shape.depth = std::max(shape.depth, depth);
            ++shape.values;
            if (c == '{') {
                ++shape.objects;
                if (inNodes && depth == 3) {
                    ++shape.nodes;
                }
            } else if (depth == 2 && lastTopString == "nodes") {
                inNodes = true;
            }
        } else if (c == '}' || c == ']') {
            // Tested before depth goes down, so it is the bracket closing a depth-2 container that
            // ends the node list.
            if (depth == 2) {
                inNodes = false;
            }
            // Held at zero because the text is not validated yet and may hold more closing than
            // opening brackets.
            depth = std::max(0, depth - 1);
        } else if (c == ',') {
            // Numbers, true, false and null are not recognised themselves; the commas between
            // elements account for them.
            ++shape.values;
        }
    }
    return true;
}

/// Rough bytes the parsers take per JSON value and per object member, and per node of the parsed model.
constexpr std::size_t kBytesPerJsonValue = 64;
constexpr std::size_t kBytesPerJsonObject = 160;
// The size of the parsed node struct plus an allowance for the memory its strings and vectors take
// elsewhere.
constexpr std::size_t kBytesPerNode = sizeof(tinygltf::Node) + 256;

/// The most that parsing and building a file that read `bytesRead` bytes may take.
std::size_t workingBudget(std::size_t bytesRead, const GltfImportOptions& options) {
    const std::size_t slack = 64u * 1024u * 1024u;
    // Four times the bytes read plus 64 MiB: a 1 MiB model gets 68 MiB. The comparison comes first
    // so that a huge size gives SIZE_MAX instead of wrapping to a small budget; the option then
    // caps either result.
    const std::size_t scaled = bytesRead > (SIZE_MAX - slack) / 4 ? SIZE_MAX : bytesRead * 4 + slack;
    return std::min(scaled, options.maxWorkingBytes);
}

/// The JSON part of either form.
std::string_view jsonText(std::span<const std::uint8_t> bytes, bool binary) {
    if (!binary) {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
    // checkGlbLayout has made sure the chunk lies inside the file.
    const std::uint32_t length = readU32(bytes.data() + 12);
    // The text starts at byte 20, right after the two headers. The view points into bytes and is
    // valid only as long as they are.
    return {reinterpret_cast<const char*>(bytes.data() + 20), length};
}

// Estimates memory from a linear scan, before the parser allocates anything. The depth limit is
// applied within the scan, the node count and the total cost afterwards.
bool checkJsonCost(std::string_view json, std::size_t fileBytes, const GltfImportOptions& options,
                   std::string& err) {
    JsonShape shape;
    if (!scanJson(json, options.maxDepth, shape, err)) {
        return false;
    }
    if (shape.nodes > options.maxNodes) {
        err = "the file lists " + std::to_string(shape.nodes) + " nodes; at most " +
              std::to_string(options.maxNodes) + " are read";
        return false;
    }
    // Added up as doubles, which cannot wrap the way integers could. For example 1000 values and
    // 100 objects cost 64000 + 16000 = 80000 bytes, before the share for nodes.
    const double cost = static_cast<double>(shape.values) * kBytesPerJsonValue +
                        static_cast<double>(shape.objects) * kBytesPerJsonObject +
                        static_cast<double>(shape.nodes) * kBytesPerNode;
    if (cost > static_cast<double>(workingBudget(fileBytes, options))) {
        err = "the JSON holds " + std::to_string(shape.values) +
              " values, more than the importer takes for a file of this size";
        return false;
    }
    return true;
}

// Data shorter than four bytes counts as text, and it is then left to the parser to reject it.
bool isBinary(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
}

/// A double that has a float value (finite and in range).
bool asFloat(double d, float& out) {
    // The range is tested before the cast because converting a double beyond float's range is
    // undefined: 1e39 is refused. On failure out keeps its value, which colourOf and setPose have
    // to allow for.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Computes the end of the last element, start + (count - 1) * stride + elementSize, with overflow
// checks. Start 16, count 3, stride 20 and size 12 give 16 + 40 + 12 = 68; the last element needs
// no padding up to a full stride.
bool checkedEnd(std::uint64_t start, std::uint64_t count, std::uint64_t stride, std::uint64_t elementSize,
                std::uint64_t& end) {
    // Handled apart because count - 1 would wrap; an empty accessor then only needs its start to
    // lie within the view.
    if (count == 0) {
        end = start;
        return true;
    }
    std::uint64_t span = 0;
    if (__builtin_mul_overflow(count - 1, stride, &span) ||
        __builtin_add_overflow(span, elementSize, &span) || __builtin_add_overflow(start, span, &end)) {
        return false;
    }
    return true;
}

/// Locates an accessor's elements inside its buffer; false with a reason when they do not fit.
bool accessorData(const tinygltf::Model& model, int index, int type, std::size_t elementSize,
                  const std::uint8_t*& first, std::size_t& count, std::size_t& stride, std::string& why) {
    // Follows accessor, buffer view and buffer in turn, checking each index before it is used. The
    // component type is not looked at here, so the caller must pass an elementSize that fits it.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        why = "accessor index out of range";
        return false;
    }
    const tinygltf::Accessor& acc = model.accessors[static_cast<std::size_t>(index)];
    // A sparse accessor replaces some elements with values stored elsewhere, so reading the buffer
    // view alone would give wrong data.
    if (acc.sparse.isSparse) {
        why = "sparse accessors are not read";
        return false;
    }
    if (acc.type != type) {
        why = "accessor has the wrong element type";
        return false;
    }
    if (acc.bufferView < 0 || static_cast<std::size_t>(acc.bufferView) >= model.bufferViews.size()) {
        why = "buffer view index out of range";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(acc.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        why = "buffer index out of range";
        return false;
    }
    const tinygltf::Buffer& buffer = model.buffers[static_cast<std::size_t>(view.buffer)];
    // A byteStride of zero means tightly packed elements, so the step is then the element size.
    stride = view.byteStride != 0 ? view.byteStride : elementSize;
    std::uint64_t viewEnd = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    // The view must lie within the buffer and the elements within the view. A stride below the
    // element size is refused because elements would overlap.
    if (stride < elementSize || __builtin_add_overflow(view.byteOffset, view.byteLength, &viewEnd) ||
        viewEnd > buffer.data.size() || __builtin_add_overflow(view.byteOffset, acc.byteOffset, &start) ||
        !checkedEnd(start, acc.count, stride, elementSize, end) || end > viewEnd) {
        why = "accessor data lies outside its buffer";
        return false;
    }
    // The pointer refers to the model's own buffer, so it is valid only while the model is alive
    // and unchanged.
    first = buffer.data.data() + start;
    count = acc.count;
    return true;
}

bool readVec3(const tinygltf::Model& model, int index, std::vector<Vector3>& out, std::string& why) {
    // Only the component type is tested here; an index out of range falls through to accessorData,
    // which refuses it with a reason.
    if (index >= 0 && static_cast<std::size_t>(index) < model.accessors.size() &&
        model.accessors[static_cast<std::size_t>(index)].componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        why = "vectors must be floats";
        return false;
    }
    const std::uint8_t* p = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    // 12 bytes are three 4-byte floats. out is resized only after this succeeds, so a refused
    // accessor leaves it as it was.
    if (!accessorData(model, index, TINYGLTF_TYPE_VEC3, 12, p, count, stride, why)) {
        return false;
    }
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        float f[3];
        // Copied rather than cast, since neither the offset nor the stride has been checked for
        // float alignment.
        std::memcpy(f, p + i * stride, sizeof f);
        // glTF's -X is the engine's right.
        out[i] = {-f[0], f[1], f[2]};
    }
    return true;
}

// Widens 1-, 2- and 4-byte indices to 32 bits. The values are not compared with a vertex count
// here; convertMesh does that.
bool readIndices(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out, std::string& why) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        why = "index accessor out of range";
        return false;
    }
    std::size_t size = 0;
    switch (model.accessors[static_cast<std::size_t>(index)].componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        size = 1;
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        size = 2;
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        size = 4;
        break;
    // Signed and float components end here, so size is 1, 2 or 4 from this point on.
    default:
        why = "indices must be unsigned integers";
        return false;
    }
    const std::uint8_t* p = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    if (!accessorData(model, index, TINYGLTF_TYPE_SCALAR, size, p, count, stride, why)) {
        return false;
    }
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = p + i * stride;
        if (size == 1) {
            out[i] = e[0];
        } else if (size == 2) {
            std::uint16_t v = 0;
            std::memcpy(&v, e, 2);
            out[i] = v;
        } else {
            std::memcpy(&out[i], e, 4);
        }
    }
    return true;
}

/// An import under way: what it built, and the reason once it fails.
struct ImportOutcome {
    // Warnings gather here even in an import that fails later; finish then drops them together
    // with the rest.
    GltfImport built;
    std::string error; ///< empty while it succeeds

    // The text is the only sign of failure, so a path that gives up has to leave a non-empty
    // error.
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Turns the parsed model into objects. Meshes and materials are converted on first use and shared
// afterwards, and the visited marks, node count and geometry budget run across all roots, so one
// builder serves one import. The model, options and result are held by reference and must outlive
// it.
class SceneBuilder {
  public:
    SceneBuilder(const tinygltf::Model& model, const GltfImportOptions& options, ImportOutcome& result,
                 std::size_t geometryBudget)
        : m_model(model), m_options(options), m_result(result), m_visited(model.nodes.size(), 0),
          m_meshes(model.meshes.size()), m_materials(model.materials.size()),
          m_geometryBudget(geometryBudget) {}

    /// Builds every root's tree; false with the result's error set when the meshes would take more
    /// than the budget (whatever was built is then destroyed).
    bool build(const std::vector<int>& roots) {
        try {
            for (int root : roots) {
                // Tests the roots built so far, not the position in the list: if the first index
                // is unusable, the next root still gets its chance to be built onto the object.
                if (m_options.into != nullptr && !m_result.built.roots.empty()) {
                    warn(std::string("glTF: a model built onto an object has one root; node ")
                             .append(std::to_string(root))
                             .append(" is skipped"));
                    continue;
                }
                GameObject* go = buildTree(root);
                // Null means the root was skipped, for instance because its index is out of range
                // or it was already used in an earlier tree.
                if (go != nullptr) {
                    m_result.built.roots.emplace_back(go);
                }
                if (m_overBudget) {
                    break;
                }
            }
        } catch (const std::bad_alloc&) {
            m_result.error = "glTF: out of memory while building the scene";
        } catch (const std::length_error&) {
            m_result.error = "glTF: out of memory while building the scene";
        }
        if (m_overBudget) {
            m_result.error = "glTF: the meshes would take more than " + std::to_string(m_geometryBudget) +
                             " bytes (each primitive's data counts once per mesh that uses it)";
        }
        if (!m_result.error.empty()) {
            // The object built onto is the caller's: only what was made below it goes.
            const Transform* into = m_options.into != nullptr ? &m_options.into->transform() : nullptr;
            for (GameObject* go : m_built) {
                if (go == m_options.into) {
                    continue;
                }
                const Transform* parent = go->transform().parent();
                // Destroys the tops of the built trees: objects without a parent, under the
                // caller's parent or directly under the object built onto. Those further down are
                // not destroyed one by one, as they hang below one of these.
                if (parent == nullptr || parent == m_options.parent || (into != nullptr && parent == into)) {
                    Object::destroy(go);
                }
            }
            // Cleared so that the result does not refer to objects just destroyed.
            m_result.built.roots.clear();
            return false;
        }
        return true;
    }

  private:
    // A node waiting to be built, with the transform it will hang under and its distance from the
    // root.
    struct Pending {
        int node;
        Transform* parent;
        int depth;
    };

    // Walks the tree depth first with its own stack, so deep nesting does not use up the call
    // stack. Unusable nodes are skipped with a warning together with what hangs below them.
    // Returns the root's object, or nullptr if the root itself was not built.
    GameObject* buildTree(int rootIndex) {
        GameObject* rootObject = nullptr;
        std::vector<Pending> stack{{rootIndex, m_options.parent, 0}};
        while (!stack.empty()) {
            const Pending item = stack.back();
            stack.pop_back();
            if (item.node < 0 || static_cast<std::size_t>(item.node) >= m_model.nodes.size()) {
                warn(std::string("glTF: node index ")
                         .append(std::to_string(item.node))
                         .append(" is out of range; skipped"));
                continue;
            }
            const auto index = static_cast<std::size_t>(item.node);
            // The marks also break cycles: a node listing one of its ancestors as a child meets a
            // mark already set, so the loop ends.
            if (m_visited[index] != 0) {
                warn(std::string("glTF: node ")
                         .append(std::to_string(item.node))
                         .append(" has more than one parent; used once"));
                continue;
            }
            // The root has depth 0, so with a maxDepth of 2 the root, its children and its
            // grandchildren are built.
            if (item.depth > m_options.maxDepth) {
                warn(std::string("glTF: nodes deeper than ")
                         .append(std::to_string(m_options.maxDepth))
                         .append(" levels are skipped"));
                continue;
            }
            // attachMesh may have spent the budget on the previous node; build then destroys what
            // exists, so more objects would be wasted work.
            if (m_overBudget) {
                break;
            }
            if (m_created >= m_options.maxNodes) {
                // The stack may still hold many nodes at this point; the flag keeps them from
                // producing one warning apiece.
                if (!m_warnedCount) {
                    warn(std::string("glTF: more than ")
                             .append(std::to_string(m_options.maxNodes))
                             .append(" nodes; the rest are skipped"));
                    m_warnedCount = true;
                }
                continue;
            }
            m_visited[index] = 1;
            ++m_created;
            const tinygltf::Node& node = m_model.nodes[index];
            // The first node built takes over the caller's object, if there is one; it keeps its
            // own parent and its name.
            const bool onto = rootObject == nullptr && m_options.into != nullptr;
            GameObject& go = onto ? *m_options.into : GameObject::create(node.name);
            // Recorded before the pose and mesh are set, so that build can find the object if one
            // of those steps throws.
            m_built.push_back(&go);
            if (item.parent != nullptr && !onto) {
                go.transform().setParent(item.parent, false);
            }
            setPose(node, go.transform());
            attachMesh(node, go);
            if (m_options.applyExtras) {
                // The extras text is there because importBytes tells the loader to store the
                // original JSON. It is applied after pose and mesh, so both are in place by then.
                applyNodeExtras(go, node.extras_json_string, m_result.built.warnings, m_warnedTypes);
            }
            if (rootObject == nullptr) {
                rootObject = &go;
            }
            // Pushed in reverse because the stack gives back the last one first: for children 4
            // and 7, 7 goes in before 4 and 4 is built first.
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
                stack.push_back({*it, &go.transform(), item.depth + 1});
            }
        }
        return rootObject;
    }

    // Takes either the matrix or the separate parts, mirrored along X. A part that is absent or
    // refused is not set, so the transform keeps the value it had.
    void setPose(const tinygltf::Node& node, Transform& t) {
        const std::string where = "glTF node \"" + node.name + "\"";
        if (node.matrix.size() == 16) {
            Matrix4x4 m;
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r) {
                    float v = 0;
                    // Returns before anything is set, so one bad element discards the matrix as a
                    // whole.
                    if (!asFloat(node.matrix[static_cast<std::size_t>(c * 4 + r)], v)) {
                        warn(where + ": matrix is not finite; identity used");
                        return;
                    }
                    // S·M·S with S = diag(-1, 1, 1): flips every element in exactly one X row or column.
                    m.m[c][r] = ((r == 0) != (c == 0)) ? -v : v;
                }
            }
            Vector3 position;
            Quaternion rotation;
            Vector3 scale;
            m.decompose(position, rotation, scale);
            t.setLocalPosition(position);
            t.setLocalRotation(rotation);
            t.setLocalScale(scale);
            return;
        }
        // Shared by the three parts below; each fills the elements it reads before using them.
        float v[4];
        if (node.translation.size() == 3) {
            if (asFloat(node.translation[0], v[0]) && asFloat(node.translation[1], v[1]) &&
                asFloat(node.translation[2], v[2])) {
                t.setLocalPosition({-v[0], v[1], v[2]});
            } else {
                warn(where + ": translation is not finite; ignored");
            }
        }
        if (node.rotation.size() == 4) {
            if (asFloat(node.rotation[0], v[0]) && asFloat(node.rotation[1], v[1]) &&
                asFloat(node.rotation[2], v[2]) && asFloat(node.rotation[3], v[3])) {
                // Summed in doubles, because squares of large floats can exceed the float range.
                const double norm =
                    std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] +
                              static_cast<double>(v[2]) * v[2] + static_cast<double>(v[3]) * v[3]);
                // Guards the division: a zero or nearly zero quaternion has no direction to
                // normalise.
                if (norm > 1e-6 && std::isfinite(norm)) {
                    const auto n = static_cast<float>(norm);
                    // Mirroring X keeps the x part and negates y and z. A quarter turn about Y,
                    // (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), the same turn the other
                    // way round.
                    t.setLocalRotation({v[0] / n, -v[1] / n, -v[2] / n, v[3] / n});
                } else {
                    warn(where + ": rotation is not a unit quaternion; ignored");
                }
            } else {
                warn(where + ": rotation is not finite; ignored");
            }
        }
        if (node.scale.size() == 3) {
            if (asFloat(node.scale[0], v[0]) && asFloat(node.scale[1], v[1]) &&
                asFloat(node.scale[2], v[2])) {
                // Scale stays as it is: mirroring before and after a scale along the axes cancels
                // out.
                t.setLocalScale({v[0], v[1], v[2]});
            } else {
                warn(where + ": scale is not finite; ignored");
            }
        }
    }

    void attachMesh(const tinygltf::Node& node, GameObject& go) {
        if (node.mesh < 0) {
            return;
        }
        if (static_cast<std::size_t>(node.mesh) >= m_model.meshes.size()) {
            warn("glTF node \"" + node.name + "\": mesh index out of range; skipped");
            return;
        }
        // A reference into the cache, so the conversion below is kept for other nodes that use the
        // same mesh.
        auto& cached = m_meshes[static_cast<std::size_t>(node.mesh)];
        if (!cached) {
            cached = convertMesh(m_model.meshes[static_cast<std::size_t>(node.mesh)]);
        }
        // convertMesh returns null only when the budget is spent; the object then gets no mesh
        // components and the build is about to stop.
        if (!cached) {
            return;
        }
        go.addComponent<MeshFilter>().setSharedMesh(cached);
        auto& renderer = go.addComponent<MeshRenderer>();
        // With no common colour, the renderer is left with whatever material it starts out with.
        if (std::shared_ptr<Material> material =
                colourOf(m_model.meshes[static_cast<std::size_t>(node.mesh)])) {
            renderer.setSharedMaterial(std::move(material));
        }
    }

    /// The base colour of the one material every primitive of the mesh uses, as a shared "Standard"
    /// material; nullptr when the primitives differ or name none (the engine mesh has one material slot).
    std::shared_ptr<Material> colourOf(const tinygltf::Mesh& mesh) {
        int index = -1;
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const int m = mesh.primitives[p].material;
            // A negative index means the primitive names no material. From the second primitive
            // on, the index must equal that of the one before, so materials 3, 3, 5 give nullptr.
            if (m < 0 || (p > 0 && m != index)) {
                return nullptr;
            }
            index = m;
        }
        // Also covers a mesh without primitives, where index is still -1.
        if (index < 0 || static_cast<std::size_t>(index) >= m_model.materials.size()) {
            return nullptr;
        }
        // Cached per glTF material, so meshes using the same one share a single engine material.
        auto& cached = m_materials[static_cast<std::size_t>(index)];
        if (!cached) {
            const tinygltf::Material& source = m_model.materials[static_cast<std::size_t>(index)];
            const std::vector<double>& f = source.pbrMetallicRoughness.baseColorFactor;
            // Missing components stay at 1, so a factor with three entries gives an opaque colour.
            float rgba[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < 4 && i < f.size(); ++i) {
                if (!asFloat(f[i], rgba[i])) {
                    warn("glTF material \"" + source.name + "\": base colour is not finite; white used");
                    // Resets the components already converted too, so that no half-read colour
                    // remains.
                    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1;
                    break;
                }
            }
            cached = Material::create("Standard");
            cached->setName(source.name);
            cached->setColor(Color{rgba[0], rgba[1], rgba[2], rgba[3]});
        }
        return cached;
    }

    /// One engine mesh from all triangle-list primitives of a glTF mesh.
    std::shared_ptr<Mesh> convertMesh(const tinygltf::Mesh& mesh) {
        std::vector<Vector3> vertices;
        std::vector<Vector3> normals;
        std::vector<int> triangles;
        // One vertex block without normals is enough to clear this; the normals of the whole mesh
        // are then recalculated.
        bool allNormals = true;
        const std::string where = "glTF mesh " + quotedText(mesh.name);
        // Primitives naming the same vertex accessors share one copy of the vertices; a primitive
        // repeating another's vertices and indices adds nothing and is left out.
        std::map<std::pair<int, int>, std::pair<int, std::size_t>> vertexBlocks;
        std::set<std::tuple<int, int, int>> seen;
        for (const tinygltf::Primitive& prim : mesh.primitives) {
            // -1 is the value of a mode that was not set, which counts as a triangle list.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
                warn(where + ": only triangle lists are kept; a primitive was skipped");
                continue;
            }
            const auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) {
                warn(where + ": a primitive without positions was skipped");
                continue;
            }
            const auto normal = prim.attributes.find("NORMAL");
            // Includes the normal accessor, since the same positions with other normals need
            // vertices of their own; -1 stands for no normals.
            const std::pair<int, int> vertexKey{pos->second,
                                                normal != prim.attributes.end() ? normal->second : -1};
            // Entered before the primitive is checked, so a repeat of a faulty one is passed over
            // without a second warning.
            if (!seen.emplace(vertexKey.first, vertexKey.second, prim.indices).second) {
                continue;
            }
            // Charged before anything is read, so the budget stops the work ahead of the
            // allocations. Vertices shared with an earlier primitive are charged again.
            if (!charge(accessorBytes(vertexKey.first) + accessorBytes(vertexKey.second) +
                        accessorBytes(prim.indices) * 2)) {
                return nullptr;
            }
            std::vector<Vector3> positions;
            std::vector<Vector3> primNormals;
            std::vector<std::uint32_t> indices;
            std::string why;
            const auto block = vertexBlocks.find(vertexKey);
            if (block != vertexBlocks.end()) {
                // Only the count matters here, for the range check below; these blank vertices are
                // not added to the mesh.
                positions.resize(block->second.second);
            } else if (!readVec3(m_model, pos->second, positions, why)) {
                warn(where + ": " + why + "; a primitive was skipped");
                continue;
            }
            if (block == vertexBlocks.end() && normal != prim.attributes.end()) {
                // Bad normals do not cost the primitive: they are dropped and the mesh falls back
                // to recalculated ones.
                if (!readVec3(m_model, normal->second, primNormals, why) ||
                    primNormals.size() != positions.size()) {
                    warn(where + ": normals do not match the positions; dropped");
                    primNormals.clear();
                }
            }
            if (prim.indices >= 0) {
                if (!readIndices(m_model, prim.indices, indices, why)) {
                    warn(where + ": " + why + "; a primitive was skipped");
                    continue;
                }
            } else {
                // Without an index accessor the vertices are used in order, three to a triangle.
                indices.resize(positions.size());
                for (std::size_t i = 0; i < indices.size(); ++i) {
                    indices[i] = static_cast<std::uint32_t>(i);
                }
            }
            // The engine mesh stores indices as int, so the merged vertex count must fit
            // INT32_MAX; this makes the casts below lossless.
            bool inRange = indices.size() % 3 == 0 &&
                           vertices.size() + positions.size() <= static_cast<std::size_t>(INT32_MAX);
            for (std::uint32_t i : indices) {
                inRange = inRange && i < positions.size();
            }
            if (!inRange) {
                warn(where +
                     ": indices do not make whole triangles of its vertices; a primitive was skipped");
                continue;
            }
            // A new block starts at the end of the merged vertices: after a first block of 4,
            // index 2 of the next primitive becomes 6.
            const int base =
                block != vertexBlocks.end() ? block->second.first : static_cast<int>(vertices.size());
            // Mirroring one axis turns every triangle over; swapping two corners turns it back.
            for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                // The corners go in as 0, 2, 1, which keeps the first corner and reverses the
                // winding.
                triangles.push_back(base + static_cast<int>(indices[i]));
                triangles.push_back(base + static_cast<int>(indices[i + 2]));
                triangles.push_back(base + static_cast<int>(indices[i + 1]));
            }
            // Only a primitive that passed the checks above registers its block, so later ones
            // cannot point at vertices that were never added.
            if (block == vertexBlocks.end()) {
                vertexBlocks.emplace(vertexKey, std::pair<int, std::size_t>{base, positions.size()});
                allNormals = allNormals && !primNormals.empty();
                vertices.insert(vertices.end(), positions.begin(), positions.end());
                normals.insert(normals.end(), primNormals.begin(), primNormals.end());
            }
        }
        auto out = std::make_shared<Mesh>();
        out->setName(mesh.name);
        out->setVertices(std::move(vertices));
        out->setTriangles(std::move(triangles));
        // Normals can be used as they are only if each block supplied them; otherwise the list is
        // shorter than the vertices and no longer lines up with them.
        if (allNormals) {
            out->setNormals(std::move(normals));
        } else {
            out->recalculateNormals();
        }
        return out;
    }

    void warn(std::string text) { m_result.built.warnings.push_back(std::move(text)); }

    /// What an accessor's elements take once built (12 bytes a vector, 4 an index), 0 for none.
    [[nodiscard]] std::size_t accessorBytes(int index) const {
        // An index out of range costs nothing here; reading the accessor refuses it later.
        if (index < 0 || static_cast<std::size_t>(index) >= m_model.accessors.size()) {
            return 0;
        }
        // The count is what the file claims and has not been compared with the buffer yet, so it
        // is the claimed size that is charged.
        const std::size_t count = m_model.accessors[static_cast<std::size_t>(index)].count;
        return count > SIZE_MAX / 16 ? SIZE_MAX / 4 : count * 12;
    }

    /// Counts bytes against the geometry budget; false (and building stops) once it is spent.
    bool charge(std::size_t bytes) {
        // The first test keeps the subtraction from wrapping. With a budget of 100 and 80 used, 20
        // more pass and 21 do not.
        if (bytes > m_geometryBudget || m_geometryUsed > m_geometryBudget - bytes) {
            m_overBudget = true;
            return false;
        }
        m_geometryUsed += bytes;
        return true;
    }

    const tinygltf::Model& m_model;
    const GltfImportOptions& m_options;
    ImportOutcome& m_result;
    // One mark per glTF node, shared by all roots, so a node yields at most one object in an
    // import.
    std::vector<char> m_visited;
    // Indexed like the model's meshes; null until a node first uses the mesh.
    std::vector<std::shared_ptr<Mesh>> m_meshes;
    std::vector<std::shared_ptr<Material>> m_materials;
    // Handed to applyNodeExtras for each node, so what it holds lasts across the whole import.
    std::set<std::string, std::less<>> m_warnedTypes;
    // Counts objects over all roots, the one built onto included; compared with maxNodes.
    std::size_t m_created{0};
    bool m_warnedCount{false};
    // Objects in the order they were built, parents before their children; build walks it to undo
    // a failed import.
    std::vector<GameObject*> m_built;
    std::size_t m_geometryBudget;
    std::size_t m_geometryUsed{0};
    // Once set it stays set: buildTree and build both stop on it, and build turns it into the
    // error.
    bool m_overBudget{false};
};

// Runs the cheap checks first, then the parser, then the builder, each step relying on the one
// before. The guard is a copy, so the running total belongs to this import alone.
ImportOutcome importBytes(std::span<const std::uint8_t> bytes, FileGuard guard,
                          const GltfImportOptions& options) {
    ImportOutcome result;
    if (Runtime::current() == nullptr) {
        result.error = "glTF import needs a running engine";
        return result;
    }
    if (bytes.size() > options.maxFileBytes) {
        result.error = std::string("glTF data is larger than ")
                           .append(std::to_string(options.maxFileBytes))
                           .append(" bytes");
        return result;
    }
    const bool binary = isBinary(bytes);
    // Has to come before jsonText, which takes the chunk length from the header without checking
    // it.
    if (binary && !checkGlbLayout(bytes, result.error)) {
        return result;
    }
    // The parser recurses once per nesting level and keeps every value: both are bounded first.
    if (std::string why; !checkJsonCost(jsonText(bytes, binary), bytes.size(), options, why)) {
        result.error = "glTF: " + why;
        return result;
    }
    guard.maxBytes = options.maxFileBytes;
    // Raised to the model's own size if the option is smaller, so that the bytes already read
    // cannot exceed the limit.
    guard.maxTotalBytes = std::max(options.maxTotalBytes, bytes.size());
    guard.totalBytes = bytes.size();

    tinygltf::Model model;
    std::string err;
    std::string warn;
    bool loaded = false;
    try {
        tinygltf::TinyGLTF loader;
        // Needed for extras_json_string, which the builder hands to applyNodeExtras.
        loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
        loader.SetImageLoader(skipImage, nullptr);
        loader.SetFsCallbacks(
            tinygltf::FsCallbacks{fileExists, expandFilePath, readWholeFile, writeWholeFile, &guard});
        // The loader puts this folder in front of relative file names, and insideBase then checks
        // the joined path against the same folder.
        const std::string baseDir = guard.allowFiles ? guard.base.string() : std::string();
        const auto size = static_cast<unsigned int>(bytes.size());
        loaded = binary
                     ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), size, baseDir)
                     : loader.LoadASCIIFromString(&model, &err, &warn,
                                                  reinterpret_cast<const char*>(bytes.data()), size, baseDir);
    } catch (const std::bad_alloc&) {
        err = "out of memory while reading the file";
        loaded = false;
    } catch (const std::exception& e) {
        err = e.what();
        loaded = false;
    } catch (...) {
        err = "unreadable glTF data";
        loaded = false;
    }
    if (!loaded) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) {
            err.pop_back();
        }
        // The parser's text may name addresses from the file: one escaped line.
        result.error = "glTF: " + (err.empty() ? std::string("not a glTF 2.0 file") : escapedLine(err, 300));
        return result;
    }
    // The dot is part of the test: "2.0" and "2.1" pass, while "2", "20.0" and an empty version
    // are refused.
    if (model.asset.version.size() < 2 || model.asset.version.compare(0, 2, "2.") != 0) {
        result.error =
            "glTF: only version 2 files are read (this one says " + quotedText(model.asset.version) + ")";
        return result;
    }
    if (!warn.empty()) {
        result.built.warnings.push_back("glTF: " + escapedLine(warn, 300));
    }

    std::vector<int> roots;
    try {
        if (!model.scenes.empty()) {
            // A default scene that is missing or out of range falls back to the first scene; other
            // scenes are not built.
            const std::size_t sceneIndex =
                model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size()
                    ? static_cast<std::size_t>(model.defaultScene)
                    : 0;
            roots = model.scenes[sceneIndex].nodes;
        } else {
            // Without scenes, every node that is nobody's child is a root.
            std::vector<char> isChild(model.nodes.size(), 0);
            for (const tinygltf::Node& n : model.nodes) {
                for (int c : n.children) {
                    // Child indices have not been checked yet, so one out of range is passed over
                    // here and reported by the builder.
                    if (c >= 0 && static_cast<std::size_t>(c) < isChild.size()) {
                        isChild[static_cast<std::size_t>(c)] = 1;
                    }
                }
            }
            for (std::size_t i = 0; i < model.nodes.size(); ++i) {
                if (isChild[i] == 0) {
                    roots.push_back(static_cast<int>(i));
                }
            }
        }
    } catch (const std::bad_alloc&) {
        result.error = "glTF: out of memory while reading the scene";
        return result;
    }
    {
        ConstructionScope scope;
        SceneBuilder builder(model, options, result,
                             std::min(workingBudget(guard.totalBytes, options), options.maxMeshBytes));
        if (!builder.build(roots)) {
            return result;
        }
    }
    // Reached only on success: a failed import returns earlier and its warnings are not logged.
    for (const std::string& w : result.built.warnings) {
        Log::warning(w);
    }
    return result;
}

} // namespace

namespace {

// Passes on either the error or what was built, not both.
Result<GltfImport> finish(ImportOutcome outcome) {
    if (!outcome.ok()) {
        return fail(std::move(outcome.error));
    }
    return std::move(outcome.built);
}

} // namespace

// Reads the file itself and then takes the same path as an import from memory, with a guard that
// opens the model's folder. Errors from here on get the path in front, as importBytes does not
// know it.
Result<GltfImport> importGltfFile(const std::string& path, const GltfImportOptions& options) {
    std::error_code ec;
    if (!fs::exists(fs::path(path), ec)) {
        return fail(quotedText(path, 200) + ": no such file");
    }
    if (!fs::is_regular_file(fs::path(path), ec)) {
        return fail(quotedText(path, 200) + ": not a file");
    }
    std::vector<unsigned char> bytes;
    std::string why;
    if (!readBytes(fs::path(path), options.maxFileBytes, bytes, why)) {
        return fail(why);
    }
    FileGuard guard;
    // The parent is taken before links are resolved, so for a model reached through a link it is
    // the link's folder that counts.
    guard.base = fs::weakly_canonical(fs::absolute(fs::path(path), ec).parent_path(), ec);
    // If the folder cannot be resolved, the model may still load, but it cannot pull in other
    // files.
    guard.allowFiles = !ec;
    ImportOutcome outcome = importBytes(bytes, guard, options);
    if (!outcome.ok()) {
        outcome.error = quotedText(path, 200) + ": " + outcome.error;
    }
    return finish(std::move(outcome));
}

// The default guard names no folder and allows no files, so a model that needs an external buffer
// cannot get it this way.
Result<GltfImport> importGltfMemory(std::span<const std::uint8_t> bytes, const GltfImportOptions& options) {
    return finish(importBytes(bytes, FileGuard{}, options));
}

} // namespace engine
