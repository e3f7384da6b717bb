/*
 * Draws the loaded scenes for each camera while keeping the number of draw calls low. Once a
 * frame, gather walks the active objects and sorts what it finds into lists; an opaque mesh that
 * has stood still long enough is merged with its neighbours into a batch with world-space
 * vertices. drawCamera then draws batches, opaque items, blended items, and last lines and
 * particles. init has to succeed first, and a GL context must be current. m_scratch is shared by
 * rebuild and drawLines, so its content lasts only within one call.
 */
#include "host/world_renderer.hpp"

#include "platform/game_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/shader.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace host {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // Normals through the inverse transpose keep their angle to surfaces under non-uniform scale.
    vNormal = transpose(inverse(mat3(uModel))) * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// uLightDir is the way the light travels, hence the minus in the diffuse term. Fog grows linearly
// with distance: with a range of 400 to 1000, a point 700 away is half fog. The lower bound of
// 0.001 keeps an empty range from dividing by zero.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
uniform int uLit;
out vec4 fragColor;
void main() {
    // Texture2D rows run top first, the engine's v runs up from the bottom.
    vec4 base = texture(uTex, vec2(vUv.x, 1.0 - vUv.y)) * uColor * vColor;
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        rgb = base.rgb * (uAmbient + uLightColor * diffuse);
    }
    float distance = length(vWorld - uCameraPos);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(rgb, uFogColor, fog), base.a);
}
)";

// A plain memory copy, so both types must hold 16 floats in the same order; multiply reads that
// order as columns, with element (row, c) at c * 4 + row.
Mat4 toMat4(const engine::Matrix4x4& m) {
    Mat4 out;
    std::memcpy(out.m, &m.m[0][0], sizeof(out.m));
    return out;
}

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) {
                s += a.m[k * 4 + row] * b.m[c * 4 + k];
            }
            r.m[c * 4 + row] = s;
        }
    }
    return r;
}

/// The six planes (a, b, c, d with a·x + b·y + c·z + d >= 0 inside) of a view-projection.
void frustumPlanes(const Mat4& vp, float planes[6][4]) {
    auto row = [&](int r, int i) { return vp.m[i * 4 + r]; };
    // Each plane is the w row plus or minus one axis row: p = 0 gives w + x >= 0, p = 1 gives w -
    // x >= 0, then the same for y and z. The normals are not unit length, which is enough for
    // boxVisible since it looks only at the sign.
    for (int p = 0; p < 6; ++p) {
        const int axis = p / 2;
        const float sign = (p % 2 == 0) ? 1.0f : -1.0f;
        for (int i = 0; i < 4; ++i) {
            planes[p][i] = row(3, i) + sign * row(axis, i);
        }
    }
}

// Errs towards drawing: a box is rejected only when it lies wholly behind one plane, so a box
// outside near a frustum edge can still pass.
bool boxVisible(const float planes[6][4], const float lo[3], const float hi[3]) {
    for (int p = 0; p < 6; ++p) {
        // The box corner furthest along the plane's normal.
        const float x = planes[p][0] >= 0.0f ? hi[0] : lo[0];
        const float y = planes[p][1] >= 0.0f ? hi[1] : lo[1];
        const float z = planes[p][2] >= 0.0f ? hi[2] : lo[2];
        if (planes[p][0] * x + planes[p][1] * y + planes[p][2] * z + planes[p][3] < 0.0f) {
            return false;
        }
    }
    return true;
}

// Scrambles the bits by steps that can each be undone (an addition, xor-shifts, products with odd
// numbers), so different inputs give different outputs. The batch hash and signatures are built on
// it.
std::uint64_t mix64(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

/// Shaders the engine names as unlit draw their colour and texture as they are.
bool unlitShader(const engine::Material* material) {
    if (material == nullptr || !material->shader()) {
        return false;
    }
    // Only the start of the name counts, and case matters: "Unlit/Color" matches, "My/Unlit" does
    // not.
    const std::string& name = material->shader()->name();
    return name.starts_with("Unlit") || name.starts_with("Sprites") || name.starts_with("UI") ||
           name.starts_with("Particles");
}

/// Shaders that blend with what lies behind them.
bool blendedShader(const engine::Material* material) {
    if (material == nullptr || !material->shader()) {
        return false;
    }
    // "Transparent" may stand anywhere in the name, so "Unlit/Transparent" is both unlit and
    // blended.
    const std::string& name = material->shader()->name();
    return name.find("Transparent") != std::string::npos || name.starts_with("Sprites") ||
           name.starts_with("Particles");
}

// The range test comes first because shifting a 32-bit value by 32 or more is undefined. A mask of
// 5 (binary 101) lets layers 0 and 2 through.
bool layerDrawn(int mask, int layer) {
    return layer >= 0 && layer < 32 &&
           (static_cast<unsigned>(mask) & (1u << static_cast<unsigned>(layer))) != 0;
}

} // namespace

// Forces the inputs into a usable range first, to keep the divisions away from zero: a near plane
// of 0 becomes 0.0001, a far plane at or before the near one moves just beyond it, and an aspect
// of 0 or less counts as 1.
Mat4 projectionFor(const engine::Camera& camera, float aspect) {
    Mat4 p;
    const float n = std::max(camera.nearClipPlane, 1e-4f);
    const float f = std::max(camera.farClipPlane, n + 1e-3f);
    const float a = aspect > 0.0f ? aspect : 1.0f;
    std::fill(std::begin(p.m), std::end(p.m), 0.0f);
    if (camera.orthographic) {
        // orthographicSize is half the height seen: with size 5 and aspect 2, x = 10 and y = 5
        // land on the edge of the view. w stays 1, so distance does not shrink anything.
        const float size = std::max(camera.orthographicSize, 1e-4f);
        p.m[0] = 1.0f / (size * a);
        p.m[5] = 1.0f / size;
        p.m[10] = 2.0f / (f - n);
        p.m[14] = -(f + n) / (f - n);
        p.m[15] = 1.0f;
        return p;
    }
    // Camera space looks along +Z, so clip w is +z and depth runs -1 at the near plane to 1 at the far.
    const float fov = std::clamp(camera.fieldOfView, 0.01f, 179.0f) * 3.14159265f / 180.0f;
    const float t = 1.0f / std::tan(fov * 0.5f);
    p.m[0] = t / a;
    p.m[5] = t;
    p.m[10] = (f + n) / (f - n);
    // Clip w takes camera z, and the divide by it gives perspective. With near 1 and far 3, m[10]
    // is 2 and m[14] is -3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
    p.m[11] = 1.0f;
    p.m[14] = -2.0f * f * n / (f - n);
    return p;
}

// Each field is mixed into the result of the one before, so order counts: cells (1, 2) and (2, 1)
// take different paths through the hash.
std::size_t WorldRenderer::BatchKeyHash::operator()(const BatchKey& k) const {
    std::uint64_t h = mix64(reinterpret_cast<std::uintptr_t>(k.material));
    h = mix64(h ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.layer)));
    h = mix64(h ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.cellX)));
    h = mix64(h ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.cellZ)));
    return static_cast<std::size_t>(h);
}

// On failure error gets a prefix and m_dynamic is not created. Uniform locations are looked up
// once here; m_dynamic is the buffer that drawLines refills.
bool WorldRenderer::init(std::string& error) {
    if (!m_program.build(kVertexShader, kFragmentShader, error)) {
        error = "the world shader did not build: " + error;
        return false;
    }
    const auto u = [this](const char* name) { return m_program.uniform(name); };
    m_uViewProj = u("uViewProj");
    m_uModel = u("uModel");
    m_uColor = u("uColor");
    m_uTexST = u("uTexST");
    m_uLightDir = u("uLightDir");
    m_uLightColor = u("uLightColor");
    m_uAmbient = u("uAmbient");
    m_uFogColor = u("uFogColor");
    m_uFogRange = u("uFogRange");
    m_uCameraPos = u("uCameraPos");
    m_uLit = u("uLit");
    m_uTex = u("uTex");
    m_dynamic.create();
    return true;
}

// Builds the frame's lists from scratch but keeps m_tracked and m_batches between frames. Entries
// met in the walk are stamped with m_frame; what carries an older stamp at the end was not used
// this frame and is dropped.
void WorldRenderer::gather(GpuCache& cache) {
    ++m_frame;
    m_items.clear();
    m_lines.clear();
    m_particles.clear();
    m_canvases.clear();
    // Batches keep their GPU buffers but collect members and signature anew. Members point into
    // m_tracked, so last frame's pointers must not outlive the erasing of entries there.
    for (auto& [key, batch] : m_batches) {
        batch.signature = 0;
        batch.members.clear();
    }
    engine::Runtime* runtime = engine::Runtime::current();
    if (runtime == nullptr) {
        return;
    }
    bool lightFound = false;
    for (engine::Scene* scene : runtime->scenes().loadedScenes()) {
        for (engine::GameObject* go : scene->objects()) {
            if (go->isDestroying() || !go->activeInHierarchy()) {
                continue;
            }
            // One look at each component, by its type name (these classes are final), so a city of
            // thousands of objects costs one pass a frame.
            engine::MeshRenderer* meshRenderer = nullptr;
            engine::MeshFilter* filter = nullptr;
            engine::SkinnedMeshRenderer* skinnedRenderer = nullptr;
            for (const auto& c : go->components()) {
                if (c->isDestroying()) {
                    continue;
                }
                const std::string_view type = c->typeName();
                if (type == engine::MeshRenderer::kTypeName) {
                    meshRenderer = static_cast<engine::MeshRenderer*>(c.get());
                } else if (type == engine::MeshFilter::kTypeName) {
                    filter = static_cast<engine::MeshFilter*>(c.get());
                } else if (type == engine::SkinnedMeshRenderer::kTypeName) {
                    skinnedRenderer = static_cast<engine::SkinnedMeshRenderer*>(c.get());
                } else if (type == engine::LineRenderer::kTypeName) {
                    m_lines.push_back(static_cast<engine::LineRenderer*>(c.get()));
                } else if (type == engine::ParticleSystem::kTypeName) {
                    m_particles.push_back(static_cast<engine::ParticleSystem*>(c.get()));
                } else if (type == engine::Canvas::kTypeName) {
                    m_canvases.push_back(static_cast<engine::Canvas*>(c.get()));
                } else if (type == engine::Light::kTypeName && !lightFound) {
                    auto* light = static_cast<engine::Light*>(c.get());
                    // The first enabled directional light in walk order lights the frame. A
                    // disabled one or one of another type leaves lightFound false, so the search
                    // goes on.
                    if (light->enabled() && light->type == engine::LightType::Directional) {
                        const engine::Vector3 d = go->transform().forward();
                        m_lightDir[0] = d.x;
                        m_lightDir[1] = d.y;
                        m_lightDir[2] = d.z;
                        m_lightColor[0] = light->color.r * light->intensity;
                        m_lightColor[1] = light->color.g * light->intensity;
                        m_lightColor[2] = light->color.b * light->intensity;
                        lightFound = true;
                    }
                }
            }
            std::shared_ptr<engine::Mesh> mesh;
            std::shared_ptr<engine::Material> material;
            engine::Renderer* renderer = nullptr;
            bool skinned = false;
            // An enabled MeshRenderer wins over a skinned one, even when a missing filter leaves
            // it without a mesh; the object is then skipped below.
            if (meshRenderer != nullptr && meshRenderer->enabled()) {
                if (filter != nullptr) {
                    mesh = filter->sharedMesh();
                }
                renderer = meshRenderer;
            } else if (skinnedRenderer != nullptr && skinnedRenderer->enabled()) {
                // Drawn in its bind pose until bones drive it.
                mesh = skinnedRenderer->sharedMesh();
                renderer = skinnedRenderer;
                skinned = true;
            }
            if (renderer == nullptr || !mesh || mesh->triangles().empty()) {
                continue;
            }
            material = renderer->sharedMaterial();
            const engine::Matrix4x4& world = go->transform().localToWorldMatrix();
            Tracked& t = m_tracked[renderer->instanceId()];
            t.seen = m_frame;
            const int layer = go->layer();
            // The matrix is compared byte for byte, so the smallest change starts the count again.
            // A skinned renderer never counts as still, which keeps it out of the batches as long
            // as framesToSettle is above 0.
            if (std::memcmp(t.matrix, &world.m[0][0], sizeof(t.matrix)) == 0 && t.mesh == mesh &&
                t.material == material.get() && t.layer == layer && !skinned) {
                ++t.still;
            } else {
                std::memcpy(t.matrix, &world.m[0][0], sizeof(t.matrix));
                t.mesh = mesh;
                t.material = material.get();
                t.layer = layer;
                t.still = 0;
            }
            // Blended materials stay items however long they rest, since batches are drawn with
            // blending off, before the opaque items.
            if (t.still >= framesToSettle && !blendedShader(material.get())) {
                if (t.still == framesToSettle) {
                    // Settled: its batch is fixed until it moves again.
                    const engine::Vector3 c = world.multiplyPoint(mesh->bounds().center);
                    // floor keeps cells the same width across zero: for a cell size of 50, x = -10
                    // falls in cell -1 and x = 10 in cell 0, where a plain cast would put both in
                    // 0.
                    t.key = BatchKey{material.get(), layer, static_cast<int>(std::floor(c.x / batchCellSize)),
                                     static_cast<int>(std::floor(c.z / batchCellSize))};
                    // The signature covers the renderer and its mesh but not its matrix. With
                    // framesToSettle above 0, a move takes the renderer out of the batch until it
                    // settles again, and that alone changes the sum.
                    t.signature =
                        mix64(renderer->instanceId() ^ mix64(reinterpret_cast<std::uintptr_t>(mesh.get())));
                }
                Batch& batch = m_batches[t.key];
                batch.seen = m_frame;
                batch.layer = layer;
                if (batch.material != material) {
                    batch.material = material;
                }
                // A sum does not depend on order, so the same members met in another order cause
                // no rebuild.
                batch.signature += t.signature;
                batch.members.push_back(&t);
                continue;
            }
            const Mat4 model = toMat4(world);
            GpuMesh* gpu = cache.mesh(mesh);
            if (gpu == nullptr) {
                continue;
            }
            Item item;
            item.mesh = gpu;
            item.material = std::move(material);
            item.model = model;
            item.layer = go->layer();
            const engine::Bounds b = mesh->bounds().transformed(world);
            const engine::Vector3 lo = b.min();
            const engine::Vector3 hi = b.max();
            item.lo[0] = lo.x, item.lo[1] = lo.y, item.lo[2] = lo.z;
            item.hi[0] = hi.x, item.hi[1] = hi.y, item.hi[2] = hi.z;
            m_items.push_back(std::move(item));
        }
    }
    if (!lightFound) {
        // A sun from above and behind the default view.
        const engine::Vector3 d = engine::Vector3{0.35f, -0.8f, 0.45f}.normalized();
        m_lightDir[0] = d.x, m_lightDir[1] = d.y, m_lightDir[2] = d.z;
        m_lightColor[0] = m_lightColor[1] = m_lightColor[2] = 0.9f;
    }
    // Runs after the walk, when the renderers in use have their stamps; the members gathered this
    // frame point at stamped entries, which stay.
    std::erase_if(m_tracked, [this](const auto& kv) { return kv.second.seen != m_frame; });
    std::erase_if(m_batches, [this](const auto& kv) { return kv.second.seen != m_frame; });
    for (auto& [key, batch] : m_batches) {
        if (batch.signature != batch.builtSignature) {
            rebuild(batch);
        }
    }
}

// Merges the members into one vertex and one index buffer, with positions moved to world space on
// the CPU, so the batch needs one draw call and no model matrix of its own.
void WorldRenderer::rebuild(Batch& batch) {
    m_scratch.clear();
    m_scratchIndices.clear();
    std::vector<Vertex> local;
    batch.lo[0] = batch.lo[1] = batch.lo[2] = INFINITY;
    batch.hi[0] = batch.hi[1] = batch.hi[2] = -INFINITY;
    for (const Tracked* member : batch.members) {
        const engine::Mesh& mesh = *member->mesh;
        Mat4 m;
        std::memcpy(m.m, member->matrix, sizeof(m.m));
        meshVertices(mesh, local);
        // Indices count from each mesh's own first vertex, so they are shifted by what is already
        // merged: after a mesh of 24 vertices, index 0 of the next becomes 24.
        const auto base = static_cast<std::uint32_t>(m_scratch.size());
        // Normals go through the inverse transpose of the upper 3×3 (its cofactors, up to scale).
        const float a = m.m[0], b = m.m[4], c = m.m[8];
        const float d = m.m[1], e = m.m[5], f = m.m[9];
        const float g = m.m[2], h = m.m[6], k = m.m[10];
        const float cof[9] = {e * k - f * h, f * g - d * k, d * h - e * g, c * h - b * k, a * k - c * g,
                              b * g - a * h, b * f - c * e, c * d - a * f, a * e - b * d};
        for (Vertex v : local) {
            const float x = v.px, y = v.py, z = v.pz;
            v.px = m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12];
            v.py = m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13];
            v.pz = m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14];
            const float nx = cof[0] * v.nx + cof[3] * v.ny + cof[6] * v.nz;
            const float ny = cof[1] * v.nx + cof[4] * v.ny + cof[7] * v.nz;
            const float nz = cof[2] * v.nx + cof[5] * v.ny + cof[8] * v.nz;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            const float s = len > 1e-12f ? 1.0f / len : 0.0f;
            v.nx = nx * s, v.ny = ny * s, v.nz = nz * s;
            batch.lo[0] = std::min(batch.lo[0], v.px), batch.hi[0] = std::max(batch.hi[0], v.px);
            batch.lo[1] = std::min(batch.lo[1], v.py), batch.hi[1] = std::max(batch.hi[1], v.py);
            batch.lo[2] = std::min(batch.lo[2], v.pz), batch.hi[2] = std::max(batch.hi[2], v.pz);
            m_scratch.push_back(v);
        }
        for (int idx : mesh.triangles()) {
            m_scratchIndices.push_back(base + static_cast<std::uint32_t>(idx));
        }
    }
    batch.buffers.create();
    // The vertex array has to be bound first: it remembers the index buffer binding and the
    // attribute layout set while it is bound.
    glBindVertexArray(batch.buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, batch.buffers.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratch.size() * sizeof(Vertex)),
                 m_scratch.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.buffers.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m_scratchIndices.size() * sizeof(std::uint32_t)),
                 m_scratchIndices.data(), GL_STATIC_DRAW);
    bindVertexLayout();
    glBindVertexArray(0);
    batch.indexCount = static_cast<int>(m_scratchIndices.size());
    batch.builtSignature = batch.signature;
}

// Needs m_program in use, as it sets uniforms. No material gives lit grey, a material without a
// colour property gives white, and no texture gives the white one, which leaves the colour
// unchanged when multiplied.
void WorldRenderer::bindMaterial(const engine::Material* material, GpuCache& cache) {
    engine::Color color{0.7f, 0.7f, 0.7f, 1.0f};
    engine::Vector2 scale{1.0f, 1.0f};
    engine::Vector2 offset{0.0f, 0.0f};
    GLuint texture = cache.white();
    if (material != nullptr) {
        color = material->hasProperty(engine::Material::kColor) ? material->color() : engine::Color::white();
        scale = material->mainTextureScale();
        offset = material->mainTextureOffset();
        if (GlTexture* t = cache.texture(material->mainTexture())) {
            texture = t->id;
        }
    }
    glUniform4f(m_uColor, color.r, color.g, color.b, color.a);
    glUniform1i(m_uLit, unlitShader(material) ? 0 : 1);
    glUniform4f(m_uTexST, scale.x, scale.y, offset.x, offset.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void WorldRenderer::draw(int width, int height, GpuCache& cache, DrawStats& stats) {
    const auto start = std::chrono::steady_clock::now();
    gather(cache);
    stats.gatherMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // glClear ignores the viewport and obeys the scissor, so the scissor test is on for the whole
    // pass: first the full target turns grey, then each camera clears its own part.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, height);
    glClearColor(noCameraGrey, noCameraGrey, noCameraGrey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (engine::Camera* camera : engine::Camera::allCameras()) {
        drawCamera(*camera, width, height, cache, stats);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    stats.submitMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void WorldRenderer::drawCamera(engine::Camera& camera, int width, int height, GpuCache& cache,
                               DrawStats& stats) {
    const engine::Vector4 r = camera.pixelRect();
    // r holds x, y, width and height. The edges are rounded, not the size, so neighbours meet
    // without a gap: on a width of 1001, halves of 500.5 give 0 to 501 and 501 to 1001.
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::lround(r.x + r.z)), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::lround(r.y + r.w)), 0, height);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    const engine::Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Mat4 view = toMat4(camera.worldToCameraMatrix());
    const Mat4 viewProj = multiply(projectionFor(camera, camera.aspect()), view);
    float planes[6][4];
    frustumPlanes(viewProj, planes);
    const engine::Vector3 eye = camera.transform().position();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Outward faces have cross(b - a, c - a) along their normal (the glTF importer and
    // Mesh::recalculateNormals agree); in the engine's left-handed space that is clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    m_program.use();
    glUniformMatrix4fv(m_uViewProj, 1, GL_FALSE, viewProj.m);
    glUniform3fv(m_uLightDir, 1, m_lightDir);
    glUniform3fv(m_uLightColor, 1, m_lightColor);
    glUniform3f(m_uAmbient, 0.38f, 0.40f, 0.45f);
    glUniform3f(m_uFogColor, bg.r, bg.g, bg.b);
    // Fog has the background's colour and is complete at the far plane, so distant objects fade
    // out before they are cut off. A far plane of 1000 puts the start at 400.
    glUniform2f(m_uFogRange, camera.farClipPlane * 0.4f, camera.farClipPlane);
    glUniform3f(m_uCameraPos, eye.x, eye.y, eye.z);
    glUniform1i(m_uLit, 1);
    glUniform1i(m_uTex, 0);
    // Vertex arrays that do not enable the colour attribute read this constant, and white leaves
    // the material's colour unchanged.
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);

    const Mat4 identity;
    glUniformMatrix4fv(m_uModel, 1, GL_FALSE, identity.m);
    for (auto& [key, batch] : m_batches) {
        if (!layerDrawn(camera.cullingMask, batch.layer) || batch.indexCount == 0) {
            continue;
        }
        if (!boxVisible(planes, batch.lo, batch.hi)) {
            ++stats.culled;
            continue;
        }
        bindMaterial(batch.material.get(), cache);
        glBindVertexArray(batch.buffers.vao);
        glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.batches;
        stats.triangles += batch.indexCount / 3;
    }
    // Opaque renderers first, then the blended ones over them without writing depth.
    for (const bool blended : {false, true}) {
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        for (const Item& item : m_items) {
            if (blendedShader(item.material.get()) != blended ||
                !layerDrawn(camera.cullingMask, item.layer)) {
                continue;
            }
            if (!boxVisible(planes, item.lo, item.hi)) {
                ++stats.culled;
                continue;
            }
            glUniformMatrix4fv(m_uModel, 1, GL_FALSE, item.model.m);
            bindMaterial(item.material.get(), cache);
            glBindVertexArray(item.mesh->buffers.vao);
            glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.triangles += item.mesh->indexCount / 3;
        }
    }
    // Depth writes must be back on before the next camera, because glClear leaves the depth buffer
    // alone while the mask is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUniformMatrix4fv(m_uModel, 1, GL_FALSE, identity.m);
    drawLines(eye, camera.cullingMask, cache, stats);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Builds lines and particles as quads on the CPU and sends them in one draw call. It runs once per
// camera because the quads are turned towards eye.
void WorldRenderer::drawLines(const engine::Vector3& eye, int mask, GpuCache& cache, DrawStats& stats) {
    engine::Runtime* runtime = engine::Runtime::current();
    if (runtime == nullptr) {
        return;
    }
    m_scratch.clear();
    m_scratchIndices.clear();
    // Corners go round the quad: a and b take colour ca, c and d take cb. The normal is only a
    // filler, as these are drawn unlit.
    const auto quad = [this](const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                             const engine::Vector3& d, const engine::Color& ca, const engine::Color& cb) {
        const auto base = static_cast<std::uint32_t>(m_scratch.size());
        for (int i = 0; i < 4; ++i) {
            const engine::Vector3& p = i == 0 ? a : (i == 1 ? b : (i == 2 ? c : d));
            const engine::Color& col = i < 2 ? ca : cb;
            m_scratch.push_back({p.x, p.y, p.z, 0, 1, 0, (i == 1 || i == 2) ? 1.0f : 0.0f,
                                 i >= 2 ? 1.0f : 0.0f, col.r, col.g, col.b, col.a});
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            m_scratchIndices.push_back(base + i);
        }
    };
    for (engine::LineRenderer* line : m_lines) {
        const engine::GameObject* go = &line->gameObject();
        if (!line->enabled() || !layerDrawn(mask, go->layer())) {
            continue;
        }
        const auto& pts = line->positions();
        const std::size_t n = pts.size();
        // Four points make 3 segments, or 4 when looped; a single point makes none. A loop of two
        // points stays at 1 segment, since the way back would cover the same line.
        const std::size_t segments = line->loop && n > 2 ? n : (n > 0 ? n - 1 : 0);
        for (std::size_t i = 0; i < segments; ++i) {
            engine::Vector3 a = pts[i];
            engine::Vector3 b = pts[(i + 1) % n];
            if (!line->useWorldSpace) {
                a = go->transform().transformPoint(a);
                b = go->transform().transformPoint(b);
            }
            // Progress counts segments, not length: of 4 segments, i = 1 runs from 0.25 to 0.5.
            // One segment's tb is the next one's ta, so widths and colours meet at the joint.
            const float ta = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(segments, 1));
            const float tb =
                static_cast<float>(i + 1) / static_cast<float>(std::max<std::size_t>(segments, 1));
            const float wa =
                (line->startWidth + (line->endWidth - line->startWidth) * ta) * line->widthMultiplier * 0.5f;
            const float wb =
                (line->startWidth + (line->endWidth - line->startWidth) * tb) * line->widthMultiplier * 0.5f;
            // A ribbon facing the camera.
            const engine::Vector3 side = engine::Vector3::cross(b - a, eye - (a + b) * 0.5f).normalized();
            quad(a - side * wa, a + side * wa, b + side * wb, b - side * wb,
                 engine::Color::lerp(line->startColor, line->endColor, ta),
                 engine::Color::lerp(line->startColor, line->endColor, tb));
        }
    }
    for (engine::ParticleSystem* ps : m_particles) {
        engine::GameObject* go = &ps->gameObject();
        if (ps->particleCount() <= 0 || !layerDrawn(mask, go->layer())) {
            continue;
        }
        // The engine keeps only how many particles live; they are spread evenly over their
        // lifetime along the emitter's up, fading as they age.
        const auto& main = ps->main();
        // The cap bounds the work to 8000 vertices per system. Ages are spread over the capped
        // count, so the plume keeps its full length.
        const int count = std::min(ps->particleCount(), 2000);
        const engine::Vector3 origin = go->transform().position();
        const engine::Vector3 up = go->transform().up();
        const engine::Vector3 toEye = (eye - origin).normalized();
        engine::Vector3 right = engine::Vector3::cross(engine::Vector3::up(), toEye).normalized();
        // Seen from straight above or below, the two directions are parallel and their cross
        // product vanishes, so a fixed right is used.
        if (right.sqrMagnitude() < 1e-6f) {
            right = engine::Vector3::right();
        }
        const engine::Vector3 upv = engine::Vector3::cross(toEye, right).normalized();
        const float half = main.startSize * 0.5f;
        for (int i = 0; i < count; ++i) {
            // The half step puts each particle in the middle of its share: 4 of them get ages
            // 0.125, 0.375, 0.625 and 0.875. With speed 2 and lifetime 3, the first sits 0.75
            // units out, at 0.875 of its alpha.
            const float age = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            const engine::Vector3 c = origin + up * (main.startSpeed * main.startLifetime * age);
            engine::Color col = main.startColor;
            col.a *= 1.0f - age;
            quad(c - right * half - upv * half, c + right * half - upv * half, c + right * half + upv * half,
                 c - right * half + upv * half, col, col);
        }
    }
    if (m_scratchIndices.empty()) {
        return;
    }
    glUniform1i(m_uLit, 0);
    glUniform4f(m_uColor, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform4f(m_uTexST, 1.0f, 1.0f, 0.0f, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cache.white());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The quads' winding is not tied to one side of the view, so culling is off; drawCamera turns
    // it on again for the next camera.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_dynamic.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_dynamic.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratch.size() * sizeof(Vertex)),
                 m_scratch.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_dynamic.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m_scratchIndices.size() * sizeof(std::uint32_t)),
                 m_scratchIndices.data(), GL_STREAM_DRAW);
    bindVertexLayout();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_scratchIndices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUniform1i(m_uLit, 1);
}

} // namespace host
