#!/usr/bin/env python3
"""Writes the road vehicles of content/vehicles/ as glTF 2.0 files with an embedded buffer.

Every visible part is the same unit cube, sized by its node's scale and coloured by its material. Node
extras carry the colliders, masses, wheels and the game's vehicle components; settings that point at
another part (wheels, seat, door, driver, fire point) are node paths read from the node that holds the
component (see content/README.md). The game builds its traffic, the police call's car and the vehicle
tool from these files.

Child names the game relies on: "HandleTrigger" (the trigger box at the driver's door), "Door" (a hinge
pivot; bikes have none), "SitPoint", "Driver" (the AI driver with its animator and voice).

Parts are laid out here in the game's frame (X right, Y up, Z forward, metres) and mirrored in X into
glTF's frame when written; the importer mirrors them back.

Run: python3 content/tools/make_vehicles.py   (rewrites the files next to this folder)
     python3 content/tools/make_vehicles.py --check   (compares them with the script, writes nothing)
"""

import argparse
import json
import os
import sys

from model_files import cube_buffer, write_models

OWN_LAYER = 2  # "Ignore Raycast": triggers and markers the traffic's forward casts must not stop for

# The driver's animator graph and the silent clips are registered by the game under these names.
DRIVER_ANIMATOR = "VehicleDriver"
ENGINE_CLIP = "VehicleEngine"
DOOR_OPEN_CLIP = "VehicleDoorOpen"
DOOR_CLOSE_CLIP = "VehicleDoorClose"
MISSILE_TEMPLATE = "TankMissile"

PALETTE = {
    "tyre": [0.08, 0.08, 0.08, 1.0],
    "glass": [0.16, 0.22, 0.3, 1.0],
    "headlight": [0.95, 0.93, 0.8, 1.0],
    "taillight": [0.75, 0.05, 0.05, 1.0],
    "driver": [0.85, 0.62, 0.45, 1.0],
    "shirt": [0.25, 0.3, 0.45, 1.0],
    "uniform": [0.1, 0.14, 0.3, 1.0],
    "red": [0.72, 0.08, 0.08, 1.0],
    "blue": [0.1, 0.28, 0.7, 1.0],
    "white": [0.92, 0.92, 0.92, 1.0],
    "black": [0.05, 0.05, 0.06, 1.0],
    "chrome": [0.6, 0.6, 0.62, 1.0],
    "olive": [0.3, 0.34, 0.18, 1.0],
    "olive_dark": [0.2, 0.23, 0.12, 1.0],
    "missile": [0.4, 0.42, 0.38, 1.0],
    "bike": [0.1, 0.1, 0.12, 1.0],
    "bike_tank": [0.85, 0.45, 0.05, 1.0],
}



def node(name, pos=(0, 0, 0), size=None, colour=None, tag=None, layer=None, components=None, children=()):
    """A part: size and colour make it a visible box (a scaled leaf); components go into its extras."""
    out = {"name": name, "pos": list(pos), "children": list(children)}
    if size is not None:
        out["scale"] = list(size)
        out["colour"] = colour
    extras = {}
    if tag is not None:
        extras["tag"] = tag
    if layer is not None:
        extras["layer"] = layer
    if components:
        extras["components"] = components
    out["extras"] = extras
    return out


def trigger(name, pos, size, tag=None):
    """A trigger box on the own layer."""
    return node(name, pos, tag=tag, layer=OWN_LAYER,
                components={"BoxCollider": {"isTrigger": True, "center": [0, 0, 0], "size": list(size)}})


def sound(name, pos, clip, loop=False, play=False):
    return node(name, pos, components={"AudioSource": {"clipName": clip, "loop": loop, "playOnAwake": play,
                                                       "spatialBlend": 1}})


def driver(seat, body_colour, height=0.48):
    """The AI driver, seated: an animator on the driver graph ("Driving", "Police") and a voice."""
    return node("Driver", seat, components={
        "Animator": {"controllerName": DRIVER_ANIMATOR},
        "AudioSource": {"spatialBlend": 1},
    }, children=[
        node("DriverBody", (0, height / 2, 0), (0.42, height, 0.3), body_colour),
        node("DriverHead", (0, height + 0.12, 0.02), (0.22, 0.24, 0.24), "driver"),
    ])


def camera_views(near, far):
    """Two alternative camera positions behind the vehicle (the vehicle camera's view list)."""
    return node("CameraViews", children=[node("Near", near), node("Far", far)])


def voice(dialogue, death):
    """Silent clips of the given lengths for the driver's lines and death cries."""
    return {"dialogue": [n for n, _ in dialogue], "dialogueLengths": [s for _, s in dialogue],
            "deathSoundClips": [n for n, _ in death], "deathSoundLengths": [s for _, s in death]}


DIALOGUE = [("DriverHey", 1.2), ("DriverMyCar", 1.6), ("DriverStop", 0.9)]
DEATH = [("DriverScream", 0.8), ("DriverGroan", 1.1)]
POLICE_DIALOGUE = [("PoliceFreeze", 1.0), ("PoliceHandsUp", 1.3)]
POLICE_DEATH = [("PoliceDown", 0.9)]


# The saloon's running gear: a 1400 kg body of 1.8 x 0.6 x 4.6 m on wheels of 0.33 m on a 2.7 m
# wheelbase. Every four-wheeled road car shares it; the police cars differ in power only.
SALOON_WHEEL = {
    "radius": 0.33, "mass": 20,
    "suspensionSpring": {"spring": 45000, "damper": 4500, "targetPosition": 0.5},
    "forwardFriction": {"extremumSlip": 0.2, "extremumValue": 1.1, "asymptoteSlip": 0.8, "asymptoteValue": 0.8,
                        "stiffness": 1},
    "sidewaysFriction": {"extremumSlip": 0.15, "extremumValue": 1.0, "asymptoteSlip": 0.5, "asymptoteValue": 0.8,
                         "stiffness": 1},
}
WHEEL_NAMES = ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]


def four_wheels(corners, wheel, tyre_size):
    """The wheel colliders and, beside them, the drawn wheels that follow their poses."""
    parts = []
    for name, corner in zip(WHEEL_NAMES, corners):
        parts.append(node(name, corner, components={"WheelCollider": dict(wheel)}))
    for name, corner in zip(WHEEL_NAMES, corners):
        parts.append(node(name + "Mesh", corner, tyre_size, "tyre"))
    return parts


def road_car(name, body, roof, tag="Vehicle", ai=None, controller=None, lightbar=False,
             dialogue=DIALOGUE, death=DEATH, driver_colour="shirt"):
    """A four-door saloon body in two colours (body and roof), left-hand drive."""
    corners = [(-0.78, -0.3, 1.35), (0.78, -0.3, 1.35), (-0.78, -0.3, -1.35), (0.78, -0.3, -1.35)]
    seat = (-0.4, 0.05, -0.15)
    settings = {"wheels": WHEEL_NAMES, "wheelMeshes": [n + "Mesh" for n in WHEEL_NAMES],
                "engineSound": "EngineSound", "openDoorSound": "DoorOpenSound",
                "closeDoorSound": "DoorCloseSound"}
    settings.update(controller or {})
    parts = [
        node("Body", (0, 0, 0), (1.8, 0.6, 4.6), body),
        node("Cabin", (0, 0.52, -0.25), (1.6, 0.44, 2.3), "glass"),
        node("Roof", (0, 0.77, -0.3), (1.62, 0.06, 2.0), roof),
        node("Bonnet", (0, 0.31, 1.45), (1.7, 0.04, 1.5), roof),
        node("HeadlightL", (-0.6, 0.05, 2.31), (0.4, 0.14, 0.04), "headlight"),
        node("HeadlightR", (0.6, 0.05, 2.31), (0.4, 0.14, 0.04), "headlight"),
        node("TaillightL", (-0.65, 0.1, -2.31), (0.3, 0.12, 0.04), "taillight"),
        node("TaillightR", (0.65, 0.1, -2.31), (0.3, 0.12, 0.04), "taillight"),
        # The driver's door turns about its front edge; its panel lies behind the hinge.
        node("Door", (-0.91, 0.1, 0.45), children=[node("DoorPanel", (0, 0, -0.55), (0.05, 0.5, 1.1), body)]),
        node("SitPoint", seat),
        driver(seat, driver_colour),
        trigger("HandleTrigger", (-1.4, 0.1, -0.1), (1.0, 1.4, 1.4), tag="HandleTrigger"),
        sound("EngineSound", (0, 0, 1.6), ENGINE_CLIP, loop=True, play=True),
        sound("DoorOpenSound", (-0.9, 0.1, -0.1), DOOR_OPEN_CLIP),
        sound("DoorCloseSound", (-0.9, 0.1, -0.1), DOOR_CLOSE_CLIP),
        camera_views((0, 2.0, -4.5), (0, 3.5, -9.0)),
    ] + four_wheels(corners, SALOON_WHEEL, (0.24, 0.66, 0.66))
    if lightbar:
        parts += [node("LightBarBlue", (-0.3, 0.86, -0.3), (0.55, 0.12, 0.25), "blue"),
                  node("LightBarRed", (0.3, 0.86, -0.3), (0.55, 0.12, 0.25), "red")]
    components = {
        "BoxCollider": {"center": [0, 0, 0], "size": [1.8, 0.6, 4.6]},
        "Rigidbody": {"mass": 1400},
        "AIVehicle": dict(ai or {}),
        "CarController": settings,
        "CarComponents": {
            "handleTrigger": "HandleTrigger", "door": "Door", "sitPoint": "SitPoint", "driver": "Driver",
            "cameraViewSetting": {"cameraViews": ["CameraViews/Near", "CameraViews/Far"], "distance": 5.5,
                                  "height": 1.6, "Angle": 12},
        },
        "VehicleAssets": voice(dialogue, death),
    }
    return node(name, tag=tag, components=components, children=parts)


# More power on all four wheels for the police: they must catch a fleeing saloon. (More torque on the
# rear wheels alone only spins them: the saloon is already traction-limited off the line.)
POLICE_CONTROLLER = {"engine": {"peakTorque": 290}, "driveAxle": "All"}


def saloon():
    return road_car("saloon", "red", "red")


def saloon_blue():
    return road_car("saloon-blue", "blue", "white")


def police_car_pim():
    """The car the police call brings: it chases the player; contact is the arrest."""
    return road_car("PoliceCarPim", "black", "white", tag="PoliceCarPim",
                    ai={"status": "PoliceCar", "chasePlayer": True}, controller=POLICE_CONTROLLER, lightbar=True,
                    dialogue=POLICE_DIALOGUE, death=POLICE_DEATH, driver_colour="uniform")


def patrol_car():
    """A police car on patrol: it drives like traffic."""
    return road_car("patrol-car", "white", "blue", ai={"status": "PoliceCar"}, controller=POLICE_CONTROLLER,
                    lightbar=True, dialogue=POLICE_DIALOGUE, death=POLICE_DEATH, driver_colour="uniform")


def bike():
    """A 220 kg motorbike, wheels of 0.3 m 1.4 m apart; the rider leans with the seat."""
    seat = (0, 0.32, -0.25)
    wheel = {"radius": 0.3, "mass": 10, "suspensionSpring": {"spring": 22000, "damper": 2200, "targetPosition": 0.5}}
    parts = [
        node("Frame", (0, 0.05, 0), (0.22, 0.35, 1.2), "bike"),
        node("FuelTank", (0, 0.32, 0.22), (0.34, 0.2, 0.5), "bike_tank"),
        node("Seat", (0, 0.3, -0.32), (0.3, 0.08, 0.6), "black"),
        node("Fork", (0, 0.2, 0.62), (0.08, 0.6, 0.08), "chrome"),
        node("Handlebar", (0, 0.52, 0.55), (0.7, 0.05, 0.05), "chrome"),
        node("Headlight", (0, 0.4, 0.7), (0.16, 0.14, 0.06), "headlight"),
        node("WheelFront", (0, -0.2, 0.7), components={"WheelCollider": dict(wheel)}),
        node("WheelRear", (0, -0.2, -0.7), components={"WheelCollider": dict(wheel)}),
        node("WheelFrontMesh", (0, -0.2, 0.7), (0.12, 0.6, 0.6), "tyre"),
        node("WheelRearMesh", (0, -0.2, -0.7), (0.14, 0.6, 0.6), "tyre"),
        node("SitPoint", seat),
        driver(seat, "shirt", height=0.66),
        trigger("HandleTrigger", (-0.8, 0.1, -0.2), (0.9, 1.4, 1.4), tag="HandleTrigger"),
        sound("EngineSound", (0, 0, 0), ENGINE_CLIP, loop=True, play=True),
        camera_views((0, 1.8, -3.5), (0, 3.0, -7.0)),
    ]
    components = {
        "BoxCollider": {"center": [0, 0, 0], "size": [0.4, 0.7, 1.8]},
        "Rigidbody": {"mass": 220},
        "AIVehicle": {},
        "BikeController": {"frontWheel": "WheelFront", "rearWheel": "WheelRear",
                           "frontWheelMesh": "WheelFrontMesh", "rearWheelMesh": "WheelRearMesh", "rider": "SitPoint"},
        "BikeComponents": {
            "handleTrigger": "HandleTrigger", "sitPoint": "SitPoint", "driver": "Driver",
            "cameraViewSetting": {"cameraViews": ["CameraViews/Near", "CameraViews/Far"], "distance": 4.0,
                                  "height": 1.3, "Angle": 12},
        },
        "VehicleAssets": voice(DIALOGUE, DEATH),
    }
    return node("bike", tag="Vehicle", components=components, children=parts)


# The tank: a 9 t hull on four big wheels hidden in its tracks, slow and hard to stop, with a turret
# whose barrel recoils along its own Z from -1.33 m when a missile leaves the fire point.
TANK = {
    "mass": 9000,
    "wheel": {"radius": 0.55, "mass": 80, "suspensionDistance": 0.35,
              "suspensionSpring": {"spring": 260000, "damper": 26000, "targetPosition": 0.5},
              "forwardFriction": {"extremumSlip": 0.2, "extremumValue": 1.2, "asymptoteSlip": 0.8,
                                  "asymptoteValue": 0.9, "stiffness": 1},
              "sidewaysFriction": {"extremumSlip": 0.15, "extremumValue": 1.1, "asymptoteSlip": 0.5,
                                   "asymptoteValue": 0.9, "stiffness": 1}},
    "controller": {
        "engine": {"idleRpm": 600, "peakRpm": 1900, "limiterRpm": 2600, "peakTorque": 2400,
                   "engineBrakeTorque": 400},
        "gearbox": {"forwardRatios": [4.2, 2.6, 1.8, 1.4], "reverseRatio": 4.0, "finalDrive": 5.5,
                    "shiftUpRpm": 2300, "shiftDownRpm": 1200},
        "driveAxle": "All", "maxBrakeTorque": 9000, "handbrakeTorque": 20000, "maxSteerAngle": 28,
        "highSpeedSteerAngle": 12, "highSpeedKmh": 50, "antiRollStiffness": 120000,
        "centerOfMass": [0, -0.55, 0], "dragCoefficient": 3.0, "rollingResistance": 0.03,
    },
    "barrel_rest_z": -1.33,
}


def tank():
    t = TANK
    corners = [(-1.45, -0.55, 2.3), (1.45, -0.55, 2.3), (-1.45, -0.55, -2.3), (1.45, -0.55, -2.3)]
    seat = (-0.5, 0.35, 1.2)
    settings = {"wheels": WHEEL_NAMES, "wheelMeshes": [n + "Mesh" for n in WHEEL_NAMES],
                "engineSound": "EngineSound"}
    settings.update(t["controller"])
    barrel = node("Barrel", (0, 0.1, t["barrel_rest_z"]), children=[
        node("BarrelTube", (0, 0, 3.3), (0.24, 0.24, 3.6), "olive_dark"),
        node("MissileFirePoint", (0, 0, 5.4)),
    ])
    parts = [
        node("Hull", (0, 0, 0), (3.0, 1.2, 6.8), "olive"),
        node("TrackL", (-1.45, -0.35, 0), (0.6, 1.0, 6.6), "black"),
        node("TrackR", (1.45, -0.35, 0), (0.6, 1.0, 6.6), "black"),
        node("Turret", (0, 0.95, -0.3), children=[
            node("TurretBody", (0, 0, 0), (2.2, 0.7, 2.6), "olive_dark"), barrel]),
        node("Hatch", (-0.5, 0.62, 1.2), children=[node("HatchLid", (0, 0, -0.3), (0.6, 0.06, 0.6), "olive_dark")]),
        node("Door", (-0.5, 0.62, 1.5), children=[node("DoorPanel", (0, 0.02, -0.35), (0.7, 0.05, 0.7), "olive")]),
        node("SitPoint", seat),
        driver(seat, "uniform"),
        trigger("HandleTrigger", (-2.3, 0.0, 1.0), (1.2, 2.0, 2.0), tag="HandleTrigger"),
        sound("EngineSound", (0, 0, -2.5), ENGINE_CLIP, loop=True, play=True),
        camera_views((0, 4.0, -8.0), (0, 6.5, -14.0)),
    ] + four_wheels(corners, t["wheel"], (0.3, 1.1, 1.1))
    components = {
        "BoxCollider": {"center": [0, 0, 0], "size": [3.0, 1.2, 6.8]},
        "Rigidbody": {"mass": t["mass"]},
        "AIVehicle": {},
        "CarController": settings,
        "CarComponents": {
            "handleTrigger": "HandleTrigger", "door": "Door", "sitPoint": "SitPoint", "driver": "Driver",
            "cameraViewSetting": {"cameraViews": ["CameraViews/Near", "CameraViews/Far"], "distance": 10.0,
                                  "height": 3.5, "Angle": 15},
            "isWeaponaryVehicle": True, "myVehicle": "Tank", "MissileFirePoint": "Turret/Barrel/MissileFirePoint",
            "turretTank": "Turret/Barrel", "fireRate": 1.5,
            # Missiles hit the default layer, the ground and the buildings (8 and 9), never the player.
            "aimTargetLayer": 1 | (1 << 8) | (1 << 9), "ignoreTags": ["Player"],
        },
        "VehicleAssets": dict(voice(DIALOGUE, DEATH), missileTemplate=MISSILE_TEMPLATE),
    }
    return node("tank", tag="Vehicle", components=components, children=parts)


def missile():
    """The tank's missile: a rigid body without gravity pushed from the barrel; its projectile casts ahead
    and deals the damage the tank sets."""
    return node("Missile", components={
        "Rigidbody": {"mass": 20, "useGravity": False},
        "SphereCollider": {"isTrigger": True, "center": [0, 0, 0], "radius": 0.2},
        "Projectile": {"lifetime": 5, "maxRange": 400},
    }, children=[node("MissileBody", (0, 0, 0), (0.2, 0.2, 0.9), "missile")])


# File stem -> builder. The stems are the template names the game and `kexcity vehicle drive` use.
MODELS = (("saloon", saloon), ("saloon-blue", saloon_blue), ("PoliceCarPim", police_car_pim),
          ("patrol-car", patrol_car), ("bike", bike), ("tank", tank), ("missile", missile))


def to_gltf(root, generator):
    """glTF 2.0 JSON: one cube buffer shared by one mesh per colour used; positions mirrored in X."""
    colours = []
    nodes = []

    def mesh_of(colour):
        if colour not in colours:
            colours.append(colour)
        return colours.index(colour)

    def add(part):
        index = len(nodes)
        out = {"name": part["name"]}
        nodes.append(out)
        x, y, z = part["pos"]
        if (x, y, z) != (0, 0, 0):
            out["translation"] = [-x, y, z]
        if "scale" in part:
            out["scale"] = part["scale"]
            out["mesh"] = mesh_of(part["colour"])
        if part["extras"]:
            out["extras"] = part["extras"]
        children = [add(c) for c in part["children"]]
        if children:
            out["children"] = children
        return index

    add(root)
    primitive = {"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "mode": 4}
    return {
        "asset": {"version": "2.0", "generator": generator},
        "scene": 0,
        "scenes": [{"name": root["name"], "nodes": [0]}],
        "nodes": nodes,
        "materials": [{"name": c, "pbrMetallicRoughness": {"baseColorFactor": PALETTE[c], "metallicFactor": 0,
                                                           "roughnessFactor": 0.8}} for c in colours],
        "meshes": [{"name": "cube_" + c, "primitives": [dict(primitive, material=i)]}
                   for i, c in enumerate(colours)],
        **cube_buffer(),
    }


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Writes the road vehicles content/vehicles/*.gltf (saloon in two colours, the police "
                    "call's PoliceCarPim, a patrol car, a motorbike, a tank and its missile) from the settings "
                    "in this script (glTF 2.0, one embedded buffer). Edit the script, run it, and commit the "
                    "rewritten files with it: the build reads the committed files and never runs the script.",
        epilog="Exit status: 0 written or up to date, 1 a committed model differs from the script "
               "(--check), 2 bad arguments.")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; compare each committed model with what the script would "
                             "write and name the ones that differ (CI runs this)")
    parser.add_argument("--out", metavar="DIR",
                        help="write into DIR instead of content/vehicles/ (for comparing in tests)")
    args = parser.parse_args(argv)
    here = args.out or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "vehicles")
    models = ((name, json.dumps(to_gltf(build(), "content/tools/make_vehicles.py"), indent=1) + "\n")
              for name, build in MODELS)
    return write_models(models, here, "content/tools/make_vehicles.py", args.check)


if __name__ == "__main__":
    sys.exit(main())
