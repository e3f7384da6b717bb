"""What the model scripts share: the unit cube every box part is drawn with, its glTF buffer, and the
write-or-check loop over a script's models (standard library only)."""

import base64
import os
import struct
import sys


def unit_cube():
    """24 vertices (4 per face, own normals), 36 indices, counter-clockwise seen from outside (glTF)."""
    positions, normals, indices = [], [], []
    for axis in range(3):
        for sign in (1.0, -1.0):
            n = [0.0, 0.0, 0.0]
            n[axis] = sign
            u = [0.0, 0.0, 0.0]
            v = [0.0, 0.0, 0.0]
            u[(axis + 1) % 3] = 1.0
            v[(axis + 2) % 3] = 1.0
            if sign < 0:
                u, v = v, u  # keep u x v = n
            base = len(positions)
            for cu, cv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                positions.append([0.5 * n[i] + 0.5 * (cu * u[i] + cv * v[i]) for i in range(3)])
                normals.append(n)
            indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, indices


def cube_buffer():
    """The glTF accessors, buffer views and embedded base64 buffer of the unit cube (accessors 0 to 2:
    positions, normals, indices)."""
    positions, normals, indices = unit_cube()
    blob = b"".join(struct.pack("<3f", *p) for p in positions)
    blob += b"".join(struct.pack("<3f", *n) for n in normals)
    blob += b"".join(struct.pack("<H", i) for i in indices)
    return {
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 24, "type": "VEC3",
             "min": [-0.5, -0.5, -0.5], "max": [0.5, 0.5, 0.5]},
            {"bufferView": 1, "componentType": 5126, "count": 24, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5123, "count": 36, "type": "SCALAR"},
        ],
        "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": 288, "target": 34962},
            {"buffer": 0, "byteOffset": 288, "byteLength": 288, "target": 34962},
            {"buffer": 0, "byteOffset": 576, "byteLength": 72, "target": 34963},
        ],
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(blob).decode()}],
    }


def write_models(models, folder, script, check):
    """Writes each (name, text) into folder as NAME.gltf, or with check compares the committed files
    and names the ones that differ. Returns the exit status."""
    stale = []
    for name, text in models:
        path = os.path.normpath(os.path.join(folder, name + ".gltf"))
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                stale.append(path)
            continue
        os.makedirs(folder, exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote", path)
    if stale:
        for path in stale:
            print("differs from the script:", path, file=sys.stderr)
        print("run python3 " + script + " and commit the result", file=sys.stderr)
        return 1
    if check:
        print("the committed models match the script")
    return 0
