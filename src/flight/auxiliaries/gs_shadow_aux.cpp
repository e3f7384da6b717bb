/*
 * Places a blob shadow where a ray along the light's forward direction meets a collider, and hides
 * it when there is no hit or no strength left. start() looks up the three nodes by name and
 * computes the container's scale once; each physics step then casts the ray, moves the container,
 * and turns the hit distance into a strength through shadowStrength. That strength decides both
 * whether the renderer is enabled and the material's "_Alfa". If one of the three nodes is
 * missing, the step does nothing.
 */
#include "flight/auxiliaries/gs_shadow_aux.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/physics.hpp"
#include "platform/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "platform/transform.hpp"

#include <algorithm>

namespace kex {

float shadowStrength(float d, float min, float mid, float max, bool proCompat, float c, float camMin,
                     float transition) {
    // Each ramp's term is 0 where its length is 0, rather than a division by zero.
    float k = 0;
    // With min 25, mid 125 and max 1025, d = 75 gives 50 / 100 = 0.5 and d = 575 gives 450 / 900 =
    // 0.5. A d below min gives a negative value, which the caller's k > 0 test treats like 0.
    if (d < mid) {
        k = mid != min ? (d - min) / (mid - min) : 0.0f;
    } else if (d <= max) {
        k = max != mid ? (max - d) / (max - mid) : 0.0f;
    }
    if (proCompat) {
        float fade = 1;
        if (c < camMin) {
            fade = 0;
        } else if (c < camMin + transition) {
            fade = transition != 0 ? (c - camMin) / transition : 0.0f;
        }
        // The smaller of the two wins, they are not multiplied: with camMin 130 and transition 15,
        // c = 137.5 caps k at 0.5.
        k = std::min(k, fade);
    }
    return k;
}

void GSShadowAux::fields(engine::FieldVisitor& visitor) {
    // The mask passes through an int and is cast back after the visit, so a visitor that writes
    // takes effect and one that reads leaves the bits unchanged.
    int mask = static_cast<int>(searchShadowProjectsOverLayerMask);
    visitor.field("searchShadowProjectsOverLayerMask", mask);
    searchShadowProjectsOverLayerMask = static_cast<std::uint32_t>(mask);
    visitor.field("searchShadowLightDirectionObjectName", searchShadowLightDirectionObjectName);
    visitor.field("searchShadowContainerObjectName", searchShadowContainerObjectName);
    visitor.field("searchShadowChildObjectName", searchShadowChildObjectName);
    visitor.field("searchShadowAlpha", searchShadowAlpha);
    visitor.field("searchShadowSize", searchShadowSize);
    visitor.field("searchShadowSizeY", searchShadowSizeY);
    visitor.field("searchShadowDistanceMin", searchShadowDistanceMin);
    visitor.field("searchShadowDistanceMid", searchShadowDistanceMid);
    visitor.field("searchShadowDistanceMax", searchShadowDistanceMax);
    visitor.field("searchShadowProCompat", searchShadowProCompat);
    visitor.field("searchShadowDistanceMinFromCamera", searchShadowDistanceMinFromCamera);
    visitor.field("searchShadowDistanceMinFromCameraTransition", searchShadowDistanceMinFromCameraTransition);
}

void GSShadowAux::start() {
    sunlight = engine::GameObject::find(searchShadowLightDirectionObjectName);
    shadowcontainer = engine::GameObject::find(searchShadowContainerObjectName);
    shadow = engine::GameObject::find(searchShadowChildObjectName);
    // With the defaults this is {10, 3.3, 10}. It is computed only here, so a size changed later
    // has no effect on the running shadow.
    shadow_scale = {searchShadowSize, searchShadowSize * searchShadowSizeY, searchShadowSize};
}

void GSShadowAux::fixedUpdate() {
    engine::GameObject* light = sunlight.get();
    engine::GameObject* container = shadowcontainer.get();
    engine::GameObject* blob = shadow.get();
    if (light == nullptr || container == nullptr || blob == nullptr) {
        return;
    }
    const engine::Transform& own = gameObject().transform();
    const engine::Vector3 dir = light->transform().forward();
    engine::Renderer* renderer = blob->getComponent<engine::Renderer>();
    // The origin lies searchShadowDistanceMin along the ray, so colliders nearer than that are
    // passed over, and hit->distance counts from that point, not from the node.
    const auto hit = engine::Physics::raycast(own.position() + dir * searchShadowDistanceMin, dir,
                                              engine::Physics::kInfinity, searchShadowProjectsOverLayerMask);
    if (!hit) {
        if (renderer != nullptr) {
            renderer->setEnabled(false);
        }
        return;
    }
    blob->transform().setLocalEulerAngles(own.localEulerAngles());
    container->transform().setLocalScale(shadow_scale);
    // Backing off 0.1 against the light keeps the blob from lying exactly in the surface it hit.
    container->transform().setPosition(hit->point - dir * 0.1f);
    // Without a main camera the distance stays 0, which under proCompat hides the shadow whenever
    // searchShadowDistanceMinFromCamera is above 0.
    float camera = 0;
    if (const engine::Camera* main = engine::Camera::main()) {
        camera = engine::Vector3::distance(main->gameObject().transform().position(), own.position());
    }
    const float k =
        shadowStrength(hit->distance, searchShadowDistanceMin, searchShadowDistanceMid,
                       searchShadowDistanceMax, searchShadowProCompat, camera,
                       searchShadowDistanceMinFromCamera, searchShadowDistanceMinFromCameraTransition);
    if (renderer == nullptr) {
        return;
    }
    // This also turns the renderer back on after a step whose ray missed.
    renderer->setEnabled(k > 0);
    if (k > 0) {
        if (const auto material = renderer->material()) {
            // A stronger shadow means a lower value: with alpha 0.2, k = 1 writes 0.8 and k = 0.5
            // writes 0.9.
            material->setFloat("_Alfa", 1 - k * searchShadowAlpha);
        }
    }
}

} // namespace kex
