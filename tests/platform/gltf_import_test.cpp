/*
 * Feeds small glTF models to the importer as text, binary data or files and inspects the object
 * tree, meshes, materials, component settings, log lines and error texts that come back. Models
 * are glued together from JSON fragments around one shared triangle, whose byte layout and
 * accessor description must agree. The fixture supplies the live Runtime that the built objects
 * belong to and captures the log for counting warnings. Later tests set limits or malformed input
 * against a nearby model that still imports, to show that the limit itself caused the refusal.
 */
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::GameObject;
using ImportResult = engine::Result<engine::GltfImport>;
using engine::Vector3;

/// A component with one setting of each kind the extras can set.
class GltfProbe : public engine::Behaviour {
    ENGINE_COMPONENT(GltfProbe)
  public:
    // The names given here are the keys a model's extras use, so renaming one breaks the JSON in
    // the tests below.
    void fields(engine::FieldVisitor& v) override {
        v.field("flag", flag);
        v.field("count", count);
        v.field("mass", mass);
        v.field("label", label);
        v.field("offset", offset);
        v.field("tint", tint);
        // A mode is stored as its position in this list: "fast" becomes 2.
        static constexpr std::string_view kModes[] = {"off", "slow", "fast"};
        v.enumeration("mode", mode, kModes);
    }
    // Records how much of the tree exists when awake runs; a count taken too early would be 0.
    void awake() override { childrenAtAwake = gameObject().childCount(); }

    bool flag{false};
    int count{0};
    float mass{1};
    std::string label;
    Vector3 offset{};
    engine::Color tint{};
    int mode{0};
    // Stays -1 until awake has run, which tells "never woken" from "woken without children".
    int childrenAtAwake{-1};
};

// Packs three bytes into 24 bits and writes them as four 6-bit characters, so a buffer can sit
// inside a data URI. The bytes 0, 1 give n = 256, the indices 0, 0, 4 and one pad: "AAE=". Empty
// input gives an empty string.
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0u);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        // A group short of bytes still fills four characters: one missing byte ends in one '=',
        // two missing bytes in two.
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

/// One triangle (0,0,0), (1,0,0), (0,1,0) with normals +Z and indices 0 1 2.
std::vector<std::uint8_t> triangleBuffer() {
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Unit length (0.36 + 0.64 = 1) with a nonzero x, so mirroring in X visibly changes the normal
    // to -0.6.
    const float normals[] = {0.6f, 0, 0.8f, 0.6f, 0, 0.8f, 0.6f, 0, 0.8f};
    // The fourth index only pads the block to 8 bytes; the accessor reads three. With 36 bytes
    // each of positions and normals the buffer is 80 bytes long.
    const std::uint16_t indices[] = {0, 1, 2, 0};
    std::vector<std::uint8_t> out(sizeof positions + sizeof normals + sizeof indices);
    std::memcpy(out.data(), positions, sizeof positions);
    // The offsets 36 and 72 are repeated in meshJson's accessor and buffer view; change them
    // together.
    std::memcpy(out.data() + 36, normals, sizeof normals);
    std::memcpy(out.data() + 72, indices, sizeof indices);
    return out;
}

// Returns members for the middle of a JSON object, without outer braces or a trailing comma. An
// empty URI leaves the "uri" key out, which is how a binary file refers to its own binary chunk.
std::string meshJson(const std::string& bufferUri) {
    return R"("meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
        {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 3, "type": "VEC3"},
        {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 72}, {"buffer": 0, "byteOffset": 72, "byteLength": 8}],
      "buffers": [{"byteLength": 80)" +
           (bufferUri.empty() ? std::string() : R"(, "uri": ")" + bufferUri + "\"") + "}]";
}

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Members are built in order and destroyed in reverse, so the log capture ends before the runtime
// is torn down.
class GltfImport : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry is one instance for the whole process and outlives each test, so the type
        // is added only the first time.
        if (!engine::ComponentRegistry::instance().has("GltfProbe")) {
            engine::ComponentRegistry::instance().add<GltfProbe>();
        }
    }
    ImportResult importText(const std::string& json) { return engine::importGltfMemory(bytesOf(json)); }

    engine::Runtime runtime;
    engine::LogCapture logs;
};

TEST_F(GltfImport, NamesChildrenOrderAndPosesMirroredInX) {
    const auto r = importText(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [
        {"name": "plane", "children": [3, 1, 2]},
        {"name": "b", "translation": [1, 2, 3]},
        {"name": "c", "rotation": [0, 0.70710678, 0, 0.70710678]},
        {"name": "a", "scale": [2, 3, 4]}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->roots.size(), 1u);
    GameObject& plane = *r->roots[0];
    EXPECT_EQ(plane.name(), "plane");
    ASSERT_EQ(plane.childCount(), 3);
    // The child list 3, 1, 2 differs from the node order on purpose: the children must follow the
    // list, giving a, b, c.
    EXPECT_EQ(plane.child(0)->name(), "a");
    EXPECT_EQ(plane.child(1)->name(), "b");
    EXPECT_EQ(plane.child(2)->name(), "c");
    // Only x changes sign between the two coordinate systems. The scale checked next has no
    // direction and stays as written.
    EXPECT_EQ(plane.child(1)->transform().localPosition(), (Vector3{-1, 2, 3}));
    EXPECT_EQ(plane.child(0)->transform().localScale(), (Vector3{2, 3, 4}));
    // +90° about glTF's Y turns its forward (+Z) to its +X, which is the engine's left.
    const Vector3 f = plane.child(2)->transform().forward();
    EXPECT_NEAR(f.x, -1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
}

TEST_F(GltfImport, MatrixGivesTheSamePoseAsTranslationRotationScale) {
    // T(1,2,3) · R(90° about Y) · S(2,1,1), column-major.
    const auto r = importText(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1]}],
      "nodes": [
        {"name": "m", "matrix": [0,0,-2,0, 0,1,0,0, 1,0,0,0, 1,2,3,1]},
        {"name": "trs", "translation": [1,2,3], "rotation": [0,0.70710678,0,0.70710678], "scale": [2,1,1]}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->roots.size(), 2u);
    const engine::Transform& m = r->roots[0]->transform();
    const engine::Transform& trs = r->roots[1]->transform();
    // The origin and the three unit axes fix an affine transform completely, so agreement on these
    // four points means agreement everywhere.
    for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) {
        const Vector3 a = m.transformPoint(p);
        const Vector3 b = trs.transformPoint(p);
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
    // An absolute check: the comparison above would also pass if both nodes had skipped the
    // mirroring.
    EXPECT_NEAR(m.position().x, -1.0f, 1e-6f);
}

TEST_F(GltfImport, MeshesAreMirroredWithTheirWindingReversed) {
    const auto r =
        importText(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1]}],
      "nodes": [{"name": "box", "mesh": 0}, {"name": "twin", "mesh": 0}], )" +
                   meshJson("data:application/octet-stream;base64," + base64(triangleBuffer())) + "}");
    ASSERT_TRUE(r.ok()) << r.error();
    auto* filter = r->roots[0]->getComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_NE(r->roots[0]->getComponent<engine::MeshRenderer>(), nullptr);
    const auto mesh = filter->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices(), (std::vector<Vector3>{{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(mesh->normals()[0], (Vector3{-0.6f, 0, 0.8f}));
    // Mirroring turns a triangle's front to its back. Swapping the last two indices, 0 1 2 to 0 2
    // 1, turns it round again.
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 1}));
    // Compares pointers, not contents: two nodes that name one mesh must hold the same object.
    EXPECT_EQ(r->roots[1]->getComponent<engine::MeshFilter>()->sharedMesh(), mesh) << "shared mesh shared";
}

TEST_F(GltfImport, AMeshOfOneMaterialIsDrawnInItsBaseColour) {
    const std::string buffer = "data:application/octet-stream;base64," + base64(triangleBuffer());
    std::string tail = meshJson(buffer);
    // Drops the "meshes" array from the front of the fragment and keeps the accessors, views and
    // buffer, so each case can supply its own primitives.
    tail = tail.substr(tail.find(R"("accessors")"));
    const std::string prim = R"({"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2)";
    // An empty colour means the renderer is expected to have no material at all, which differs
    // from a white one.
    struct Case {
        std::string primitives;
        std::optional<engine::Color> colour;
        const char* why;
    };
    const Case cases[] = {
        {prim + R"(, "material": 0})", engine::Color{0.2f, 0.4f, 0.6f, 0.5f}, "one material: its colour"},
        {prim + R"(, "material": 0}, )" + prim + R"(, "material": 0})", engine::Color{0.2f, 0.4f, 0.6f, 0.5f},
         "two primitives of one material"},
        {prim + R"(, "material": 1})", engine::Color::white(), "no base colour factor: white"},
        {prim + R"(, "material": 0}, )" + prim + R"(, "material": 1})", std::nullopt,
         "two materials on one engine mesh: no guess"},
        {prim + "}", std::nullopt, "no material"},
        {prim + R"(, "material": 7})", std::nullopt, "an index past the materials"},
    };
    for (const Case& c : cases) {
        const auto r = importText(
            R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1]}],
          "nodes": [{"name": "a", "mesh": 0}, {"name": "b", "mesh": 0}],
          "materials": [{"name": "paint", "pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.4, 0.6, 0.5]}},
                        {"name": "plain"}],
          "meshes": [{"name": "tri", "primitives": [)" +
            c.primitives + "]}], " + tail + "}");
        // Holds for the bad material index too: it costs the material, not the import.
        ASSERT_TRUE(r.ok()) << c.why << ": " << r.error();
        auto* renderer = r->roots[0]->getComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << c.why;
        const std::shared_ptr<engine::Material> material = renderer->sharedMaterial();
        if (!c.colour) {
            EXPECT_EQ(material, nullptr) << c.why;
            continue;
        }
        ASSERT_NE(material, nullptr) << c.why;
        EXPECT_EQ(material->color(), *c.colour) << c.why;
        EXPECT_EQ(r->roots[1]->getComponent<engine::MeshRenderer>()->sharedMaterial(), material)
            << c.why << ": nodes of one material share it";
    }
}

TEST_F(GltfImport, BinaryFilesReadTheirBinaryChunk) {
    std::string json =
        R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "box", "mesh": 0}], )" +
        meshJson("") + "}";
    // Chunks in a binary file are aligned to 4 bytes. Trailing spaces are legal JSON, so they can
    // pad the text; the triangle buffer's 80 bytes need no padding.
    while (json.size() % 4 != 0) {
        json += ' ';
    }
    const auto bin = triangleBuffer();
    // Appends the lowest byte first, as the format requires, whatever the host's byte order: 2
    // becomes 02 00 00 00.
    const auto u32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    std::vector<std::uint8_t> glb;
    u32(glb, 0x46546C67u);
    u32(glb, 2);
    // The length covers the whole file: a 12-byte header, then for each of the two chunks 8 bytes
    // of length and type followed by its data.
    u32(glb, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    u32(glb, static_cast<std::uint32_t>(json.size()));
    u32(glb, 0x4E4F534Au);
    glb.insert(glb.end(), json.begin(), json.end());
    u32(glb, static_cast<std::uint32_t>(bin.size()));
    u32(glb, 0x004E4942u);
    glb.insert(glb.end(), bin.begin(), bin.end());
    const auto r = engine::importGltfMemory(glb);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->roots[0]->getComponent<engine::MeshFilter>()->sharedMesh()->triangles().size(), 3u);

    // A JSON chunk that claims more bytes than the file has is refused before parsing.
    auto broken = glb;
    // Bytes 12 to 15 hold the JSON chunk's length. All ones is the largest 32-bit value, so adding
    // the chunk's start of 20 in 32 bits would wrap round to 19 and look small.
    broken[12] = 0xFF;
    broken[13] = 0xFF;
    broken[14] = 0xFF;
    broken[15] = 0xFF;
    const auto bad = engine::importGltfMemory(broken);
    EXPECT_FALSE(bad.ok());
    // A failed result has no value to read, so the fallback stands in and must come back with no
    // roots.
    EXPECT_TRUE(bad.valueOr({}).roots.empty());
}

TEST_F(GltfImport, ExtrasSetActiveTagLayerAndComponentSettings) {
    const auto r = importText(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}],
      "nodes": [
        {"name": "root", "children": [1, 2], "extras": {"tag": "Player", "layer": 4,
          "components": {"GltfProbe": {"flag": true, "count": 7, "mass": 1111, "label": "x", "offset": [1, 2, 3],
                                       "tint": [1, 0, 0], "mode": "fast"}}}},
        {"name": "hidden", "extras": {"active": false}},
        {"name": "gear", "extras": {"components": {"NoSuchPart": {"a": 1}, "GltfProbe": {"count": 1.5, "mode": 9, "colour": 1}}}}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    GameObject& root = *r->roots[0];
    EXPECT_EQ(root.tag(), "Player");
    EXPECT_EQ(root.layer(), 4);
    const auto* probe = root.getComponent<GltfProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->mass, 1111.0f);
    EXPECT_EQ(probe->label, "x");
    EXPECT_EQ(probe->offset, (Vector3{1, 2, 3}));
    // Three numbers are enough for a colour; alpha is then 1.
    EXPECT_EQ(probe->tint, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(probe->mode, 2);
    EXPECT_EQ(probe->childrenAtAwake, 2) << "awake runs once the whole tree exists";
    EXPECT_FALSE(root.child(0)->activeSelf());
    // The component is still attached when its settings are wrong, and the unknown type beside it
    // is skipped without stopping it.
    const auto* wrong = root.child(1)->getComponent<GltfProbe>();
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->count, 0) << "a value of the wrong kind leaves the setting unchanged";
    // The JSON gives the number 9 where a mode name belongs, so the default of 0 remains.
    EXPECT_EQ(wrong->mode, 0);
    EXPECT_EQ(logs.countContaining("\"NoSuchPart\" is not known to the game; skipped"), 1);
    EXPECT_EQ(logs.countContaining("has no setting \"colour\""), 1);
    EXPECT_EQ(logs.countContaining("\"count\" must be a whole number"), 1);
}

TEST_F(GltfImport, AnUnknownComponentTypeWarnsOncePerImport) {
    const auto r = importText(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1]}],
      "nodes": [{"name": "l", "extras": {"components": {"GLandingGearX": {}}}},
                {"name": "r", "extras": {"components": {"GLandingGearX": {}}}}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    // Two nodes name the same unknown type, yet one line is logged, so a large model cannot flood
    // the log.
    EXPECT_EQ(logs.countContaining("GLandingGearX"), 1);
}

TEST_F(GltfImport, CyclesAndSharedNodesAreBuiltOnce) {
    const auto r = importText(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "a", "children": [1, 1, 7]}, {"name": "b", "children": [0]}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    GameObject& a = *r->roots[0];
    // The list 1, 1, 7 yields one child: the repeat is dropped and 7 names no node.
    ASSERT_EQ(a.childCount(), 1);
    EXPECT_EQ(a.child(0)->childCount(), 0);
    // Two links are refused for this reason: the second mention of "b", and "b" naming its own
    // ancestor "a", which would otherwise never end.
    EXPECT_GE(logs.countContaining("more than one parent"), 2);
    EXPECT_EQ(logs.countContaining("out of range"), 1);
}

TEST_F(GltfImport, ErrorsCarryATextAndBuildNothing) {
    // Taken before the failing imports, so that a single object left behind by one of them changes
    // the count.
    const std::size_t before = runtime.scenes().activeScene().objects().size();
    // In turn: empty text, text cut short, JSON that is not an object, another format version, and
    // a memory import whose buffer names a file.
    for (const char* text :
         {"", "{", "[1, 2]", R"({"asset": {"version": "1.0"}})",
          R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 4, "uri": "secret.bin"}]})"}) {
        const auto r = importText(text);
        EXPECT_FALSE(r.ok()) << text;
        EXPECT_FALSE(r.error().empty());
        EXPECT_TRUE(r.valueOr({}).roots.empty());
    }
    EXPECT_EQ(runtime.scenes().activeScene().objects().size(), before);
    const auto missing = engine::importGltfFile("/nonexistent/model.gltf");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("no such file"), std::string::npos);
}

TEST_F(GltfImport, FilesReadNeighbouringBuffersButNothingOutsideTheirFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / (std::string("kex_gltf_").append(std::to_string(::getpid())));
    fs::create_directories(dir / "model");
    const auto bin = triangleBuffer();
    // Both files hold the same valid triangle, so refusing the outer one can only come from where
    // it lies, not from missing or bad data.
    for (const fs::path& p : {dir / "model" / "tri.bin", dir / "outside.bin"}) {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    }
    // Writes a model that reads its buffer from the given URI and returns its path. The stream is
    // a temporary that closes at the end of the statement, so the file is complete before the
    // importer opens it.
    const auto write = [&](const std::string& name, const std::string& uri) {
        std::ofstream(dir / "model" / name)
            << R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "n", "mesh": 0}], )" +
                   meshJson(uri) + "}";
        return (dir / "model" / name).string();
    };
    const auto good = engine::importGltfFile(write("good.gltf", "tri.bin"));
    EXPECT_TRUE(good.ok()) << good.error();
    const auto escape = engine::importGltfFile(write("escape.gltf", "../outside.bin"));
    EXPECT_FALSE(escape.ok());
    const auto absolute = engine::importGltfFile(write("absolute.gltf", (dir / "outside.bin").string()));
    EXPECT_FALSE(absolute.ok());
    // The error text is checked because a plain failure could also mean that the file was not
    // found.
    for (const ImportResult* r : {&escape, &absolute}) {
        EXPECT_NE(r->error().find("outside the model's folder"), std::string::npos)
            << "says why: " << r->error();
    }
    // An address with a newline and a terminal escape in it is quoted: one plain line.
    const auto hostile = engine::importGltfFile(write("hostile.gltf", "x\\n\\u001b[31mred.bin"));
    // The doubled backslashes put JSON escapes into the file, so the control characters appear
    // only once the importer has decoded the string.
    EXPECT_FALSE(hostile.ok());
    EXPECT_EQ(hostile.error().find('\n'), std::string::npos) << hostile.error();
    EXPECT_EQ(hostile.error().find('\x1b'), std::string::npos) << hostile.error();
    // Eight buffers naming one file count eight times against the total.
    std::string many = R"({"asset": {"version": "2.0"}, "buffers": [)";
    for (int i = 0; i < 8; ++i) {
        many += std::string(i ? "," : "") + R"({"byteLength": 80, "uri": "tri.bin"})";
    }
    { std::ofstream(dir / "model" / "many.gltf") << many << "]}"; }
    engine::GltfImportOptions small;
    // The limit is 720 bytes. Eight buffers of 80 are 640 and the JSON text is about 340, some 980
    // together; counting the shared file once would give about 420 and fit.
    small.maxTotalBytes = 4 * 80 + 400;
    const auto total = engine::importGltfFile((dir / "model" / "many.gltf").string(), small);
    EXPECT_FALSE(total.ok());
    EXPECT_NE(total.error().find("together"), std::string::npos) << total.error();
    // The same file under the default limits, to show that nothing else in it is at fault.
    EXPECT_TRUE(engine::importGltfFile((dir / "model" / "many.gltf").string()).ok());
    fs::remove_all(dir);
}

// Gives valid JSON of exactly this depth: 3 becomes "[[[]]]".
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST_F(GltfImport, HostileJsonIsRefusedBeforeTheParserSeesIt) {
    const std::string head = R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], )";
    struct Case {
        const char* what;
        std::string json;
        const char* error; ///< nullptr: imports
    };
    std::string manyNodes = head + R"("nodes": [)";
    // Empty nodes keep the text small while their number, 70000, passes the limit of 65536.
    for (int i = 0; i < 70000; ++i) {
        manyNodes += i ? ",{}" : "{}";
    }
    manyNodes += "]}";
    // The refused and the accepted cases lie on both sides of the depth limit of 256. A thousand
    // brackets inside a name must pass, so counting characters without following strings would
    // fail here.
    const Case cases[] = {
        {"node extras nested 14,500 deep",
         head + R"("nodes": [{"name": "n", "extras": )" + nested(14500) + "}]}", "deeper than 256"},
        {"node extensions nested deep", head + R"("nodes": [{"extensions": {"x": )" + nested(5000) + "}}]}",
         "deeper than 256"},
        {"asset extras nested deep",
         R"({"asset": {"version": "2.0", "extras": )" + nested(300) + "}, \"nodes\": [{}]}",
         "deeper than 256"},
        {"brackets inside strings do not count",
         head + R"("nodes": [{"name": ")" + std::string(1000, '[') + R"("}]})", nullptr},
        {"extras nested 200 deep are fine", head + R"("nodes": [{"extras": )" + nested(200) + "}]}", nullptr},
        {"more nodes than the limit", manyNodes, "at most 65536"},
    };
    for (const Case& c : cases) {
        const auto r = importText(c.json);
        if (c.error == nullptr) {
            EXPECT_TRUE(r.ok()) << c.what << ": " << r.error();
            continue;
        }
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
        EXPECT_TRUE(r.valueOr({}).roots.empty());
    }
    // The binary form's JSON chunk is checked the same way.
    std::string json = head + R"("nodes": [{"extras": )" + nested(1000) + "}]}";
    // Rounds the length up to a multiple of 4 and fills with spaces: 1001 becomes 1004, while 1000
    // stays.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    // 12 bytes of file header and 8 of chunk header come before the JSON. No binary chunk follows,
    // as the model has no buffer.
    std::vector<std::uint8_t> glb(20 + json.size());
    const auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(glb.data() + at, &v, 4); };
    std::memcpy(glb.data(), "glTF", 4);
    put(4, 2);
    put(8, static_cast<std::uint32_t>(glb.size()));
    put(12, static_cast<std::uint32_t>(json.size()));
    put(16, 0x4E4F534Au);
    std::memcpy(glb.data() + 20, json.data(), json.size());
    const auto r = engine::importGltfMemory(glb);
    EXPECT_NE(r.error().find("deeper than 256"), std::string::npos) << r.error();
}

TEST_F(GltfImport, ManyValuesInASmallFileAreRefused) {
    std::string zeros = "0";
    // Together with the first zero this makes 200001 values in about 400 KB of text, so a limit on
    // file size alone would not notice them.
    for (int i = 0; i < 200000; ++i) {
        zeros += ",0";
    }
    const std::string json =
        R"({"asset": {"version": "2.0"}, "nodes": [{"extras": {"a": [)" + zeros + "]}}]}";
    engine::GltfImportOptions options;
    // 4,194,304 bytes, or about 21 for each value: the budget concerns the memory that parsed
    // values take, not the length of the text.
    options.maxWorkingBytes = 4u << 20;
    const auto r = engine::importGltfMemory(bytesOf(json), options);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("values"), std::string::npos) << r.error();
    EXPECT_TRUE(engine::importGltfMemory(bytesOf(json)).ok()) << "the same file is fine under the default";
}

/// A root node with `meshes` children, each with its own mesh of `primitives` primitives that all name
/// the triangle's accessors.
std::string sharedAccessorModel(int primitives, int meshes) {
    // Joins n items with commas and no trailing one, handing each its index: three items of m + 1
    // give "1,2,3".
    const auto list = [](int n, const std::function<std::string(int)>& item) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += (i ? "," : "") + item(i);
        }
        return out;
    };
    const std::string prims =
        list(primitives, [](int) { return R"({"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2})"; });
    std::string tail = meshJson("data:application/octet-stream;base64," + base64(triangleBuffer()));
    tail = tail.substr(tail.find(R"("accessors")"));
    // Node 0 is the root, so mesh m hangs on node m + 1; two meshes give the children [1,2]. At
    // least one mesh is needed, because with none the comma after the root node would end the
    // array and spoil the JSON.
    return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "root", "children": [)" +
           list(meshes, [](int m) { return std::to_string(m + 1); }) + "]}, " +
           list(meshes, [](int m) { return R"({"name": "n", "mesh": )" + std::to_string(m) + "}"; }) +
           R"(], "meshes": [)" +
           list(meshes, [&](int) { return R"({"name": "tri", "primitives": [)" + prims + "]}"; }) + "], " +
           tail + "}";
}

TEST_F(GltfImport, PrimitivesSharingAnAccessorShareItsData) {
    const auto r = importText(sharedAccessorModel(40, 1));
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->roots.size(), 1u);
    ASSERT_EQ(r->roots[0]->childCount(), 1);
    auto* filter = r->roots[0]->child(0)->getComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    // Forty primitives read separately would give 120 vertices and 120 indices; naming the same
    // accessors, they come to one triangle.
    EXPECT_EQ(filter->sharedMesh()->vertices().size(), 3u);
    EXPECT_EQ(filter->sharedMesh()->triangles().size(), 3u);
}

TEST_F(GltfImport, MeshesPastTheBudgetAreAnErrorAndLeaveNothing) {
    engine::GltfImportOptions options;
    // Twenty meshes need 1920 bytes and the eleventh passes the limit at 1056, so the failure
    // comes after part of the model has been handled. Five meshes need 480 and fit.
    options.maxMeshBytes = 1000; // each mesh of the triangle takes 96 bytes
    const auto r = engine::importGltfMemory(bytesOf(sharedAccessorModel(1, 20)), options);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("meshes would take more than 1000 bytes"), std::string::npos) << r.error();
    EXPECT_TRUE(r.valueOr({}).roots.empty());
    // Ends a frame so that pending destruction is carried out before the search by name.
    runtime.step(1.0f / 60.0f);
    EXPECT_EQ(GameObject::find("root"), nullptr) << "what was built is destroyed";
    EXPECT_TRUE(engine::importGltfMemory(bytesOf(sharedAccessorModel(1, 5)), options).ok());
}

TEST_F(GltfImport, AModelBuiltOntoAnObjectFillsItAndKeepsItThroughAFailure) {
    // A pointer declared outside the block, because the object is created inside the scope and
    // examined after it.
    GameObject* target = nullptr;
    engine::GltfImportOptions options;
    {
        // Covers both the creation of the object and the import into it. The checks on awake stand
        // after the closing brace, once the scope has ended.
        engine::ConstructionScope scope;
        target = &GameObject::create("car(Clone)");
        options.into = target;
        const auto built =
            engine::importGltfMemory(bytesOf(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 2]}],
          "nodes": [{"name": "car", "children": [1], "extras": {"tag": "Vehicle",
                       "components": {"GltfProbe": {"count": 3}}}},
                    {"name": "seat", "translation": [1, 0, 0]},
                    {"name": "stray"}]})"),
                                     options);
        ASSERT_TRUE(built.ok()) << built.error();
        ASSERT_EQ(built->roots.size(), 1u);
        // The root handed back is the caller's own object, not a new one; node 0's tag, components
        // and children go onto it.
        EXPECT_EQ(built->roots[0].get(), target);
    }
    EXPECT_EQ(target->name(), "car(Clone)") << "the object keeps its own name";
    EXPECT_EQ(target->tag(), "Vehicle");
    const auto* probe = target->getComponent<GltfProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->childrenAtAwake, 1) << "awake waits for the children";
    ASSERT_EQ(target->childCount(), 1);
    EXPECT_EQ(target->child(0)->name(), "seat");
    // The scene lists nodes 0 and 2 as roots, but one object can take only one, so "stray" is left
    // out with a warning.
    EXPECT_EQ(logs.countContaining("has one root; node 2 is skipped"), 1);

    engine::GltfImportOptions tight;
    tight.maxMeshBytes = 1000;
    GameObject& keep = GameObject::create("keep");
    // The same over-budget model as in the test before, now aimed at an object the importer did
    // not create and so must not destroy.
    tight.into = &keep;
    EXPECT_FALSE(engine::importGltfMemory(bytesOf(sharedAccessorModel(1, 20)), tight).ok());
    // Lets pending destruction finish first; otherwise the object could still be found although it
    // was marked to go.
    runtime.step(1.0f / 60.0f);
    EXPECT_EQ(GameObject::find("keep"), &keep) << "a failed build leaves the caller's object";
    EXPECT_EQ(keep.childCount(), 0) << "but nothing of the model below it";
}

} // namespace
