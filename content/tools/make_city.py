#!/usr/bin/env python3
"""Writes the city of the "Gameplay" scene, content/city/city.gltf with its city.bin.

The city is laid out here in the game's frame (X right, Y up, Z forward, metres; ground level y = 0) and
mirrored in X into glTF's frame when written; the importer mirrors it back. Static geometry is a few
triangle meshes per district, one per material: those one drives and walks on (roads, pavements, ramps,
runway) on the layer the aircraft ground probe sees, those of walls and roofs on the layer the controllers
collide with. Everything the game places (spawn points, mission pieces, lanes, parking spots) is a marker node:
an empty node with a CityMarker component in its extras. content/README.md lists the vocabulary.

The output depends on nothing but this script: the same script writes the same bytes.

Run: python3 content/tools/make_city.py [OUT_DIR]           (default: content/city/)
     python3 content/tools/make_city.py --fixture OUT_DIR   (the small broken city the tests check)
"""

import json
import math
import os
import struct
import sys

GROUND_LAYER = 8     # "MiniMap": roads, pavements, runway; the aircraft ground probe sees it
BUILDING_LAYER = 9   # "Buildings": walls and roofs
WATER_LAYER = 4      # "Water"
MARKER_LAYER = 2     # "Ignore Raycast": markers carry no collider, but keep them out of every query

KERB = 0.15            # pavement height above the road
STREET_HALF = 7.0      # two 3.5 m lanes each way
LANE_WIDTH = 3.5
GRID = 150.0           # street spacing
STREETS = 11           # streets -750 .. 750 in each direction
CITY_MIN = -750.0
PAVEMENT = 5.0         # pavement band along each block edge
STREET_SPEED = 13.9    # m/s (50 km/h)
MOTORWAY_SPEED = 27.8  # m/s (100 km/h)
LOWER_BOUND = -30.0    # below this the player has fallen out of the world
WATER_LEVEL = -2.0
WATER_BED = -12.0
QUAY_Z = -790.0        # the harbour edge: land north of it, water south
MOTORWAY_X = -800.0
MOTORWAY_HEIGHT = 8.0
RUNWAY = {"z": 900.0, "length": 900.0, "width": 30.0}
# The city's navigation mesh: 0.3 m cells in tiles of 128 (38.4 m), so the 1.7 km x 2 km of it fits the
# 32-bit polygon references (the defaults, 0.2 m cells in 48-cell tiles, would need 178 x 214 tiles).
# Only the ground and the buildings count; water, markers and triggers do not. The mesh is baked beside
# the city (kexcity nav content/city/city.gltf --bake content/city/city.nav) so the scene loads it at once.
NAVIGATION = {"layerMask": (1 << GROUND_LAYER) | (1 << BUILDING_LAYER), "cellSize": 0.3, "cellHeight": 0.2,
              "tileSize": 128, "crowdCapacity": 256, "bakedFile": "city.nav"}


def street(k):
    return CITY_MIN + GRID * k


class Rng:
    """A small linear congruential generator, so no library version changes the city."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.next()

    def pick(self, items):
        return items[int(self.next() * len(items)) % len(items)]


MATERIALS = [
    ("asphalt", [0.18, 0.18, 0.2, 1]),
    ("pavement", [0.62, 0.61, 0.58, 1]),
    ("grass", [0.3, 0.52, 0.24, 1]),
    ("marking", [0.93, 0.93, 0.9, 1]),
    ("runway", [0.13, 0.13, 0.14, 1]),
    ("concrete", [0.5, 0.5, 0.48, 1]),
    ("helipad", [0.95, 0.62, 0.1, 1]),
    ("roof", [0.35, 0.33, 0.32, 1]),
    ("brick", [0.62, 0.3, 0.22, 1]),
    ("sand", [0.82, 0.74, 0.55, 1]),
    ("white", [0.86, 0.86, 0.84, 1]),
    ("glass", [0.35, 0.48, 0.6, 1]),
    ("teal", [0.25, 0.55, 0.52, 1]),
    ("ochre", [0.75, 0.55, 0.2, 1]),
    ("police", [0.15, 0.25, 0.6, 1]),
    ("gang", [0.45, 0.12, 0.12, 1]),
    ("military", [0.35, 0.4, 0.25, 1]),
    ("tree", [0.18, 0.4, 0.16, 1]),
    ("water", [0.1, 0.3, 0.5, 0.7]),
]
MATERIAL_INDEX = {name: i for i, (name, _) in enumerate(MATERIALS)}
FACADES = ["brick", "sand", "white", "glass", "teal", "ochre"]


def r3(v):
    """Rounds for the JSON text (the binary buffer keeps full floats)."""
    out = round(v, 3)
    return 0.0 if out == 0 else out


class MeshBuilder:
    """Triangles by material, in the game frame; front faces wind so that (b - a) x (c - a) points out."""

    def __init__(self):
        self.parts = {}

    def _part(self, material):
        return self.parts.setdefault(material, ([], [], []))

    def quad(self, material, a, b, c, d):
        """Quad a b c d, front side where (b - a) x (c - a) points."""
        pos, nrm, idx = self._part(material)
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = [x / length for x in n]
        base = len(pos)
        for p in (a, b, c, d):
            pos.append(list(p))
            nrm.append(n)
        idx += [base, base + 1, base + 2, base, base + 2, base + 3]

    def flat(self, material, x0, z0, x1, z1, y):
        """Horizontal rectangle facing up."""
        self.quad(material, (x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0))

    def box(self, material, lo, hi, top=None, bottom=False):
        """Box without its bottom face (it stands on something); top may have its own material."""
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        self.flat(top or material, x0, z0, x1, z1, y1)
        self.quad(material, (x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0))  # -Z
        self.quad(material, (x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1))  # +Z
        self.quad(material, (x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0))  # -X
        self.quad(material, (x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1))  # +X
        if bottom:
            self.quad(material, (x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1))

    def ramp_z(self, material, x0, x1, z0, z1, y0, y1):
        """Slope along Z from height y0 at z0 to y1 at z1 (z1 > z0), with its two side walls."""
        self.quad(material, (x0, y0, z0), (x0, y1, z1), (x1, y1, z1), (x1, y0, z0))
        lo = min(y0, y1) - 0.01
        self.quad(material, (x0, lo, z0), (x0, lo, z1), (x0, y1, z1), (x0, y0, z0))
        self.quad(material, (x1, lo, z1), (x1, lo, z0), (x1, y0, z0), (x1, y1, z1))

    def empty(self):
        return not self.parts


class City:
    def __init__(self):
        self.districts = []   # (name, ground MeshBuilder, buildings MeshBuilder)
        self.markers = []     # (name, position, yaw degrees, CityMarker settings)
        self.triggers = []    # (name, centre, size, extras)
        self.visuals = []     # (name, MeshBuilder, layer): drawn, no collider
        self.names = set()
        self.junction_links = {}
        self.building_count = 0
        self.navigation = None  # NavMeshSettings of the root node; None keeps the defaults

    def district(self, name):
        ground, buildings = MeshBuilder(), MeshBuilder()
        self.districts.append((name, ground, buildings))
        return ground, buildings

    def marker(self, name, kind, pos, yaw=0.0, **settings):
        assert name not in self.names, name
        self.names.add(name)
        values = {"kind": kind}
        values.update(settings)
        self.markers.append((name, pos, yaw, values))
        return name

    def junction(self, name, pos):
        self.junction_links[name] = []
        return self.marker(name, "Junction", pos)

    def lane(self, name, points, speed, start_junction, end_junction):
        """A traffic lane: waypoints name_0 .. name_n in driving order, leaving start_junction and ending
        at end_junction."""
        count = len(points)
        for k, p in enumerate(points):
            nxt = name + "_" + str(k + 1) if k + 1 < count else (end_junction or "")
            self.marker(name + "_" + str(k), "LaneWaypoint", p, chain=name, index=k, next=nxt,
                        speedLimit=speed)
        if start_junction:
            self.junction_links[start_junction].append(name + "_0")

    def finish_junctions(self):
        for name, pos, yaw, values in self.markers:
            if values["kind"] == "Junction":
                values["next"] = " ".join(self.junction_links[name])


def building(city, buildings, rng, x0, z0, x1, z1, height, facade=None):
    city.building_count += 1
    buildings.box(facade or rng.pick(FACADES), (x0, KERB, z0), (x1, KERB + height, z1), top="roof")


def block_bounds(i, j):
    return street(i) + STREET_HALF, street(j) + STREET_HALF, street(i + 1) - STREET_HALF, street(j + 1) - STREET_HALF


def pavement_slab(ground, x0, z0, x1, z1, top="pavement"):
    """A block raised by the kerb height: its top and four kerb faces."""
    ground.box("pavement", (x0, 0.0, z0), (x1, KERB, z1), top=top)


SPECIAL_BLOCKS = {
    (4, 4): "park", (5, 4): "park",
    (2, 2): "police",
    (8, 1): "gangyard",
    (8, 7): "base",
    (6, 2): "garage",
    (3, 1): "carpark",
    (5, 6): "helipad",
}


def district_of(i, j):
    band = lambda k: 0 if k < 3 else (1 if k < 7 else 2)
    return ["South", "Central", "North"][band(j)] + ["West", "", "East"][band(i)]


def normal_block(city, ground, buildings, rng, i, j):
    x0, z0, x1, z1 = block_bounds(i, j)
    pavement_slab(ground, x0, z0, x1, z1)
    # Taller towers toward the middle of town.
    centre = 1.0 - min(1.0, math.hypot(x0 + x1, z0 + z1) / 2.0 / 700.0)
    lots = 2 if rng.next() < 0.5 else 3
    inner0x, inner0z, inner1x, inner1z = x0 + PAVEMENT + 1, z0 + PAVEMENT + 1, x1 - PAVEMENT - 1, z1 - PAVEMENT - 1
    lot_x = (inner1x - inner0x) / lots
    lot_z = (inner1z - inner0z) / 2
    ramp_done = False
    for a in range(lots):
        for b in range(2):
            lx0 = inner0x + a * lot_x + 2
            lz0 = inner0z + b * lot_z + 2
            lx1 = lx0 + lot_x * rng.uniform(0.6, 1.0) - 4
            lz1 = lz0 + lot_z * rng.uniform(0.6, 1.0) - 4
            height = rng.uniform(6, 14) + centre * rng.uniform(10, 60)
            if not ramp_done and b == 0 and height < 12 and rng.next() < 0.6:
                # A low building with a ramp from the pavement up to its roof, along its front.
                height = 6.0
                building(city, buildings, rng, lx0, lz0 + 24, lx1, max(lz1, lz0 + 34), height)
                ground.ramp_z("concrete", lx0, lx0 + 4, lz0, lz0 + 24, KERB, KERB + height)
                ramp_done = True
                continue
            building(city, buildings, rng, lx0, lz0, lx1, lz1, height)


def stairs(ground, x0, x1, z0, y0, rise, steps, run=0.4):
    """Straight stairs along +Z from z0, each step a box from the bottom."""
    for s in range(steps):
        ground.box("concrete", (x0, y0, z0 + s * run), (x1, y0 + rise * (s + 1), z0 + (s + 1) * run))
    return z0 + steps * run


def special_block(city, ground, buildings, rng, i, j, kind):
    x0, z0, x1, z1 = block_bounds(i, j)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    if kind == "park":
        pavement_slab(ground, x0, z0, x1, z1, top="grass")
        # Paths just above the grass, and a few trees.
        ground.flat("pavement", cx - 2, z0, cx + 2, z1, KERB + 0.02)
        ground.flat("pavement", x0, cz - 2, x1, cz + 2, KERB + 0.02)
        for t in range(6):
            tx = rng.uniform(x0 + 12, x1 - 12)
            tz = rng.uniform(z0 + 12, z1 - 12)
            if abs(tx - cx) < 6 or abs(tz - cz) < 6:
                continue
            buildings.box("brick", (tx - 0.3, KERB, tz - 0.3), (tx + 0.3, KERB + 3, tz + 0.3))
            buildings.box("tree", (tx - 2, KERB + 3, tz - 2), (tx + 2, KERB + 7, tz + 2), bottom=True)
        city.marker("PedestrianArea_Park_%d_%d" % (i, j), "PedestrianArea", (cx, KERB, cz),
                    size=[x1 - x0 - 10, 2, z1 - z0 - 10])
    elif kind == "police":
        pavement_slab(ground, x0, z0, x1, z1)
        building(city, buildings, rng, cx - 25, cz, cx + 25, cz + 30, 12, facade="police")
        ground.flat("concrete", cx - 30, z0 + 8, cx + 30, cz - 4, KERB + 0.02)
        for n in range(4):
            city.marker("PoliceSpawn_Station%d" % n, "PoliceSpawn", (cx - 21 + 14 * n, KERB + 0.02, cz - 12))
    elif kind == "gangyard":
        pavement_slab(ground, x0, z0, x1, z1)
        # A walled yard with a gate on its west side.
        wall = 0.5
        h = 3.0
        yx0, yz0, yx1, yz1 = x0 + 15, z0 + 15, x1 - 15, z1 - 15
        buildings.box("gang", (yx0, KERB, yz0), (yx1, KERB + h, yz0 + wall))
        buildings.box("gang", (yx0, KERB, yz1 - wall), (yx1, KERB + h, yz1))
        buildings.box("gang", (yx1 - wall, KERB, yz0), (yx1, KERB + h, yz1))
        buildings.box("gang", (yx0, KERB, yz0), (yx0 + wall, KERB + h, cz - 6))
        buildings.box("gang", (yx0, KERB, cz + 6), (yx0 + wall, KERB + h, yz1))
        building(city, buildings, rng, cx + 10, cz + 15, cx + 35, cz + 35, 5, facade="gang")
        building(city, buildings, rng, cx + 10, cz - 35, cx + 30, cz - 20, 4, facade="gang")
    elif kind == "base":
        pavement_slab(ground, x0, z0, x1, z1, top="concrete")
        h = 5.0
        bx0, bz0, bx1, bz1 = x0 + 8, z0 + 8, x1 - 8, z1 - 8
        buildings.box("military", (bx0, KERB, bz0), (bx1, KERB + h, bz0 + 1))
        buildings.box("military", (bx0, KERB, bz1 - 1), (bx1, KERB + h, bz1))
        buildings.box("military", (bx0, KERB, bz0), (bx0 + 1, KERB + h, bz1))
        buildings.box("military", (bx1 - 1, KERB, bz0), (bx1, KERB + h, cz - 8))
        buildings.box("military", (bx1 - 1, KERB, cz + 8), (bx1, KERB + h, bz1))
        for tx, tz in ((bx0 + 2, bz0 + 2), (bx0 + 2, bz1 - 6), (bx1 - 6, bz0 + 2), (bx1 - 6, bz1 - 6)):
            building(city, buildings, rng, tx, tz, tx + 4, tz + 4, 10, facade="military")
        for n, (ex, ez) in enumerate(((cx - 30, cz - 25), (cx - 30, cz + 25), (cx + 10, cz))):
            building(city, buildings, rng, ex - 8, ez - 5, ex + 8, ez + 5, 4, facade="military")
    elif kind == "garage":
        pavement_slab(ground, x0, z0, x1, z1)
        # Three walls and a roof, open toward the street to the south.
        gx0, gz0, gx1, gz1 = cx - 15, z0 + PAVEMENT + 10, cx + 15, z0 + PAVEMENT + 40
        ground.ramp_z("concrete", gx0, gx1, z0 - 0.01, z0 + PAVEMENT, 0.0, KERB)
        buildings.box("ochre", (gx0, KERB, gz0), (gx0 + 0.5, KERB + 5, gz1))
        buildings.box("ochre", (gx1 - 0.5, KERB, gz0), (gx1, KERB + 5, gz1))
        buildings.box("ochre", (gx0, KERB, gz1 - 0.5), (gx1, KERB + 5, gz1))
        buildings.box("roof", (gx0, KERB + 5, gz0), (gx1, KERB + 5.4, gz1), bottom=True)
        city.building_count += 1
        city.marker("Garage", "Garage", (cx, KERB, (gz0 + gz1) / 2), size=[29, 5, 29.5])
        building(city, buildings, rng, x0 + PAVEMENT + 5, z1 - 50, x1 - PAVEMENT - 5, z1 - PAVEMENT - 5, 18)
    elif kind == "carpark":
        pavement_slab(ground, x0, z0, x1, z1, top="concrete")
        n = 0
        for row in range(4):
            for col in range(12):
                px = x0 + 20 + col * 8.5
                pz = z0 + 20 + row * 24
                ground.flat("marking", px - 4.3, pz - 2.5, px - 4.15, pz + 2.5, KERB + 0.01)
                if col % 3 == 0 and row % 2 == 0:
                    city.marker("Parking_CarPark_Bike%d" % n, "ParkingSpot", (px, KERB, pz), yaw=0.0,
                                vehicle="bike")
                else:
                    city.marker("Parking_CarPark_Car%d" % n, "ParkingSpot", (px, KERB, pz), yaw=0.0,
                                vehicle="car")
                n += 1
    elif kind == "helipad":
        pavement_slab(ground, x0, z0, x1, z1)
        hx0, hz0, hx1, hz1 = cx - 20, cz - 20, cx + 20, cz + 20
        top = KERB + 30
        building(city, buildings, rng, hx0, hz0, hx1, hz1, 30, facade="glass")
        ground.box("helipad", (cx - 10, top, cz - 10), (cx + 10, top + 0.2, cz + 10))
        city.marker("Helipad_Roof", "Helipad", (cx, top + 0.2, cz), size=[20, 0, 20])
        city.marker("Parking_Helipad_Roof", "ParkingSpot", (cx, top + 0.2, cz), vehicle="helicopter")
        # Stairs up to a low annex roof beside the tower.
        building(city, buildings, rng, hx1 + 5, hz0, hx1 + 25, hz0 + 20, 6, facade="white")
        stairs(ground, hx1 + 12, hx1 + 16, hz0 - 16, KERB, 6.0 / 16, 16, run=1.0)


def build_grid(city, rng):
    """The street grid in nine districts: asphalt, blocks, crossings, buildings."""
    for dj in range(3):
        for di in range(3):
            bi = [range(0, 3), range(3, 7), range(7, 10)][di]
            bj = [range(0, 3), range(3, 7), range(7, 10)][dj]
            name = district_of(bi[0], bj[0])
            ground, buildings = city.district(name or "Downtown")
            gx0, gx1 = street(bi[0]) - (STREET_HALF if bi[0] == 0 else 0), street(bi[-1] + 1) + (STREET_HALF if bi[-1] == 9 else 0)
            gz0, gz1 = street(bj[0]) - (STREET_HALF if bj[0] == 0 else 0), street(bj[-1] + 1) + (STREET_HALF if bj[-1] == 9 else 0)
            ground.flat("asphalt", gx0, gz0, gx1, gz1, 0.0)
            for j in bj:
                for i in bi:
                    kind = SPECIAL_BLOCKS.get((i, j))
                    if kind:
                        special_block(city, ground, buildings, rng, i, j, kind)
                    else:
                        normal_block(city, ground, buildings, rng, i, j)
                        x0, z0, x1, z1 = block_bounds(i, j)
                        city.marker("PedestrianArea_%d_%d_S" % (i, j), "PedestrianArea",
                                    ((x0 + x1) / 2, KERB, z0 + PAVEMENT / 2), size=[x1 - x0, 2, PAVEMENT])
                        city.marker("PedestrianArea_%d_%d_N" % (i, j), "PedestrianArea",
                                    ((x0 + x1) / 2, KERB, z1 - PAVEMENT / 2), size=[x1 - x0, 2, PAVEMENT])
            # Zebra crossings on the approach to every junction of the district.
            for k in [k for k in range(STREETS) if gx0 <= street(k) < gx1]:
                for m in [m for m in range(STREETS) if gz0 <= street(m) < gz1]:
                    x, z = street(k), street(m)
                    for s in range(5):
                        o = -6 + 3 * s
                        if z + 9 <= gz1:
                            ground.flat("marking", x + o - 0.6, z + 8, x + o + 0.6, z + 11, 0.01)
                        if x + 9 <= gx1:
                            ground.flat("marking", x + 8, z + o - 0.6, x + 11, z + o + 0.6, 0.01)


def build_lanes(city):
    """Two lanes each way along every street segment; a junction at every crossing."""
    for k in range(STREETS):
        for m in range(STREETS):
            city.junction("Junction_X%d_Z%d" % (k, m), (street(k), 0.0, street(m)))
    for m in range(STREETS):          # streets along X, at z = street(m)
        for k in range(STREETS - 1):
            xa, xb = street(k) + STREET_HALF + 2, street(k + 1) - STREET_HALF - 2
            ja, jb = "Junction_X%d_Z%d" % (k, m), "Junction_X%d_Z%d" % (k + 1, m)
            for lane in range(2):
                # Traffic keeps right: heading +X, the right-hand side is -Z.
                off = LANE_WIDTH * (lane + 0.5)
                z = street(m)
                city.lane("Lane_Z%d_S%d_E%d" % (m, k, lane), [(xa, 0.0, z - off), ((xa + xb) / 2, 0.0, z - off),
                                                              (xb, 0.0, z - off)], STREET_SPEED, ja, jb)
                city.lane("Lane_Z%d_S%d_W%d" % (m, k, lane), [(xb, 0.0, z + off), ((xa + xb) / 2, 0.0, z + off),
                                                              (xa, 0.0, z + off)], STREET_SPEED, jb, ja)
    for k in range(STREETS):          # streets along Z, at x = street(k)
        for m in range(STREETS - 1):
            za, zb = street(m) + STREET_HALF + 2, street(m + 1) - STREET_HALF - 2
            ja, jb = "Junction_X%d_Z%d" % (k, m), "Junction_X%d_Z%d" % (k, m + 1)
            for lane in range(2):
                off = LANE_WIDTH * (lane + 0.5)
                x = street(k)
                city.lane("Lane_X%d_S%d_N%d" % (k, m, lane), [(x + off, 0.0, za), (x + off, 0.0, (za + zb) / 2),
                                                              (x + off, 0.0, zb)], STREET_SPEED, ja, jb)
                city.lane("Lane_X%d_S%d_S%d" % (k, m, lane), [(x - off, 0.0, zb), (x - off, 0.0, (za + zb) / 2),
                                                              (x - off, 0.0, za)], STREET_SPEED, jb, ja)


def build_motorway(city):
    """A raised road along the west edge, 8 m up on pillars, without railings: its edges are a fall."""
    ground, buildings = city.district("Motorway")
    x0, x1 = MOTORWAY_X - 10, MOTORWAY_X + 10
    za, zb = -450.0, 450.0
    ramp = 200.0
    top = MOTORWAY_HEIGHT
    # The ground strip it stands on, joined to the grid's west street.
    ground.flat("asphalt", x0 - 15, CITY_MIN - STREET_HALF, street(0) - STREET_HALF, street(10) + STREET_HALF, 0.0)
    ground.box("asphalt", (x0, top - 1.0, za), (x1, top, zb), bottom=True)
    ground.ramp_z("asphalt", x0, x1, za - ramp, za, 0.0, top)
    # The north ramp runs down toward +Z.
    ground.quad("asphalt", (x0, top, zb), (x0, 0.0, zb + ramp), (x1, 0.0, zb + ramp), (x1, top, zb))
    ground.quad("asphalt", (x0, top, zb), (x0, -0.01, zb), (x0, -0.01, zb + ramp), (x0, 0.0, zb + ramp))
    ground.quad("asphalt", (x1, -0.01, zb), (x1, top, zb), (x1, 0.0, zb + ramp), (x1, -0.01, zb + ramp))
    for z in range(int(za) + 30, int(zb), 60):
        buildings.box("concrete", (MOTORWAY_X - 1, 0.0, z - 1), (MOTORWAY_X + 1, top - 1.0, z + 1))
    js, jn = city.junction("Junction_Motorway_S", (MOTORWAY_X, 0.0, za - ramp - 5)), \
        city.junction("Junction_Motorway_N", (MOTORWAY_X, 0.0, zb + ramp + 5))
    def height(z):
        if z < za:
            return (z - (za - ramp)) / ramp * top
        if z > zb:
            return (zb + ramp - z) / ramp * top
        return top
    zs = [za - ramp, za - ramp / 2, za, -150.0, 150.0, zb, zb + ramp / 2, zb + ramp]
    for lane in range(2):
        off = LANE_WIDTH * (lane + 0.5)
        city.lane("Lane_Motorway_N%d" % lane, [(MOTORWAY_X + off, height(z), z) for z in zs], MOTORWAY_SPEED, js, jn)
        city.lane("Lane_Motorway_S%d" % lane, [(MOTORWAY_X - off, height(z), z) for z in reversed(zs)],
                  MOTORWAY_SPEED, jn, js)
    # Slip roads joining the motorway's ends to the grid's west street.
    for name, jm, z, jg, zg in (("S", js, za - ramp - 5, "Junction_X0_Z0", street(0)),
                                ("N", jn, zb + ramp + 5, "Junction_X0_Z10", street(10))):
        city.lane("Lane_Slip%s_In" % name, [(MOTORWAY_X + 2, 0.0, z), (street(0) - 20, 0.0, zg - 2)], STREET_SPEED,
                  jg, jm)
        city.lane("Lane_Slip%s_Out" % name, [(MOTORWAY_X - 2, 0.0, z), (street(0) - 20, 0.0, zg + 2)], STREET_SPEED,
                  jm, jg)
    city.marker("MotorwayEdge", "FallEdge", (x0, top, 0.0), size=[0, top, zb - za])


def build_harbour(city):
    """The quay south of the grid and the water below it, a trigger tagged "water"."""
    ground, buildings = city.district("Harbour")
    z0 = CITY_MIN - STREET_HALF
    ground.box("concrete", (-850.0, -4.0, QUAY_Z), (850.0, 0.0, z0), bottom=True)
    for n in range(8):
        x = -600 + 160 * n
        buildings.box("ochre" if n % 2 else "teal", (x, 0.0, QUAY_Z + 8), (x + 40, 12.0, z0 - 8), top="roof")
        city.building_count += 1
    # The harbour bed keeps what sinks inside the water zone; the surface is seen, never stood on.
    ground.flat("concrete", -850.0, QUAY_Z - 200, 850.0, QUAY_Z, WATER_BED)
    ground.quad("concrete", (-850.0, WATER_BED, QUAY_Z), (-850.0, -4.0, QUAY_Z), (850.0, -4.0, QUAY_Z),
                (850.0, WATER_BED, QUAY_Z))
    surface = MeshBuilder()
    surface.flat("water", -850.0, QUAY_Z - 200, 850.0, QUAY_Z, WATER_LEVEL)
    city.visuals.append(("Water_Surface", surface, WATER_LAYER))
    centre = (0.0, (WATER_LEVEL + WATER_BED - 0.5) / 2, QUAY_Z - 100)
    size = [1700.0, WATER_LEVEL - WATER_BED + 0.5, 200.0]
    city.triggers.append(("Water_Harbour", centre, size,
                          {"tag": "water", "layer": WATER_LAYER,
                           "components": {"BoxCollider": {"isTrigger": True, "size": size},
                                          "CityMarker": {"kind": "WaterZone", "size": size}}}))


def build_airfield(city):
    """North of the grid: runway, taxiway, apron, hangar, tower and a helipad."""
    ground, buildings = city.district("Airfield")
    zs = street(10) + STREET_HALF
    ground.flat("grass", -850.0, zs, 850.0, zs + 300, 0.0)
    rz, half_len, half_w = RUNWAY["z"], RUNWAY["length"] / 2, RUNWAY["width"] / 2
    ground.flat("runway", -half_len, rz - half_w, half_len, rz + half_w, 0.02)
    for x in range(int(-half_len) + 30, int(half_len) - 30, 60):
        ground.flat("marking", x, rz - 0.4, x + 30, rz + 0.4, 0.03)
    tz = rz - 45
    ground.flat("concrete", -half_len, tz - 7.5, half_len, tz + 7.5, 0.02)
    for x in (-half_len + 10, half_len - 10):
        ground.flat("concrete", x - 7.5, tz + 7.5, x + 7.5, rz - half_w, 0.02)
    ground.flat("concrete", -620.0, zs + 10, -470.0, tz + 7.5, 0.02)
    ground.flat("concrete", -470.0, tz - 7.5, -half_len, tz + 7.5, 0.02)
    # A road from the grid's north street to the apron.
    ground.flat("asphalt", -605.0, zs - 0.5, -595.0, zs + 10.5, 0.01)
    buildings.box("white", (-700.0, 0.0, zs + 15), (-640.0, 14.0, zs + 55), top="roof")
    buildings.box("glass", (-460.0, 0.0, zs + 12), (-450.0, 25.0, zs + 22), top="roof")
    city.building_count += 2
    ground.box("helipad", (-560.0, 0.0, zs + 20), (-540.0, 0.2, zs + 40))
    city.marker("Helipad_Airfield", "Helipad", (-550.0, 0.2, zs + 30), size=[20, 0, 20])
    city.marker("Parking_Helipad_Airfield", "ParkingSpot", (-550.0, 0.2, zs + 30), vehicle="helicopter")
    city.marker("Parking_Apron_Trainer0", "ParkingSpot", (-520.0, 0.02, tz - 20), yaw=90.0, vehicle="trainer")
    city.marker("Parking_Apron_Trainer1", "ParkingSpot", (-580.0, 0.02, tz - 20), yaw=90.0, vehicle="trainer")
    # The runway's frame: forward along +X, the take-off direction.
    city.marker("Runway", "Runway", (0.0, 0.02, rz), yaw=90.0, size=[RUNWAY["width"], 0, RUNWAY["length"]])
    city.marker("Taxiway", "Taxiway", (0.0, 0.02, tz), yaw=90.0, size=[15, 0, RUNWAY["length"]])
    city.marker("Apron", "Apron", (-545.0, 0.02, (zs + 10 + tz + 7.5) / 2), size=[150, 0, tz + 7.5 - zs - 10])


def pavement(i, j, side, along=0.5):
    """A point on a block's pavement, 2.5 m in from the kerb; side is "S", "N", "W" or "E"."""
    x0, z0, x1, z1 = block_bounds(i, j)
    if side == "S":
        return (x0 + (x1 - x0) * along, KERB, z0 + 2.5)
    if side == "N":
        return (x0 + (x1 - x0) * along, KERB, z1 - 2.5)
    if side == "W":
        return (x0 + 2.5, KERB, z0 + (z1 - z0) * along)
    return (x1 - 2.5, KERB, z0 + (z1 - z0) * along)


def yaw_to(a, b):
    """Heading from a to b in degrees about +Y (0 = +Z, 90 = +X)."""
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


def on_street(k, m, dx=0.0, dz=0.0):
    return (street(k) + dx, 0.0, street(m) + dz)


def mission(city, m, spawn, root, start=None, end=None):
    city.marker("MissionRoot%d" % m, "MissionRoot", root, mission=m)
    city.marker("SpawnPoint%d" % m, "SpawnPoint", spawn, yaw=yaw_to(spawn, root), mission=m)
    city.marker("MissionStart%d" % m, "MissionStart", start or root, mission=m)
    city.marker("MissionEnd%d" % m, "MissionEnd", end or root, mission=m)


def checkpoints(city, m, points):
    for n, p in enumerate(points):
        city.marker("Checkpoint%d_%d" % (m, n), "Checkpoint", p, mission=m, index=n,
                    chain="Checkpoints%d" % m,
                    next=("Checkpoint%d_%d" % (m, n + 1)) if n + 1 < len(points) else "")


def build_missions(city):
    # Each mission ends where its last piece is: the hospital, the last checkpoint, the drop, the yard or the
    # last base. An end on its start would complete a passenger run the moment it began.
    # 0: the injured man, in the car from the centre to the hospital on the north side.
    mission(city, 0, pavement(4, 3, "N", 0.3), pavement(4, 3, "N", 0.5), end=pavement(4, 8, "S", 0.5))
    city.marker("MissionVehicle0", "MissionVehicle", on_street(4, 4, 60, -1.75), yaw=90.0, mission=0, vehicle="car")
    checkpoints(city, 0, [on_street(5, 4, 0, -5), on_street(6, 4, -1.75, 75), on_street(6, 5, -1.75, 75),
                          on_street(6, 6, -75, -1.75), on_street(4, 6, 1.75, 0), on_street(3, 5, 0, -75),
                          on_street(3, 4, 75, -1.75)])
    # 1: checkpoint run on foot along the pavements of the west side.
    walk = [pavement(1, 4, "N", 0.8), pavement(1, 5, "S", 0.2), pavement(1, 5, "N", 0.5),
            pavement(0, 6, "E", 0.5), pavement(1, 6, "W", 0.5), pavement(1, 7, "S", 0.6)]
    mission(city, 1, pavement(1, 4, "E", 0.3), pavement(1, 4, "E", 0.5), end=walk[-1])
    checkpoints(city, 1, walk)
    # 2: the bike run through the park.
    px0, pz0, px1, pz1 = block_bounds(4, 4)
    cx, cz = (px0 + px1) / 2, (pz0 + pz1) / 2
    ride = [(cx, KERB + 0.02, pz0 + 30), (cx, KERB + 0.02, cz), (cx + 60, KERB + 0.02, cz),
            (street(5), 0.0, cz), (street(5) + 70, KERB + 0.02, cz)]
    mission(city, 2, pavement(4, 3, "N", 0.85), pavement(4, 4, "S", 0.55), end=ride[-1])
    city.marker("MissionVehicle2", "MissionVehicle", pavement(4, 4, "S", 0.45), yaw=0.0, mission=2, vehicle="bike")
    checkpoints(city, 2, ride)
    # 3: passengers from the south-west to the club in the north-east.
    club = pavement(7, 8, "S", 0.5)
    mission(city, 3, pavement(1, 1, "N", 0.3), pavement(1, 1, "N", 0.5), end=club)
    city.marker("MissionVehicle3", "MissionVehicle", on_street(1, 2, 50, -1.75), yaw=90.0, mission=3, vehicle="car")
    city.marker("PickupPoint3", "PickupPoint", pavement(2, 1, "N", 0.5), mission=3)
    city.marker("DropPoint3", "DropPoint", club, mission=3)
    # 4: a bike takes its load in the garage and drops it on the quay.
    quay = (-200.0, 0.0, QUAY_Z + 4)
    mission(city, 4, pavement(6, 2, "W", 0.3), pavement(6, 2, "S", 0.2), end=quay)
    city.marker("MissionVehicle4", "MissionVehicle", pavement(6, 2, "S", 0.5), yaw=0.0, mission=4, vehicle="bike")
    city.marker("PickupPoint4", "PickupPoint", (block_bounds(6, 2)[0] + 68, KERB, block_bounds(6, 2)[1] + 25),
                mission=4)
    city.marker("DropPoint4", "DropPoint", quay, mission=4)
    # 5: a box by bike, fetched from one of four streets near the police station and taken to one of three
    # far places, the airfield's apron among them. Each place is in the kerbside lane, where a rider stops.
    apron = (-545.0, 0.02, street(10) + 60)
    mission(city, 5, pavement(2, 3, "S", 0.3), pavement(2, 3, "S", 0.5), end=apron)
    city.marker("MissionVehicle5", "MissionVehicle", on_street(2, 3, 40, -1.75), yaw=90.0, mission=5, vehicle="bike")
    for n, p in enumerate((on_street(3, 4, 5.25, 40), on_street(1, 3, 60, -5.25), on_street(2, 5, 40, -5.25),
                           on_street(4, 3, 5.25, 60))):
        city.marker("PickupPoint5_%d" % n, "PickupPoint", p, mission=5, index=n)
    for n, p in enumerate((apron, on_street(6, 6, 5.25, 60), on_street(1, 8, 60, -5.25))):
        city.marker("DropPoint5_%d" % n, "DropPoint", p, mission=5, index=n)
    # 6: an agent by car from a street east of the gang yard to the crossing of the centre's avenues. The agent
    # waits at the kerb, in reach of a car in the kerbside lane.
    avenue = on_street(5, 5, 5.25, 30)
    mission(city, 6, pavement(7, 1, "E", 0.3), pavement(7, 1, "E", 0.5), end=avenue)
    city.marker("MissionVehicle6", "MissionVehicle", on_street(8, 1, 5.25, 70), yaw=0.0, mission=6, vehicle="car")
    city.marker("PickupPoint6", "PickupPoint", on_street(9, 2, 4.5, 20), mission=6)
    city.marker("DropPoint6", "DropPoint", avenue, mission=6)
    gx0, gz0, gx1, gz1 = block_bounds(8, 1)
    for n, (ex, ez) in enumerate(((0, 0), (10, -10), (-10, 12), (20, 5), (5, 25))):
        city.marker("EnemySpawn6_%d" % n, "EnemySpawn", ((gx0 + gx1) / 2 + ex, KERB, (gz0 + gz1) / 2 + ez), mission=6,
                    index=n)
    # The gang's spawner keeps a few of them about the yard, dropping each within its size.
    city.marker("EnemySpawner_GangYard", "EnemySpawner", ((gx0 + gx1) / 2 - 15, KERB, (gz0 + gz1) / 2),
                size=[16, 0, 16])
    # 7: the enemy base compound, with the five gangsters who hold its yard, the yard the end.
    bx0, bz0, bx1, bz1 = block_bounds(8, 7)
    bcx, bcz = (bx0 + bx1) / 2, (bz0 + bz1) / 2
    mission(city, 7, pavement(9, 7, "W", 0.3), pavement(9, 7, "W", 0.5), end=(bcx, KERB, bcz))
    for n, (ex, ez) in enumerate(((25, -20), (25, 20), (-5, -15), (-5, 18), (35, 0))):
        city.marker("EnemySpawn7_%d" % n, "EnemySpawn", (bcx + ex, KERB, bcz + ez), yaw=-90.0, mission=7, index=n)
    # 8's three bases, taken in turn: bunkers on the roofs of the compound's three low buildings.
    for n, (ex, ez) in enumerate(((-30, -25), (-30, 25), (10, 0))):
        city.marker("EnemyBase8_%d" % n, "EnemyBase", (bcx + ex, KERB + 4, bcz + ez), mission=8, index=n)
    # 8: started on the quay, ended at the last base.
    mission(city, 8, pavement(6, 0, "S", 0.3), pavement(6, 0, "S", 0.5), end=(bcx + 10, KERB + 4, bcz))
    # The bases are a kilometre from the quay: a car waits in the kerbside lane beside the start.
    city.marker("MissionVehicle8", "MissionVehicle", on_street(6, 0, 50, -5.25), yaw=90.0, mission=8, vehicle="car")
    for n in range(8):
        city.marker("EnemySpawn8_%d" % n, "EnemySpawn", (100.0 + 40 * n, 0.0, QUAY_Z + 4 if n % 2 else CITY_MIN - 3),
                    mission=8, index=n)


def build_misc_markers(city):
    # Police cars come from the station and from a few crossings across town.
    for n, (k, m) in enumerate(((1, 1), (5, 1), (9, 2), (2, 5), (7, 5), (4, 8), (8, 9), (0, 9))):
        city.marker("PoliceSpawn_%d" % n, "PoliceSpawn", on_street(k, m, 20, -1.75), yaw=90.0)
    # Kerbside parking for traffic and the player.
    n = 0
    for j in range(0, 10, 2):
        for i in range(1, 10, 3):
            x0, z0, x1, z1 = block_bounds(i, j)
            city.marker("Parking_Street_Car%d" % n, "ParkingSpot", ((x0 + x1) / 2, 0.0, z0 - 1.5), yaw=90.0,
                        vehicle="car")
            city.marker("Parking_Street_Bike%d" % n, "ParkingSpot", ((x0 + x1) / 2 + 8, 0.0, z0 - 1.5), yaw=90.0,
                        vehicle="bike")
            n += 1
    city.marker("LowerBound", "LowerBound", (0.0, LOWER_BOUND, 0.0))
    size = [4000.0, 10.0, 4000.0]
    city.triggers.append(("FallZone", (0.0, LOWER_BOUND - 5.0, 0.0), size,
                          {"layer": MARKER_LAYER, "components": {"BoxCollider": {"isTrigger": True, "size": size}}}))


def build_city():
    city = City()
    city.navigation = dict(NAVIGATION)
    rng = Rng(20261225)
    build_grid(city, rng)
    build_lanes(city)
    build_motorway(city)
    build_harbour(city)
    build_airfield(city)
    build_missions(city)
    build_misc_markers(city)
    city.finish_junctions()
    return city


def build_fixture():
    """A small city with exactly three faults: mission 4 has no spawn point, lane Lane_Broken ends without a
    junction, and mission 5's spawn point stands inside a building."""
    city = City()
    ground, buildings = city.district("Fixture")
    ground.flat("asphalt", -200.0, -200.0, 200.0, 200.0, 0.0)
    pavement_slab(ground, 10.0, 10.0, 100.0, 100.0)
    buildings.box("brick", (40.0, KERB, 40.0), (70.0, KERB + 20, 70.0), top="roof")
    city.building_count = 1
    for m in range(9):
        spawn = (15.0 + 8 * m, KERB, 15.0)
        if m == 5:
            spawn = (55.0, KERB, 55.0)
        root = (15.0 + 8 * m, KERB, 25.0)
        city.marker("MissionRoot%d" % m, "MissionRoot", root, mission=m)
        if m != 4:
            city.marker("SpawnPoint%d" % m, "SpawnPoint", spawn, mission=m)
        city.marker("MissionStart%d" % m, "MissionStart", root, mission=m)
        city.marker("MissionEnd%d" % m, "MissionEnd", root, mission=m)
    checkpoints(city, 1, [(20.0, KERB, 90.0), (90.0, KERB, 90.0)])
    checkpoints(city, 2, [(20.0, 0.0, 120.0), (90.0, 0.0, 120.0), (150.0, 0.0, 120.0)])
    for m, vehicle in ((0, "car"), (2, "bike")):
        city.marker("MissionVehicle%d" % m, "MissionVehicle", (20.0 + 30 * m, 0.0, 5.0), mission=m, vehicle=vehicle)
    ja = city.junction("Junction_A", (0.0, 0.0, -5.0))
    jb = city.junction("Junction_B", (150.0, 0.0, -5.0))
    city.lane("Lane_Good", [(0.0, 0.0, -3.0), (150.0, 0.0, -3.0)], STREET_SPEED, ja, jb)
    city.lane("Lane_Back", [(150.0, 0.0, -7.0), (0.0, 0.0, -7.0)], STREET_SPEED, jb, ja)
    city.lane("Lane_Broken", [(0.0, 0.0, -50.0), (150.0, 0.0, -50.0)], STREET_SPEED, ja, None)
    city.marker("LowerBound", "LowerBound", (0.0, LOWER_BOUND, 0.0))
    city.marker("Runway", "Runway", (0.0, 0.0, 150.0), yaw=90.0, size=[30, 0, 900])
    city.finish_junctions()
    return city


def yaw_quaternion_gltf(yaw):
    """A turn about +Y in the game frame, as a glTF rotation (the mirror negates y and z)."""
    h = math.radians(yaw) / 2
    return [0.0, -math.sin(h), 0.0, math.cos(h)]


def to_gltf(city, scene_name):
    """glTF JSON and its binary buffer; geometry mirrored in X with winding reversed, as the importer
    expects."""
    blob = bytearray()
    buffer_views, accessors, meshes, nodes = [], [], [], []

    def view(data, target):
        while len(blob) % 4:
            blob.append(0)
        buffer_views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(buffer_views) - 1

    def add_mesh(name, builder, material):
        """One mesh of one material (the engine gives a mesh one material)."""
        pos, nrm, idx = builder.parts[material]
        mirrored = [(-p[0], p[1], p[2]) for p in pos]
        data = b"".join(struct.pack("<3f", *p) for p in mirrored)
        lo = [min(p[i] for p in mirrored) for i in range(3)]
        hi = [max(p[i] for p in mirrored) for i in range(3)]
        accessors.append({"bufferView": view(data, 34962), "componentType": 5126, "count": len(pos),
                          "type": "VEC3", "min": [r3(v) for v in lo], "max": [r3(v) for v in hi]})
        p_acc = len(accessors) - 1
        data = b"".join(struct.pack("<3f", -n[0], n[1], n[2]) for n in nrm)
        accessors.append({"bufferView": view(data, 34962), "componentType": 5126, "count": len(nrm),
                          "type": "VEC3"})
        n_acc = len(accessors) - 1
        flipped = []
        for t in range(0, len(idx), 3):
            flipped += [idx[t], idx[t + 2], idx[t + 1]]
        data = b"".join(struct.pack("<I", i) for i in flipped)
        accessors.append({"bufferView": view(data, 34963), "componentType": 5125, "count": len(flipped),
                          "type": "SCALAR"})
        meshes.append({"name": name, "primitives": [{"attributes": {"POSITION": p_acc, "NORMAL": n_acc},
                                                     "indices": len(accessors) - 1,
                                                     "material": MATERIAL_INDEX[material], "mode": 4}]})
        return len(meshes) - 1

    def materials_of(builder):
        return sorted(builder.parts, key=lambda m: MATERIAL_INDEX[m])

    def node(name, extras, pos=None, yaw=0.0, mesh=None, children=None):
        out = {"name": name}
        if pos is not None and any(v != 0 for v in pos):
            out["translation"] = [r3(-pos[0]), r3(pos[1]), r3(pos[2])]
        if yaw:
            out["rotation"] = [r3(v) for v in yaw_quaternion_gltf(yaw)]
        if mesh is not None:
            out["mesh"] = mesh
        if extras:
            out["extras"] = extras
        nodes.append(out)
        index = len(nodes) - 1
        if children:
            out["children"] = children
        return index

    district_nodes = []
    for name, ground, buildings in city.districts:
        parts = []
        for suffix, builder, layer in (("Ground", ground, GROUND_LAYER), ("Buildings", buildings, BUILDING_LAYER)):
            for material in materials_of(builder):
                full = "District_%s_%s_%s" % (name, suffix, material)
                parts.append(node(full, {"layer": layer, "components": {"MeshCollider": {}}},
                                  mesh=add_mesh(full, builder, material)))
        district_nodes.append(node("District_" + name, None, children=parts))
    for name, builder, layer in city.visuals:
        for material in materials_of(builder):
            district_nodes.append(node(name, {"layer": layer}, mesh=add_mesh(name, builder, material)))
    geometry = node("Geometry", None, children=district_nodes)
    zones = [node(name, extras, pos=centre) for name, centre, size, extras in city.triggers]
    hazards = node("Zones", None, children=zones)
    groups = {}
    for name, pos, yaw, values in city.markers:
        settings = {k: (r3(v) if isinstance(v, float) else v) for k, v in values.items()}
        if "size" in settings:
            settings["size"] = [r3(float(v)) for v in settings["size"]]
        groups.setdefault(values["kind"], []).append(
            node(name, {"layer": MARKER_LAYER, "components": {"CityMarker": settings}}, pos=pos, yaw=yaw))
    marker_root = node("Markers", None, children=[node("Markers_" + kind, None, children=children)
                                                  for kind, children in sorted(groups.items())])
    root = node(scene_name, {"components": {"NavMeshSettings": city.navigation}} if city.navigation else None,
                children=[geometry, hazards, marker_root])
    gltf = {
        "asset": {"version": "2.0", "generator": "content/tools/make_city.py"},
        "extras": {"buildings": city.building_count},
        "scene": 0,
        "scenes": [{"name": scene_name, "nodes": [root]}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": [{"name": name, "pbrMetallicRoughness": {"baseColorFactor": colour, "metallicFactor": 0.0,
                                                              "roughnessFactor": 0.9},
                       **({"alphaMode": "BLEND"} if colour[3] < 1 else {})} for name, colour in MATERIALS],
        "accessors": accessors,
        "bufferViews": buffer_views,
        "buffers": [{"byteLength": len(blob), "uri": scene_name + ".bin"}],
    }
    return gltf, bytes(blob)


def write(city, folder, name):
    os.makedirs(folder, exist_ok=True)
    gltf, blob = to_gltf(city, name)
    path = os.path.join(folder, name + ".gltf")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(gltf, f, indent=None, separators=(",", ":"))
        f.write("\n")
    with open(os.path.join(folder, name + ".bin"), "wb") as f:
        f.write(blob)
    print("wrote", os.path.normpath(path))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    if len(argv) >= 1 and argv[0] == "--fixture":
        if len(argv) != 2:
            print("usage: make_city.py --fixture OUT_DIR", file=sys.stderr)
            return 2
        write(build_fixture(), argv[1], "broken_city")
        return 0
    usage = "usage: make_city.py [OUT_DIR] | --fixture OUT_DIR"
    if argv and argv[0] in ("-h", "--help"):
        print(usage)
        print("writes city.gltf and city.bin into OUT_DIR (default content/city/)")
        return 0
    # An option is never a folder name: a mistyped one must not write a city into "--something/".
    if len(argv) > 1 or (argv and argv[0].startswith("-")):
        print(usage, file=sys.stderr)
        return 2
    folder = argv[0] if argv else os.path.join(here, "..", "city")
    write(build_city(), folder, "city")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
