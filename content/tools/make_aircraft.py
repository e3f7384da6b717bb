#!/usr/bin/env python3
"""Writes the sample aircraft models of content/aircraft/ as glTF 2.0 files with an embedded buffer.

Every visible part is the same unit cube, sized by its node's scale: the flight model measures a surface
as a unit cube scaled by its node, so the scale (not the mesh) carries each surface's size. Node names
carry the aircraft labels; node extras carry colliders, masses and layers (see content/README.md).

Parts are laid out here in the game's frame (X right, Y up, Z forward, metres) and mirrored in X into
glTF's frame when written; the importer mirrors them back.

Run: python3 content/tools/make_aircraft.py   (rewrites the three files next to this folder)
     python3 content/tools/make_aircraft.py --check   (compares them with the script, writes nothing)
"""

import argparse
import json
import math
import os
import sys

from model_files import cube_buffer, write_models

OWN_LAYER = 2  # "Ignore Raycast": the ground probe must not see the aircraft itself



def quat_about(axis, degrees):
    """Rotation about one of the game frame's axes ("x", "y", "z"), as (x, y, z, w)."""
    h = math.radians(degrees) / 2
    q = [0.0, 0.0, 0.0, math.cos(h)]
    q["xyz".index(axis)] = math.sin(h)
    return q


def quat_mul(a, b):
    """Hamilton product of two (x, y, z, w) quaternions: b turned first, then a."""
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz]


def euler(x, y, z):
    """The engine's Euler rotation in degrees: about z first, then x, then y."""
    return quat_mul(quat_about("y", y), quat_mul(quat_about("x", x), quat_about("z", z)))


def part(name, pos=(0, 0, 0), scale=None, box=False, rot=None, collider=False, extras=None, children=()):
    node = {"name": name, "pos": list(pos), "children": list(children)}
    if scale is not None:
        node["scale"] = list(scale)
    if rot is not None:
        node["rot"] = rot
    node["box"] = box
    ex = {"layer": OWN_LAYER}
    if collider:
        ex.setdefault("components", {})["BoxCollider"] = {"center": [0, 0, 0], "size": [1, 1, 1]}
    for key, value in (extras or {}).items():
        if key == "components":
            ex.setdefault("components", {}).update(value)
        else:
            ex[key] = value
    node["extras"] = ex
    return node


def hinged(pivot_name, hinge, surface_name, size, behind=True):
    """A control surface: a pivot at its hinge line carrying the surface box behind it."""
    offset = (0, 0, -size[2] / 2 if behind else size[2] / 2)
    return part(pivot_name, hinge, children=[part(surface_name, offset, size, box=True)])


def gear(name, pos, radius, wheel_mass, strut, wheel=None):
    """A gear leg: the platform's wheel (with any further wheel settings) and its landing gear."""
    settings = {"radius": radius, "suspensionDistance": strut, "mass": wheel_mass}
    settings.update(wheel or {})
    return part(name, pos, extras={"components": {
        "WheelCollider": settings,
        # The visible wheel below the gear node spins with the platform wheel's revolutions.
        "GLandingGear": {"brakeForce": 1000, "enabledParkAutoBrake": True,
                         "visibleWheelRotating": name + "_wheel", "visibleWheelRotatingAxis": "right"},
    }}, children=[part(name + "_wheel", (0, 0, 0), (0.15, 2 * radius, 2 * radius), box=True)])


# Trainer tuning: label parameters and aircraft settings, aimed at a light four-seat trainer's figures (flaps
# 10 degrees, full throttle from rest at sea level, the elevator held: lift-off after about 287 m at about
# 55 kt, 15 m after about 409 m, about 500 ft/min from 30 s to 60 s; clean power-off stall about 41 kt;
# best idle glide about 14 near 55 kt, falling to about 10 at 82 kt). See content/README.md for how close
# the model comes.
TRAINER = {
    # Forces in coefficients of dynamic pressure (rho/2 v^2) without the default tenfold multipliers; a ground
    # cushion on the wing's constant lift within the last few metres, which flares a glide that meets the
    # ground in a dive; little propeller wash.
    "aircraft": {"globalDragMultiplier": 1, "globalLiftMultiplier": 1, "kineticsPropwashMultiplier": 0.25,
                 "kineticsGroundEffect": "airplanesoft2", "kineticsGroundEffectMaxValue": 2.6,
                 "kineticsGroundEffectCoeficient": 0.37, "kineticsGroundEffectCoeficientDistance": 8},
    # The fuselage's frontal drag grows with the fourth power of the speed: with the square law alone the
    # glide ratio falls too little above the best glide, and the long glide after a throttle cut swings
    # (phugoid) with so little damping that a cut low in the climb meets the ground in a dive; 0.000535 at
    # 29 m/s is a coefficient of 0.45 on the square law.
    "fuselage": "shape:custom_coefficientXDrag:0.6_coefficientYDrag:0.6_coefficientZDrag:0.000535_exponent:4_"
                "wash:0_",
    # A surface's force grows with the square of the flow across it (no lift slope at zero angle), so the
    # wing lifts by a large normal-force coefficient at a small angle of attack (about 3 degrees at 55 kt,
    # its drag is lift x angle) and only a little by a constant coefficient: a larger constant lift would
    # carry the aircraft at no angle, and with no drag from it, at high speed.
    "wing": "shape:custom_coefficientYDrag:750_coefficientYLiftWhenZNegativeFlow:2_",
    "wing_incidence": 3.0,
    "dihedral": 3.0,
    "flap": "shape:custom_coefficientYDrag:5_coefficientYLiftWhenZNegativeFlow:0_",
    "aileron": "shape:custom_coefficientYDrag:750_coefficientYLiftWhenZNegativeFlow:0_",
    # A tail strong enough to hold the angle of attack against the wing's steep lift (the centre of mass
    # sits 0.45 m ahead of the wing's middle).
    "stabilizer": "shape:custom_coefficientYDrag:300_coefficientYLiftWhenZNegativeFlow:0_wash:0.03_",
    "tail_incidence": -1.5,
    # Elevator deflection at each stop, degrees: small, since a degree of the wing's angle is some ten knots;
    # at the stop the clean power-off glide is at about its stall speed.
    "elevator_travel": 5.5,
    "elevator": "shape:custom_coefficientYDrag:300_coefficientYLiftWhenZNegativeFlow:0_wash:0.03_",
    "fin": "shape:custom_coefficientXDrag:25_coefficientYLiftWhenZNegativeFlow:0_wash:0.03_",
    "rudder": "shape:custom_coefficientXDrag:25_coefficientYLiftWhenZNegativeFlow:0_wash:0.03_",
    # Rolling resistance of the tyres (the spin damping the wheels are turned against).
    "wheel": {"wheelDampingRate": 0.15},
    "cg_z": 1.0,
    # The thrust line a little below the centre of mass.
    "thrust_y": 0.12,
    # The propeller's constants are fitted to a thrust of about 2.5 kN at rest falling to 2.0 kN at 30 m/s,
    # not measured from a real propeller.
    "propeller": "rpms:2700_bladeNumber:2_bladeLength:2.655_bladeWidthMin:0.0068_bladeWidthMax:0.0068_"
                 "bladeAngleYaw:75_conversionFilter:0.02_",
}


def f(value):
    """A number as a label value (labels end a value at the next "_", so no exponent forms)."""
    return ("%.4f" % value).rstrip("0").rstrip(".")


def trainer():
    """Four-seat single-engine high-wing trainer: span 11 m, wing area 16.2 m2, length 8.3 m, 1111 kg."""
    t = TRAINER
    chord, flap_chord, span = 1.1, 0.37, 11.0  # 11 x (1.1 + 0.37) = 16.2 m2
    half = span / 2
    wing_y, wing_z = 0.95, 0.55
    hinge_z = wing_z - chord / 2
    parts = [
        part("fuselage_surface_nolift_surfaceEnableThin:false_" + t["fuselage"], (0, 0, 0.4), (1.15, 1.35, 5.6),
             box=True, collider=True),
        part("tailcone", (0, 0.25, -3.2), (0.6, 0.7, 2.2), box=True, collider=True),
        part("wing_l_surface_id:LeftWing_" + t["wing"], (-half / 2, wing_y, wing_z), (half, 0.15, chord), box=True,
             rot=euler(-t["wing_incidence"], 0, -t["dihedral"]), collider=True),
        part("wing_r_surface_id:RightWing_" + t["wing"], (half / 2, wing_y, wing_z), (half, 0.15, chord), box=True,
             rot=euler(-t["wing_incidence"], 0, t["dihedral"]), collider=True),
        hinged("flap_l_pivot_offsetright:" + f(-t["wing_incidence"]) + "_axis1:flaps_axis1max:-30_", (-1.6, wing_y, hinge_z), "flap_l_surface_" + t["flap"],
               (2.6, 0.1, flap_chord)),
        hinged("flap_r_pivot_offsetright:" + f(-t["wing_incidence"]) + "_axis1:flaps_axis1max:-30_", (1.6, wing_y, hinge_z), "flap_r_surface_" + t["flap"],
               (2.6, 0.1, flap_chord)),
        hinged("aileron_l_pivot_offsetright:" + f(-t["wing_incidence"]) + "_axis1:ailerons_axis1min:20_axis1max:-20_", (-4.2, wing_y, hinge_z),
               "aileron_l_surface_" + t["aileron"], (2.6, 0.1, flap_chord)),
        hinged("aileron_r_pivot_offsetright:" + f(-t["wing_incidence"]) + "_axis1:ailerons_axis1min:-20_axis1max:20_", (4.2, wing_y, hinge_z),
               "aileron_r_surface_" + t["aileron"], (2.6, 0.1, flap_chord)),
        part("stabilizer_surface_" + t["stabilizer"], (0, 0.3, -3.75), (3.4, 0.1, 0.8), box=True,
             rot=quat_about("x", -t["tail_incidence"]), collider=True),
        hinged("elevator_pivot_offsetright:" + f(-t["tail_incidence"]) + "_axis1:elevator_axis1min:"
               + f(-t["elevator_travel"]) + "_axis1max:" + f(t["elevator_travel"]) + "_",
               (0, 0.3, -4.15),
               "elevator_surface_" + t["elevator"], (3.4, 0.08, 0.45)),
        part("fin_surface_" + t["fin"], (0, 1.05, -3.7), (0.1, 1.3, 0.9), box=True, collider=True),
        hinged("rudder_pivot_up_axis1:rudder_axis1min:25_axis1max:-25_", (0, 1.05, -4.15),
               "rudder_surface_" + t["rudder"], (0.08, 1.3, 0.45)),
        # The thrust line a little below the centre of mass (thrust_y): cutting the power pitches the nose down a little.
        part("propeller_drive_type:propeller_" + t["propeller"] + "pivotId:prop1_", (0, t["thrust_y"], 3.35)),
        part("spinner_pivotfwd_axis1:prop1_", (0, 0, 3.3), children=[
            part("blade_enginelospeed_pivotId:prop1_", (0, 0, 0), (1.9, 0.15, 0.05), box=True),
            part("disc_enginehispeed_pivotId:prop1_", (0, 0, 0), (1.9, 1.9, 0.02), box=True),
        ]),
        gear("gear_nose", (0, -1.05, 2.6), 0.2, 15, 0.25, t["wheel"]),
        gear("gear_l", (-1.25, -1.05, -0.1), 0.25, 20, 0.2, t["wheel"]),
        gear("gear_r", (1.25, -1.05, -0.1), 0.25, 20, 0.2, t["wheel"]),
        part("cockpit_camera_", (0, 0.55, 1.1)),
        part("chase_fixedcamera_", (0, 2.5, -11)),
        part("cg_center_", (0, 0.2, t["cg_z"])),
    ]
    return part("trainer", extras={"components": {"Rigidbody": {"mass": 1111}, "GAircraft": t["aircraft"]}},
                children=parts)


def autopilot_trainer():
    """The trainer with its control surfaces and engine driven by the autopilot's named values
    ("cailerons", "celevator", "crudder", "cthrottle") and an autopilot controller on its root. In the
    controller's default mode (bypass) those values mirror the channels, so it flies like the trainer."""
    swaps = (("_axis1:ailerons_", "_axis1:cailerons_"), ("_axis1:elevator_", "_axis1:celevator_"),
             ("_axis1:rudder_", "_axis1:crudder_"),
             ("propeller_drive_type:", "propeller_drive_powerControlByPivot:cthrottle_type:"))

    def rewire(node):
        for old, new in swaps:
            node["name"] = node["name"].replace(old, new)
        for child in node["children"]:
            rewire(child)
        return node

    root = rewire(trainer())
    root["name"] = "autopilot_trainer"
    root["extras"]["components"]["GAircraftController"] = {"targetNodeName": "autopilot target"}
    return root


# Jet tuning: label parameters and aircraft settings for a single-seat fighter that leaves the ground at
# about 75 m/s (145 kt) with full afterburner.
JET = {
    "aircraft": {"globalDragMultiplier": 1, "globalLiftMultiplier": 1, "kineticsPropwashMultiplier": 0.25},
    "fuselage": "shape:custom_coefficientXDrag:0.6_coefficientYDrag:0.6_coefficientZDrag:0.3_",
    "wing": "shape:custom_coefficientYDrag:60_coefficientYLiftWhenZNegativeFlow:3_",
    "wing_incidence": 4.0,
    "dihedral": 2.0,
    "flaperon": "shape:custom_coefficientYDrag:40_coefficientYLiftWhenZNegativeFlow:0_",
    "stabilator": "shape:custom_coefficientYDrag:30_coefficientYLiftWhenZNegativeFlow:0_",
    "tail_incidence": -2.0,
    "fin": "shape:custom_coefficientXDrag:30_coefficientYLiftWhenZNegativeFlow:0_",
    "rudder": "shape:custom_coefficientXDrag:30_coefficientYLiftWhenZNegativeFlow:0_",
    # Stiff enough legs for twelve tonnes.
    "wheel": {"wheelDampingRate": 0.5, "suspensionSpring": {"spring": 400000, "damper": 40000, "targetPosition": 0}},
}


def jet():
    """Single-seat jet with one afterburning turbofan: span 9.5 m, length 15 m, 12000 kg."""
    t = JET
    wing_y = -0.1
    inc = t["wing_incidence"]
    parts = [
        part("fuselage_surface_nolift_surfaceEnableThin:false_" + t["fuselage"], (0, 0, 0), (1.4, 1.7, 14.0),
             box=True, collider=True),
        part("canopy", (0, 1.0, 3.6), (0.8, 0.5, 2.0), box=True, collider=True),
        part("wing_l_surface_id:LeftWing_" + t["wing"], (-2.45, wing_y, -1.0), (3.5, 0.2, 3.2), box=True,
             rot=euler(-inc, 0, -t["dihedral"]), collider=True),
        part("wing_r_surface_id:RightWing_" + t["wing"], (2.45, wing_y, -1.0), (3.5, 0.2, 3.2), box=True,
             rot=euler(-inc, 0, t["dihedral"]), collider=True),
        # Above 0.5 the ailerons roll right: the left flaperon goes down, the right one up.
        hinged("flaperon_l_pivot_offsetright:" + f(-inc) + "_axis1:ailerons_axis1min:20_axis1max:-20_",
               (-2.8, wing_y, -2.6), "flaperon_l_surface_" + t["flaperon"], (2.6, 0.12, 0.6)),
        hinged("flaperon_r_pivot_offsetright:" + f(-inc) + "_axis1:ailerons_axis1min:-20_axis1max:20_",
               (2.8, wing_y, -2.6), "flaperon_r_surface_" + t["flaperon"], (2.6, 0.12, 0.6)),
        hinged("stabilator_l_pivot_offsetright:" + f(-t["tail_incidence"]) + "_axis1:elevator_axis1min:-20_"
               "axis1max:20_", (-1.9, 0.0, -5.6), "stabilator_l_surface_" + t["stabilator"], (2.4, 0.12, 1.8),
               behind=False),
        hinged("stabilator_r_pivot_offsetright:" + f(-t["tail_incidence"]) + "_axis1:elevator_axis1min:-20_"
               "axis1max:20_", (1.9, 0.0, -5.6), "stabilator_r_surface_" + t["stabilator"], (2.4, 0.12, 1.8),
               behind=False),
        part("fin_surface_" + t["fin"], (0, 2.2, -5.0), (0.15, 2.8, 2.4), box=True, collider=True),
        # Above 0.5 the rudder yaws right: its trailing edge goes right.
        hinged("rudder_pivot_up_axis1:rudder_axis1min:30_axis1max:-30_", (0, 2.0, -6.2),
               "rudder_surface_" + t["rudder"], (0.1, 2.2, 0.8)),
        part("turbofan_drive_type:turbofan_dryForce:76000_aftForce:127000_conversionFilter:0.02_",
             (0, 0, -7.0)),
        part("flame_enginehispeed_pivotId:engine_rpmThreshold:90000_", (0, 0, -7.6), (0.9, 0.9, 1.2), box=True),
        part("exhaust_trail_mode:throttle_width:0.6_endWidth:2_", (0, 0, -7.2)),
        gear("gear_nose", (0, -1.6, 4.5), 0.3, 30, 0.3, t["wheel"]),
        gear("gear_l", (-1.3, -1.6, -1.2), 0.4, 60, 0.3, t["wheel"]),
        gear("gear_r", (1.3, -1.6, -1.2), 0.4, 60, 0.3, t["wheel"]),
        part("cockpit_camera_", (0, 1.1, 3.9)),
        part("chase_fixedcamera_", (0, 3.5, -20)),
        part("cg_center_", (0, 0, -0.6)),
    ] + jet_auxiliaries()
    components = {"Rigidbody": {"mass": 12000}, "GAircraft": t["aircraft"],
                  # The blob shadow finds "Sunlight", "ShadowContainer" and "Shadow" by name.
                  "GSShadowAux": {}}
    return part("jet", extras={"components": components}, children=parts)


# Jet guns: a coupled pair firing alternately, each at JET_GUN["inputShotRate"] rounds a second while the
# fire button "Fire1" is held. Rounds fall under gravity and burst where they hit.
JET_GUN = {"inputShotRate": 5, "projectileInitialSpeed": 500, "projectileLifetime": 6,
           "projectileAcceleration": [0, -9.81, 0], "explosionLifetime": 2, "explosionSize": 4,
           "explosionForce": 40, "gunHaloLifetime": 0.05}


def jet_gun(side, x):
    """One gun of the pair under the wing root, with its muzzle flash; its partner is the other side's."""
    other = "r" if side == "l" else "l"
    settings = dict(JET_GUN)
    settings.update({"dualGunCouple": "../gun_" + other, "gunHalo": "gun_%s_flash" % side,
                     "projectileClass": "../round_template", "explosionClass": "../blast_template"})
    return part("gun_" + side, (x, -0.55, 3.0), extras={"components": {"GSGunAux": settings}},
                children=[part("gun_%s_flash" % side, (0, 0, 0.5), (0.3, 0.3, 0.6), box=True)])


def jet_auxiliaries():
    """The jet's guns with their round and blast templates (kept inactive: the guns copy them), the cursor
    that leads along the flight path, the blob shadow's nodes, the wind meter and the exhaust particles."""
    return [
        jet_gun("l", -1.0),
        jet_gun("r", 1.0),
        part("round_template", (0, 0, 0), (0.05, 0.05, 0.6), box=True,
             extras={"active": False, "components": {"GSProjectileAux": {"mass": 0.1}}}),
        part("blast_template", (0, 0, 0), (1, 1, 1), box=True,
             extras={"active": False, "components": {"GSExplosionAux": {}}}),
        # 200 m ahead along the velocity, turned with the aircraft's up.
        part("cursor", (0, 0, 0), extras={"components": {"GSCursorAux": {
            "cursorMode": "deltaVelocity", "pivotObject": "..", "velocityDistance": 200,
            "rotationMode": "pivotUp", "targetRotatableGUITexture": "../cursor_mark"}}}),
        part("cursor_mark", (0.5, 0.5, 0), extras={"components": {"RotatableGUITexture": {
            "pixelInset": {"x": -16, "y": -16, "width": 32, "height": 32}, "color": [0.5, 1, 0.5, 0.5]}}}),
        # The sunlight's forward points down and ahead; the shadow lies on the ground under the light.
        part("Sunlight", (0, 0, 0), rot=euler(60, 30, 0)),
        part("ShadowContainer", (0, 0, 0), children=[part("Shadow", (0, 0, 0), (1, 0.02, 1.5), box=True)]),
        part("windmeter", (0, 1.05, -2.0), extras={"components": {"GSWindMeterAux": {}}}, children=[
            part("WindMeterPivot", (0, 0, 0), children=[
                part("WindMeterScaler", (0, 0, 0), children=[
                    part("WindMeterNode", (0, 0, 0.3), (0.1, 0.1, 0.6), box=True)])])]),
        part("exhaust_particles", (0, 0, -7.7), extras={"components": {
            "ParticleSystem": {"startLifetime": 0.6, "startSpeed": 8, "startSize": 0.8, "maxParticles": 300},
            "GSParticleAux": {}}}),
    ]


def helicopter():
    """Two-seat attack helicopter on skids, flown by the basic rotor model ("attackHelicopter" preset).

    The tail rotor is a pivot turned by the main drive's published shaft angle ("drive1", set by the
    preset), not a second drive: the basic rotor model already applies the tail force at its tail offset.
    The model's four lift points sit around the hub; with the preset's front-rear share (the rear point
    lifting 2.1 times the front) the hover balance point would lie 0.09 m behind the hub, and the disc damper,
    which pushes equally at the four points, would then pitch the nose down further whenever air passes
    through the disc from above (forward flight nose down). An even share (throttleForwardRearOffset 0) puts
    the balance under the hub, where the centre of mass is, so the aircraft holds its attitude in hover and
    in forward flight.
    """
    hub = (0, 1.9, 0)
    blades = [part("blade_%d" % i, (0, 0, 0), (10.0, 0.05, 0.5), box=True, rot=quat_about("y", 45 * i))
              for i in range(2)]
    parts = [
        part("fuselage_surface_nolift_surfaceEnableThin:false_", (0, 0.5, 0.5), (1.2, 1.8, 6.5), box=True,
             collider=True),
        part("tailboom_surface_nolift_surfaceEnableThin:false_", (0, 0.9, -4.8), (0.5, 0.6, 4.8), box=True,
             collider=True),
        part("stabilizer_surface_", (0, 0.9, -6.4), (2.2, 0.08, 0.6), box=True, collider=True),
        part("fin_surface_", (0, 1.8, -7.1), (0.1, 1.6, 0.9), box=True, collider=True),
        part("rotor_drive_preset:attackHelicopter_throttleForwardRearOffset:0_basicRotorTailOffset.y:-0.9_"
             "basicRotorTailOffset.z:-7.3_",
             hub),
        # The rotor holder keeps the rotor head where it sits on the mast.
        part("rotorhead_pivot_up_axis1:drive1_", hub, children=blades,
             extras={"components": {"GSRotorBreakAux": {}}}),
        part("tailrotor_pivot_axis1:drive1_axis1mul:4_", (0.25, 1.9, -7.3), children=[
            part("tailrotor_blade", (0, 0, 0), (0.05, 2.2, 0.25), box=True)]),
        part("skid_l", (-1.0, -0.7, 0.3), (0.12, 0.12, 4.0), box=True, collider=True),
        part("skid_r", (1.0, -0.7, 0.3), (0.12, 0.12, 4.0), box=True, collider=True),
        part("gunner_camera_", (0, 1.0, 2.9)),
        part("chase_fixedcamera_", (0, 4.0, -16)),
        part("cg_center_", (0, 0.6, 0.0)),
    ]
    settings = {"kineticsGroundEffect": "helicoptersoft", "crashType": "helicopter"}
    return part("helicopter", extras={"components": {"Rigidbody": {"mass": 5000}, "GAircraft": settings}},
                children=parts)


def to_gltf(root):
    """glTF 2.0 JSON with the cube in an embedded base64 buffer; positions and rotations mirrored in X."""
    nodes = []

    def add(node):
        index = len(nodes)
        out = {"name": node["name"]}
        nodes.append(out)
        x, y, z = node["pos"]
        if (x, y, z) != (0, 0, 0):
            out["translation"] = [-x, y, z]
        if "rot" in node:
            qx, qy, qz, qw = node["rot"]
            out["rotation"] = [qx, -qy, -qz, qw]
        if "scale" in node:
            out["scale"] = node["scale"]
        if node["box"]:
            out["mesh"] = 0
        out["extras"] = node["extras"]
        children = [add(c) for c in node["children"]]
        if children:
            out["children"] = children
        return index

    add(root)
    return {
        "asset": {"version": "2.0", "generator": "content/tools/make_aircraft.py"},
        "scene": 0,
        "scenes": [{"name": root["name"], "nodes": [0]}],
        "nodes": nodes,
        "meshes": [{"name": "unit_cube", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1},
                                                          "indices": 2, "mode": 4}]}],
        **cube_buffer(),
    }


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Writes the sample aircraft models content/aircraft/trainer.gltf, jet.gltf, "
                    "helicopter.gltf and autopilot-trainer.gltf from the settings in this script (glTF 2.0, one embedded buffer). "
                    "Edit the script, run it, and commit the rewritten files with it: the build reads "
                    "the committed files and never runs the script.",
        epilog="Exit status: 0 written or up to date, 1 a committed model differs from the script "
               "(--check), 2 bad arguments.")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; compare each committed model with what the script would "
                             "write and name the ones that differ (CI runs this)")
    args = parser.parse_args(argv)
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "aircraft")
    builds = (("trainer", trainer), ("jet", jet), ("helicopter", helicopter),
              ("autopilot-trainer", autopilot_trainer))
    models = ((name, json.dumps(to_gltf(build()), indent=1) + "\n") for name, build in builds)
    return write_models(models, here, "content/tools/make_aircraft.py", args.check)


if __name__ == "__main__":
    sys.exit(main())
