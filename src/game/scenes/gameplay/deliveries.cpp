/*
 * Adds to the existing mission objects what the carrying missions need: parked vehicles, trigger
 * spheres, people, boxes and a prefab for dropped cash. addDeliveries calls one builder per
 * mission, and each builder finds its objects by index in the manager's lists and returns early if
 * one it needs is missing. Places come from city markers where there are some, otherwise from a
 * single RoadPoints passed from builder to builder. That object remembers which junctions are
 * taken, so the order of the calls affects which places later missions get.
 */
#include "kits/vehicles/ai_vehicle.hpp"

#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/parked_vehicles.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/agent_pick.hpp"
#include "missions/bike_pick_drop.hpp"
#include "missions/box_delivery.hpp"
#include "missions/carrier_trigger.hpp"
#include "missions/mission_point.hpp"
#include "missions/money_collect.hpp"
#include "missions/passenger_scripts.hpp"
#include "missions/pick_agent.hpp"
#include "missions/pickup_box.hpp"
#include "platform/animation/animator.hpp"
#include "platform/animation/animator_controller.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/transform.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/vehicle_templates.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kex::scenes {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

/// Trigger radii, metres. A carrier's pick or drop place is small, so a vehicle inside it has pulled up
/// right there; the car's reach for the agent is wider than the place plus half the car's length, so the
/// car has touched the agent's spot by the time any part of it is inside the place.
constexpr float kStartRadius = 4.0f;
// Also the start radius of the passenger mission, whose group stands 6 m to the side of the
// trigger's centre and so just outside it.
constexpr float kEndRadius = 5.0f;
constexpr float kPickPlaceRadius = 3.0f;
// The margin over the pick place is 6 - 3 = 3 m, so the rule above holds for a car up to 6 m long
// whose origin is at its middle. Change the two radii together.
constexpr float kAgentReach = 6.0f;
constexpr float kCashRadius = 1.0f;

// Gives nullptr both for an index past the end and for an empty reference. A negative n becomes a
// huge unsigned value and also misses, so callers need only one null test.
engine::GameObject* entry(const std::vector<engine::Ref<GameObject>>& list, int n) {
    return static_cast<std::size_t>(n) < list.size() ? list[static_cast<std::size_t>(n)].get() : nullptr;
}

// at is a world position even when there is a parent: the parent is attached first and the
// position set afterwards. In the other order, attaching without keeping the world position would
// shift the object by the parent's own place.
GameObject& placed(const std::string& name, const Vector3& at, GameObject* parent = nullptr,
                   bool active = true) {
    GameObject& go = GameObject::create(name);
    if (parent != nullptr) {
        go.transform().setParent(&parent->transform(), false);
    }
    go.transform().setPosition(at);
    go.setActive(active);
    return go;
}

/// A box to look at (the humanoid's unit cube, scaled), standing on the object's origin.
void look(GameObject& go, const Vector3& size) {
    // The shape is a child of its own so that its scale does not stretch go's colliders or other
    // children. Raising it by half its height puts its underside on the origin: a person 1.7 m
    // tall has the box centre at 0.85.
    GameObject& shape = GameObject::create("Look");
    shape.transform().setParent(&go.transform(), false);
    shape.transform().setLocalPosition({0.0f, size.y * 0.5f, 0.0f});
    shape.transform().setLocalScale(size);
    shape.addComponent<engine::MeshFilter>().setSharedMesh(
        engine::Resources::load<engine::Mesh>("HumanoidBone"));
    shape.addComponent<engine::MeshRenderer>();
}

// Returns the collider so that a caller can adjust it further, as the cash prefab does with its
// centre.
engine::SphereCollider& sphereTrigger(GameObject& go, float radius) {
    auto& trigger = go.addComponent<engine::SphereCollider>();
    trigger.setIsTrigger(true);
    trigger.setRadius(radius);
    return trigger;
}

/// Stand, walk and sit, as the passengers and the agent play them.
std::shared_ptr<engine::AnimatorController> personGraph() {
    // Built once, on the first call, and then shared by every person. A change made to the
    // returned controller would therefore reach all of them.
    static const auto graph = [] {
        auto g = std::make_shared<engine::AnimatorController>();
        g->name = "Passenger";
        g->parameters = {{"Walk", engine::AnimatorParameterType::Bool},
                         {"Sit", engine::AnimatorParameterType::Bool}};
        engine::AnimatorLayer layer;
        layer.states = {{"Idle", 1.0f, true}, {"Walk", 1.0f, true}, {"Sit", 1.0f, true}};
        using Mode = engine::AnimatorConditionMode;
        // Going back to Idle needs both flags off. Someone who stops walking in order to sit goes
        // from Walk to Sit through Any State, without a return to Idle in between, provided Sit is
        // set before Walk's change is evaluated.
        layer.transitions = {
            {"Any State", "Walk", {{Mode::If, "Walk"}}},
            {"Any State", "Sit", {{Mode::If, "Sit"}}},
            {"Walk", "Idle", {{Mode::IfNot, "Walk"}, {Mode::IfNot, "Sit"}}},
            {"Sit", "Idle", {{Mode::IfNot, "Walk"}, {Mode::IfNot, "Sit"}}},
        };
        g->layers = {layer};
        return g;
    }();
    return graph;
}

GameObject& person(const std::string& name, const Vector3& at, GameObject* parent) {
    GameObject& go = placed(name, at, parent);
    go.addComponent<engine::Animator>().setController(personGraph());
    look(go, {0.5f, 1.7f, 0.3f});
    return go;
}

/// Road points for a mission's places: the city's junctions from minDistance out, nearest first, each
/// used once; on the flat ground, a line north of from.
class RoadPoints {
  public:
    // Copies the junction positions once. Without a city, or with one that has no junctions, the
    // list stays empty, and that is what makes take use the straight line.
    explicit RoadPoints(const CityMap* city) {
        if (city != nullptr) {
            for (const CityMarker* j : city->markers("Junction")) {
                m_junctions.push_back(j->transform().position());
            }
        }
        m_used.assign(m_junctions.size(), false);
    }

    // Can return fewer than count points, or none, once the unused junctions far enough away run
    // out. With junctions 80, 120 and 300 m away and minDistance 100, asking for one gives the one
    // at 120, and asking again gives the one at 300.
    std::vector<Vector3> take(const Vector3& from, float minDistance, int count) {
        std::vector<Vector3> out;
        if (m_junctions.empty()) {
            // From the origin with minDistance 100, three points are (0, 0, 100), (6, 0, 130) and
            // (12, 0, 160). Nothing is marked as used here, so the same request gives the same
            // points again.
            for (int i = 0; i < count; ++i) {
                out.push_back(from + Vector3{6.0f * static_cast<float>(i), 0.0f,
                                             minDistance + 30.0f * static_cast<float>(i)});
            }
            return out;
        }
        // Sorts indices rather than positions, because the chosen index is also needed to mark the
        // junction in m_used.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < m_junctions.size(); ++i) {
            if (!m_used[i] && Vector3::distance(m_junctions[i], from) >= minDistance) {
                order.push_back(i);
            }
        }
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return Vector3::distance(m_junctions[a], from) < Vector3::distance(m_junctions[b], from);
        });
        for (std::size_t k = 0; k < order.size() && static_cast<int>(out.size()) < count; ++k) {
            m_used[order[k]] = true;
            out.push_back(m_junctions[order[k]]);
        }
        return out;
    }
    // Always yields a point: when take has nothing left, it is minDistance straight along +Z from
    // from, which need not be on a road.
    Vector3 takeOne(const Vector3& from, float minDistance) {
        const std::vector<Vector3> one = take(from, minDistance, 1);
        return one.empty() ? from + Vector3{0.0f, 0.0f, minDistance} : one.front();
    }

  private:
    std::vector<Vector3> m_junctions;
    std::vector<bool> m_used;
};

/// The seat a passenger mission's start trigger rides in, found by its tag.
void passengerSeat(GameObject& vehicle) {
    GameObject& seat = child(vehicle, "PassengerSeat");
    seat.setTag("Parent");
    seat.transform().setLocalPosition({0.45f, 0.3f, -0.3f});
}

/// The end of a passenger mission away from its start: a mission whose end stands on its start would
/// complete the moment it began.
void moveEndAway(GameObject& end, const GameObject& start, RoadPoints& roads, const Vector3* marked) {
    // A marked place wins whatever its distance. Without one, an end closer than 50 m to its start
    // is moved to a road point from 300 m out, and an end at 50 m or more stays where it is.
    if (marked != nullptr) {
        end.transform().setPosition(*marked);
    } else if (Vector3::distance(end.transform().position(), start.transform().position()) < 50.0f) {
        end.transform().setPosition(roads.takeOne(start.transform().position(), 300.0f));
    }
}

// The result is either nullptr or the address of out, so out must live as long as the pointer is
// used. When nullptr is returned, out has not been written.
const Vector3* markerPosition(const GameplayBuild& game, const char* kind, int mission, Vector3& out) {
    if (game.city == nullptr) {
        return nullptr;
    }
    const CityMarker* m = game.city->marker(kind, mission);
    if (m == nullptr) {
        return nullptr;
    }
    out = m->transform().position();
    return &out;
}

/// The city's markers of a kind for a mission, in their order; empty without the city.
std::vector<Vector3> markedPlaces(const GameplayBuild& game, const char* kind, int mission) {
    std::vector<Vector3> out;
    if (game.city != nullptr) {
        for (const CityMarker* m : game.city->markers(kind, mission)) {
            out.push_back(m->transform().position());
        }
    }
    return out;
}

/// The city's place of that kind for the mission, else the next road point at least minDistance from.
Vector3 markedOrRoad(const GameplayBuild& game, const char* kind, int mission, RoadPoints& roads,
                     const Vector3& from, float minDistance) {
    // A marked place is used as it stands: minDistance is not checked against it, and no junction
    // is used up.
    const std::vector<Vector3> marked = markedPlaces(game, kind, mission);
    return marked.empty() ? roads.takeOne(from, minDistance) : marked.front();
}

/// The city's places of that kind for the mission, else count road points at least minDistance from.
std::vector<Vector3> markedOrRoads(const GameplayBuild& game, const char* kind, int mission,
                                   RoadPoints& roads, const Vector3& from, float minDistance, int count) {
    std::vector<Vector3> marked = markedPlaces(game, kind, mission);
    // With markers the count is ignored as well. Two markers give two places even if four were
    // asked for, so callers loop over the size of the result.
    return marked.empty() ? roads.take(from, minDistance, count) : marked;
}

void injuredManRun(GameplayBuild& game, RoadPoints& roads) {
    CustomGameManager& manager = *game.manager;
    // This mission and the checkpoint run use the vehicle already listed in the manager. The later
    // runs create their own.
    GameObject* vehicle = entry(manager.Vehicles, 0);
    GameObject* start = entry(manager.MissionStartObject, 0);
    GameObject* end = entry(manager.MissionEndObject, 0);
    if (vehicle == nullptr || start == nullptr || end == nullptr) {
        return;
    }
    parkedVehicle(*vehicle, "saloon");
    passengerSeat(*vehicle);
    start->addComponent<MissionStartScript>();
    sphereTrigger(*start, kStartRadius);
    // The injured man waits inside the start trigger and rides along once it is attached to the car.
    GameObject& injured = placed("InjuredMan", start->transform().position(), start);
    injured.setTag("FirstAid");
    look(injured, {1.7f, 0.3f, 0.5f});
    // No marker is passed, so only the 50 m rule decides whether the end moves.
    moveEndAway(*end, *start, roads, nullptr);
    end->addComponent<MissionEndScript>();
    sphereTrigger(*end, kEndRadius);
    placed("HospitalDoor", end->transform().position(), end).setTag("Drop");
}

// Takes no RoadPoints because it places nothing new; it only equips the listed vehicle and the
// start.
void bikeCheckPointRun(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    GameObject* vehicle = entry(manager.Vehicles, 2);
    GameObject* start = entry(manager.MissionStartObject, 2);
    if (vehicle == nullptr || start == nullptr) {
        return;
    }
    parkedVehicle(*vehicle, "bike");
    passengerSeat(*vehicle);
    start->addComponent<MissionStartScript>();
    sphereTrigger(*start, kStartRadius);
    // Its end carries no script and completes nothing: the last checkpoint completes the run.
}

void passengerRun(GameplayBuild& game, RoadPoints& roads) {
    CustomGameManager& manager = *game.manager;
    GameObject* start = entry(manager.MissionStartObject, 3);
    GameObject* end = entry(manager.MissionEndObject, 3);
    if (start == nullptr || end == nullptr) {
        return;
    }
    Vector3 marked;
    const ParkedSite site = vehicleSite(game, 3, "car", start->transform().position());
    // The car has no parent, so it does not depend on whether the start object is active, unlike
    // the passengers, who are children of the start.
    GameObject& car = placed("PassengerCar", site.position);
    car.transform().setRotation(site.rotation);
    parkedVehicle(car, "saloon");
    passengerSeat(car);

    auto& script = start->addComponent<MissionStartScript>();
    sphereTrigger(*start, kEndRadius);
    GameObject& group =
        placed("Passengers", start->transform().position() + Vector3{6.0f, 0.0f, 0.0f}, start);
    // The three stand in a row, 0, 0.8 and 1.6 m along Z from the group's origin.
    for (int i = 0; i < 3; ++i) {
        person("Passenger" + std::to_string(i),
               group.transform().position() + Vector3{0.0f, 0.0f, 0.8f * static_cast<float>(i)}, &group);
    }
    script.Girls = &group;

    // marked is declared at the top of this function because the pointer passed here may refer to
    // it.
    moveEndAway(*end, *start, roads, markerPosition(game, "DropPoint", 3, marked));
    auto& arrival = end->addComponent<MissionEndScript>();
    sphereTrigger(*end, kEndRadius);
    // The door stands 4 m from the end's centre, inside the 5 m trigger.
    placed("ClubDoor", end->transform().position() + Vector3{4.0f, 0.0f, 0.0f}, end).setTag("Drop");
    // The builder captures nothing, so it can run after this function has returned. It places the
    // people relative to the root it is given, 0.8 m apart along X.
    arrival.girls = std::make_shared<engine::Prefab>(engine::Prefab{
        "ArrivedPassengers", [](GameObject& root) {
            for (int i = 0; i < 3; ++i) {
                person("Passenger" + std::to_string(i),
                       root.transform().position() + Vector3{0.8f * static_cast<float>(i), 0.0f, 0.0f},
                       &root);
            }
        }});
}

void bikePickDropRun(GameplayBuild& game, RoadPoints& roads) {
    CustomGameManager& manager = *game.manager;
    GameObject* root = entry(manager.MissionObjects, 4);
    GameObject* start = entry(manager.MissionStartObject, 4);
    if (root == nullptr || start == nullptr) {
        return;
    }
    auto* point = root->getComponent<MissionPoint>();
    const ParkedSite site = vehicleSite(game, 4, "bike", start->transform().position());
    GameObject& bike = placed("PickDropBike", site.position);
    bike.transform().setRotation(site.rotation);
    parkedVehicle(bike, "bike");
    bike.addComponent<BikePickDrop>();
    GameObject& load = child(bike, "Load", false);
    load.transform().setLocalPosition({0.0f, 0.6f, -0.6f});
    look(load, {0.4f, 0.3f, 0.4f});

    // The pick-up shows with the mission's start; the drop once the load is on.
    GameObject& pick =
        placed("BikePickUp",
               markedOrRoad(game, "PickupPoint", 4, roads, start->transform().position(), 100.0f), start);
    pick.setTag("pick");
    sphereTrigger(pick, kStartRadius);
    GameObject& drop =
        placed("BikeDrop", markedOrRoad(game, "DropPoint", 4, roads, pick.transform().position(), 250.0f),
               nullptr, false);
    drop.setTag("drop");
    sphereTrigger(drop, kEndRadius);
    // The component is optional. Without it the places and the load are still built, but no
    // MissionPoint refers to them.
    if (point != nullptr) {
        point->pickForBike = &pick;
        point->dropForBike = &drop;
        point->pickedObj = &load;
    }
}

void boxRun(GameplayBuild& game, RoadPoints& roads) {
    CustomGameManager& manager = *game.manager;
    GameObject* start = entry(manager.MissionStartObject, 5);
    if (start == nullptr) {
        return;
    }
    const Vector3 from = start->transform().position();
    const ParkedSite site = vehicleSite(game, 5, "bike", from);
    GameObject& bike = placed("DeliveryBike", site.position);
    bike.transform().setRotation(site.rotation);
    parkedVehicle(bike, "bike");
    GameObject& rack = child(bike, "BoxRack");
    rack.transform().setLocalPosition({0.0f, 0.5f, -0.6f});
    auto& carrier = rack.addComponent<PickupBox>();
    // The rack is the parent and its HeldBox child the pick point. The drop point hangs on the
    // bike itself, 1.5 m along its X axis, so both points travel with the bike.
    carrier._parent = &rack.transform();
    carrier._pickPoint = &child(rack, "HeldBox").transform();
    GameObject& dropPoint = child(bike, "BoxDropPoint");
    dropPoint.transform().setLocalPosition({1.5f, 0.0f, 0.0f});
    carrier._dropPoint = &dropPoint.transform();

    // The delivery wakes with the mission's start: its marker and the box come with it.
    auto& delivery = start->addComponent<BoxDelivery>();
    GameObject& marker = placed("DeliveryMarker", from, start);
    look(marker, {0.3f, 6.0f, 0.3f});
    delivery.ParticleEffect = &marker.transform();
    GameObject& box = placed("Box", from + Vector3{2.0f, 0.0f, 0.0f}, start);
    box.addComponent<engine::BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
    look(box, {0.5f, 0.5f, 0.5f});
    carrier.setBox(&box);
    // Carrier and delivery refer to each other, so both links have to be set.
    carrier.Delivery = &delivery;
    delivery.Picker = &carrier;

    // Each kind of place under one parent of its own, so the one shown is that parent's shown child.
    GameObject& pickUpPlaces = GameObject::create("BoxPickUps");
    // Pick-ups are taken before destinations, and both are measured from the start. On the flat
    // ground the pick-ups lie 100, 130, 160 and 190 m north of it and the destinations 400, 430
    // and 460 m.
    const std::vector<Vector3> pickUps = markedOrRoads(game, "PickupPoint", 5, roads, from, 100.0f, 4);
    for (std::size_t i = 0; i < pickUps.size(); ++i) {
        // Each place is created inactive and handed to the delivery through its list, in the order
        // in which the places were found.
        GameObject& p = placed("BoxPickUp" + std::to_string(i), pickUps[i], &pickUpPlaces, false);
        sphereTrigger(p, kPickPlaceRadius);
        p.addComponent<CarrierTrigger>().action = CarrierTrigger::Action::Pick;
        delivery.GettingPoint.emplace_back(&p.transform());
    }
    GameObject& destinationPlaces = GameObject::create("BoxDestinations");
    const std::vector<Vector3> destinations = markedOrRoads(game, "DropPoint", 5, roads, from, 400.0f, 3);
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        GameObject& d =
            placed("BoxDestination" + std::to_string(i), destinations[i], &destinationPlaces, false);
        sphereTrigger(d, kPickPlaceRadius);
        d.addComponent<CarrierTrigger>().action = CarrierTrigger::Action::Drop;
        // The mission's end script goes on the destinations themselves, so this builder does not
        // look up an entry in MissionEndObject.
        d.addComponent<MissionEndScript>();
        delivery.RandomPoints.emplace_back(&d.transform());
    }
}

void agentRun(GameplayBuild& game, RoadPoints& roads) {
    CustomGameManager& manager = *game.manager;
    GameObject* start = entry(manager.MissionStartObject, 6);
    if (start == nullptr) {
        return;
    }
    const Vector3 from = start->transform().position();
    const ParkedSite site = vehicleSite(game, 6, "car", from);
    GameObject& car = placed("AgentCar", site.position);
    car.transform().setRotation(site.rotation);
    parkedVehicle(car, "saloon");
    GameObject& reach = child(car, "AgentReach");
    sphereTrigger(reach, kAgentReach);
    auto& carrier = reach.addComponent<PickAgent>();
    GameObject& seat = child(car, "AgentSeat");
    seat.transform().setLocalPosition({0.45f, 0.1f, -0.2f});
    // The seat is both parent and pick point here, whereas the box carrier uses two separate
    // transforms.
    carrier._parent = &seat.transform();
    carrier._pickPoint = &seat.transform();
    GameObject& out = child(car, "AgentDropPoint");
    out.transform().setLocalPosition({2.5f, 0.0f, 0.0f});
    carrier._dropPoint = &out.transform();

    // The agent waits at the kerb of a street near the mission's start (the city's place, else beside a
    // junction), shown with it.
    const std::vector<Vector3> marked = markedPlaces(game, "PickupPoint", 6);
    // The offset applies only to a junction, to move the agent off the crossing: a junction at
    // (200, 0, 0) gives (204.5, 0, 20). A marked place is used unchanged.
    const Vector3 kerb =
        marked.empty() ? roads.takeOne(from, 100.0f) + Vector3{4.5f, 0.0f, 20.0f} : marked.front();
    // Three objects share the kerb, all children of the start: this tagged box trigger, the
    // person, and the 3 m place whose action is Pick.
    GameObject& spot = placed("AgentSpot", kerb, start);
    spot.setTag("Agent");
    spot.addComponent<engine::BoxCollider>().setIsTrigger(true);
    person("Agent", kerb, start).addComponent<AgentPick>();
    GameObject& pickUp = placed("AgentPickUp", kerb, start);
    sphereTrigger(pickUp, kPickPlaceRadius);
    pickUp.addComponent<CarrierTrigger>().action = CarrierTrigger::Action::Pick;

    GameObject& destination =
        placed("AgentDestination", markedOrRoad(game, "DropPoint", 6, roads, kerb, 300.0f));
    destination.setTag("DestinationPoint");
    sphereTrigger(destination, kEndRadius);
    destination.addComponent<CarrierTrigger>().action = CarrierTrigger::Action::Drop;
    destination.addComponent<MissionEndScript>();
    carrier.DestinationPoint = &destination;
}

} // namespace

/// The passengers, boxes, agent and their vehicles of the carrying missions, and the dropped cash.
void addDeliveries(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    // Only the recipe for the cash is stored here; the function sets up one object each time the
    // prefab is built.
    manager.fallMoney = std::make_shared<engine::Prefab>(
        engine::Prefab{"CashPickup", [](GameObject& cash) {
                           cash.setTag("Money");
                           // The centre is raised by half the radius, so the sphere reaches from
                           // 0.5 m below the cash's origin to 1.5 m above it.
                           sphereTrigger(cash, kCashRadius).setCenter({0.0f, kCashRadius * 0.5f, 0.0f});
                           cash.addComponent<MoneyCollect>();
                           look(cash, {0.4f, 0.1f, 0.2f});
                       }});
    // One object for all the builders below. A separate one for each would let two missions
    // receive the same junction, and reordering the calls changes which junctions each mission
    // gets.
    RoadPoints roads(game.city);
    injuredManRun(game, roads);
    bikeCheckPointRun(game);
    passengerRun(game, roads);
    bikePickDropRun(game, roads);
    boxRun(game, roads);
    agentRun(game, roads);
}

} // namespace kex::scenes
