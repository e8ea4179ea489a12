#!/usr/bin/env python3
"""Writes the world's themes under assets/: the shared special materials of the track, the
ambiances (sky gradient and panorama, fog, special colours and textures, decorations, meshes,
hidden elements, a fire variant), their decoration templates and textures, and the appliers that
the obstacle and effect templates and the game scene need.

tools/content/gen_sections.py runs this first (its sections carry the appliers named here), so

    python3 tools/content/gen_sections.py

writes everything. Needs the run's content (tools/content/gen_run_content.py) for the obstacles
and effects it patches.
"""

import math
import random
import struct
import zlib

from gen_run_content import ASSETS, asset, node, part, r, read, ref, template, write

# ---- the special materials ---------------------------------------------------------------------

# id: (shader properties of the reference material, flippable). Every one is Standard: main colour,
# main texture, the added colour and emission follow the ambiance.
SPECIALS = {
    "road": ({"_Color": "#5B6270", "_MainTex": {"texture": asset("textures/ambiance/asphalt"), "scale": [4, 8]},
              "_RimColor": [1, 1, 1, 0]}, True),
    "lane": ({"_Color": "#F4F4F0", "_RimColor": [1, 1, 1, 0]}, False),
    "curb": ({"_Color": "#FF6A3D", "_RimColor": [1, 1, 1, 0]}, False),
    "ground": ({"_Color": "#7BC950", "_MainTex": {"texture": asset("textures/ambiance/meadow"), "scale": [3, 6]},
                "_RimColor": [1, 1, 1, 0]}, False),
    # the far landmark on each side (its mesh follows the ambiance too)
    "landmark": ({"_Color": "#4E9A3A", "_RimColor": [1, 1, 1, 0]}, False),
    # obstacle accents: the walls' bricks and caps, the crates' wood
    "wall": ({"_Color": "#C8553D"}, False),
    "wall_cap": ({"_Color": "#EFE6D2"}, False),
    "crate": ({"_Color": "#E0A458"}, False),
    # the gravel shoulders beside the curbs; the dust that vehicles and landings kick up takes
    # the same colour
    "dust": ({"_Color": "#C9B48A", "_RimColor": [1, 1, 1, 0]}, False),
}


def special_material(sid):
    return "materials/ambiance/" + sid


def special_part(name, primitive, sid, pos, scale, rot=(0, 0, 0)):
    """A part drawn with a shared special material: its renderer takes the controller's copy."""
    p = part(name, primitive, "road", pos, scale, rot)
    p["components"][1]["materials"] = [asset(special_material(sid))]
    p["components"].append({"type": "AmbianceSpecialColor", "id": sid})
    return p


# ---- textures ----------------------------------------------------------------------------------


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b) in 0..255, y counted from the top row."""
    rows = b""
    for y in range(height):
        rows += b"\x00" + bytes(c for x in range(width) for c in pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path = ASSETS / ("textures/ambiance/" + name + ".png")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def grey(v):
    v = max(0, min(255, int(v)))
    return (v, v, v)


def noise_texture(name, size, base, amount, seed, streaks=0.0):
    """A light texture to multiply a colour with: base brightness with speckles (and streaks along y)."""
    rnd = random.Random(seed)
    cells = [[rnd.uniform(-1, 1) for _ in range(size)] for _ in range(size)]
    write_png(name, size, size, lambda x, y: grey(
        base + amount * cells[y][x] + streaks * math.sin(x * 2 * math.pi / size * 3)))


def panorama(name, horizon_fn, width=256, height=128):
    """An equirectangular panorama multiplied with the sky gradient: white sky, and what
    horizon_fn(u, v) gives (an (r, g, b) or None) near the horizon (v = 0.5); rows above 0.75 stay
    white so the zenith shows the gradient's top colour as it is."""
    def pixel(x, y):
        u = (x + 0.5) / width
        v = 1.0 - (y + 0.5) / height
        c = horizon_fn(u, v) if v < 0.75 else None
        return c if c is not None else (255, 255, 255)
    write_png(name, width, height, pixel)


def ridge(u, seed, octaves):
    """A periodic height profile in [0, 1] along u."""
    h = 0.0
    for i, (freq, amp) in enumerate(octaves):
        h += amp * (0.5 + 0.5 * math.sin(2 * math.pi * (u * freq + seed * (i + 1) * 0.37)))
    return h / sum(a for _, a in octaves)


def clouds(u, v):
    # Soft white-grey cloud bands a little above the horizon; far hills below.
    hill = 0.5 + 0.02 * ridge(u, 1, [(5, 1), (11, 0.5)])
    if v < hill:
        return (215, 235, 215)
    band = math.exp(-((v - 0.56) / 0.015) ** 2) * (0.5 + 0.5 * math.sin(2 * math.pi * u * 7) ** 2)
    return grey(255 - 25 * band) if band > 0.05 else None


def mesas(u, v):
    top = 0.5 + 0.008 + 0.03 * (ridge(u, 2, [(3, 1), (9, 0.3)]) > 0.55) + 0.008 * ridge(u, 5, [(23, 1)])
    if v < top:
        return (250, 205, 180) if v > top - 0.006 else (238, 190, 168)
    return None


def mountains(u, v):
    peak = 0.5 + 0.06 * ridge(u, 3, [(4, 1), (9, 0.6), (19, 0.25)])
    if v < peak:
        return (255, 255, 255) if v > peak - 0.012 else (215, 225, 240)
    return None


def skyline(u, v):
    block = int(u * 96)
    h = 0.5 + 0.01 + 0.04 * random.Random(block * 7919).random()
    if v < h:
        lit = random.Random(block * 31 + int(v * 600)).random() < 0.2
        return (255, 235, 170) if lit and int(u * 960) % 3 else (200, 170, 200)
    return None


def write_textures():
    noise_texture("asphalt", 64, 232, 16, 1)
    noise_texture("meadow", 64, 236, 18, 2)
    noise_texture("sand", 64, 238, 10, 3, streaks=8)
    noise_texture("snow", 64, 246, 8, 4)
    # Pavement slabs: darker joints every 16 texels.
    write_png("pavement", 64, 64, lambda x, y: grey(190 if x % 16 == 0 or y % 16 == 0 else 238))
    noise_texture("packed_snow", 64, 244, 10, 6, streaks=4)
    # Lit windows for the city's buildings, as an emission map.
    rnd = random.Random(9)
    windows = [[rnd.random() < 0.35 for _ in range(8)] for _ in range(8)]
    write_png("windows", 64, 64, lambda x, y: (255, 210, 120) if (x % 8 in (2, 3, 4, 5) and y % 8 in (2, 3, 4, 5)
                                                                   and windows[y // 8][x // 8]) else (0, 0, 0))
    panorama("pano_meadow", clouds)
    panorama("pano_canyon", mesas)
    panorama("pano_peaks", mountains)
    panorama("pano_skyline", skyline)


# ---- decorations -------------------------------------------------------------------------------

DECOR_MATERIALS = {
    "trunk": ("Standard", {"_Color": "#8A5A2B"}),
    "leaves": ("Standard", {"_Color": "#3FAE49", "_RimColor": "#DFFFD040"}),
    "leaves_light": ("Standard", {"_Color": "#7BD650"}),
    "cactus": ("Standard", {"_Color": "#3E9B4F", "_RimColor": "#E8FFD040"}),
    "rock_red": ("Standard", {"_Color": "#C4643C"}),
    "pine": ("Standard", {"_Color": "#1F6B4A", "_RimColor": "#FFFFFF50"}),
    "snow_cap": ("Standard", {"_Color": "#FFFFFF"}),
    "pole": ("Standard", {"_Color": "#3A3F4F"}),
    "bulb": ("Standard", {"_Color": "#FFE9A8", "_EmissionColor": "#FFC85A"}, ["_EMISSION"]),
    "building_a": ("Standard", {"_Color": "#6C5B9E", "_EmissionColor": "#FFFFFF",
                                "_EmissionMap": {"texture": asset("textures/ambiance/windows"), "scale": [2, 4]}},
                   ["_EMISSION"]),
    "building_b": ("Standard", {"_Color": "#3F6E9E", "_EmissionColor": "#FFFFFF",
                                "_EmissionMap": {"texture": asset("textures/ambiance/windows"), "scale": [3, 5]}},
                   ["_EMISSION"]),
    "flower_a": ("Unlit", {"_Color": "#FF5FA2"}),
    "flower_b": ("Unlit", {"_Color": "#FFE14D"}),
}


def dpart(name, primitive, material, pos, scale, rot=(0, 0, 0)):
    p = part(name, primitive, "road", pos, scale, rot)
    p["components"][1]["materials"] = [asset("materials/ambiance/decor/" + material)]
    return p


def decoration(name, parts):
    write("ambiance/decor/" + name, template(name, [{"type": "PooledObject"}], parts))
    return name


def write_decorations():
    for name, entry in DECOR_MATERIALS.items():
        data = {"type": "Material", "shader": entry[0], "properties": entry[1]}
        if len(entry) > 2:
            data["keywords"] = entry[2]
        write("materials/ambiance/decor/" + name, data)

    # Round leafy trees of the countryside.
    decoration("Tree", [
        dpart("Trunk", "Cylinder", "trunk", (0, 1.2, 0), (0.5, 2.4, 0.5)),
        dpart("Crown", "Sphere", "leaves", (0, 3.4, 0), (3.2, 2.8, 3.2)),
        dpart("CrownTop", "Sphere", "leaves_light", (0.4, 4.4, -0.3), (1.8, 1.6, 1.8)),
    ])
    # Hay bales and a bush for the far row.
    decoration("Bush", [
        dpart("Bush", "Sphere", "leaves", (0, 0.9, 0), (3.4, 1.8, 2.6)),
        dpart("BushTop", "Sphere", "leaves_light", (0.6, 1.5, 0), (1.8, 1.2, 1.6)),
    ])
    # Saguaro cacti of the canyon, arms up.
    decoration("Cactus", [
        dpart("Stem", "Capsule", "cactus", (0, 2.2, 0), (0.9, 2.2, 0.9)),
        dpart("ArmL", "Capsule", "cactus", (-0.9, 2.4, 0), (0.55, 0.8, 0.55)),
        dpart("ArmLUp", "Capsule", "cactus", (-1.2, 3.2, 0), (0.5, 0.7, 0.5)),
        dpart("ArmR", "Capsule", "cactus", (0.85, 1.9, 0), (0.5, 0.6, 0.5)),
        dpart("ArmRUp", "Capsule", "cactus", (1.1, 2.6, 0), (0.45, 0.6, 0.45)),
    ])
    decoration("Boulder", [
        dpart("Rock", "RoundedBox", "rock_red", (0, 1.0, 0), (3.0, 2.0, 2.4), (0, 25, 0)),
        dpart("RockTop", "RoundedBox", "rock_red", (0.5, 2.2, 0.2), (1.6, 1.0, 1.4), (0, -10, 8)),
    ])
    # Snowy pines: stacked cones with white tips.
    decoration("Pine", [
        dpart("Trunk", "Cylinder", "trunk", (0, 0.6, 0), (0.45, 1.2, 0.45)),
        dpart("Low", "Cone", "pine", (0, 2.2, 0), (3.2, 2.6, 3.2)),
        dpart("Mid", "Cone", "pine", (0, 3.6, 0), (2.4, 2.2, 2.4)),
        dpart("Top", "Cone", "snow_cap", (0, 4.9, 0), (1.4, 1.6, 1.4)),
    ])
    decoration("SnowMound", [
        dpart("Mound", "Sphere", "snow_cap", (0, 0.4, 0), (4.0, 1.4, 3.0)),
        dpart("Pine", "Cone", "pine", (1.0, 1.6, 0), (1.6, 2.4, 1.6)),
    ])
    # Street lamps of the city, bulbs glowing.
    decoration("LampPost", [
        dpart("Base", "Cylinder", "pole", (0, 0.2, 0), (0.5, 0.4, 0.5)),
        dpart("Pole", "Cylinder", "pole", (0, 2.6, 0), (0.22, 5.2, 0.22)),
        dpart("Arm", "Box", "pole", (0, 5.1, 0), (1.6, 0.16, 0.16)),
        dpart("Bulb", "Sphere", "bulb", (0.7, 4.9, 0), (0.6, 0.45, 0.6)),
    ])
    decoration("Building", [
        dpart("Block", "Box", "building_a", (0, 6, 0), (7, 12, 7)),
        dpart("Roof", "Box", "pole", (0, 12.2, 0), (7.4, 0.4, 7.4)),
    ])
    # The burning city's far row: towers.
    decoration("Tower", [
        dpart("Block", "Box", "building_b", (0, 9, 0), (6, 18, 6)),
        dpart("Roof", "Box", "pole", (0, 18.2, 0), (6.4, 0.4, 6.4)),
        dpart("Antenna", "Cylinder", "pole", (0, 20, 0), (0.2, 3.6, 0.2)),
    ])


# The far landmarks' meshes: a grassy hill by default, mesas, peaks, low city blocks.
def model(name, parts):
    write("models/ambiance/" + name, {"type": "Model", "parts": [
        {"primitive": p, "position": r(list(pos)), "rotation": r(list(rot)), "scale": r(list(scale)),
         "color": "#FFFFFF"} for p, pos, rot, scale in parts]})
    return asset("models/ambiance/" + name)


def write_meshes():
    return {
        "hill": model("Hill", [("Sphere", (0, 0, 0), (0, 0, 0), (1, 0.6, 1)),
                               ("Sphere", (0.3, 0.05, 0.2), (0, 0, 0), (0.6, 0.5, 0.6))]),
        "mesa": model("Mesa", [("Cylinder", (0, 0, 0), (0, 0, 0), (1, 0.7, 0.8)),
                               ("Cylinder", (0.15, 0.4, 0), (0, 0, 0), (0.7, 0.2, 0.6))]),
        "peak": model("Peak", [("Cone", (0, 0.1, 0), (0, 0, 0), (1, 1.3, 1)),
                               ("Cone", (0.35, -0.1, 0.1), (0, 0, 0), (0.6, 0.8, 0.6))]),
        "blocks": model("Blocks", [("Box", (0, 0, 0), (0, 0, 0), (0.9, 0.7, 0.6)),
                                   ("Box", (0.3, 0.25, 0.1), (0, 0, 0), (0.4, 1.1, 0.4))]),
    }


# ---- the ambiances -----------------------------------------------------------------------------

# Each ambiance's fog colour is its sky's horizon colour: whatever the fog swallows melts into the
# sky, so nothing shows or pops in at the far plane.


def sky(name, top, horizon, bottom):
    write("materials/ambiance/sky_" + name, {"type": "Material", "shader": "Sky", "properties": {
        "_SkyColor1": top, "_SkyColor2": horizon, "_SkyColor3": bottom}})
    return asset("materials/ambiance/sky_" + name)


def fog(name, start, end):
    write("ambiance/fog/" + name, {"type": "FogDistance", "start": start, "end": end})
    return asset("ambiance/fog/" + name)


def tex(name):
    return asset("textures/ambiance/" + name)


def color(sid, c, add="#00000000", texture=None, emission="#000000", emission_map=None):
    out = {"id": sid, "color": c, "colorAdd": add, "colorEmission": emission}
    if texture:
        out["texture"] = tex(texture)
    if emission_map:
        out["textureEmission"] = tex(emission_map)
    return out


def decor(sid, name, lo, hi):
    return {"id": sid, "prefab": asset("ambiance/decor/" + name), "offsetMin": r(list(lo)), "offsetMax": r(list(hi))}


# Spawner ids along the sections (gen_sections.py): the near row on each verge, the far row, the
# landmark's mesh, and the flower patches that only the countryside shows.
VERGE, FAR, LANDMARK, FLOWERS = "verge", "far", "landmark", "flowers"
# Each decoration template and the row it stands in: the pools hold ready what the rows of the
# longest level take (gen_sections.py counts the spawners).
DECOR_ROWS = {"Tree": VERGE, "Bush": FAR, "Cactus": VERGE, "Boulder": FAR, "Pine": VERGE, "SnowMound": FAR,
              "LampPost": VERGE, "Building": FAR, "Tower": FAR}


def ambiances(meshes):
    out = []
    # Green countryside: blue sky, white clouds, meadows, round trees.
    out.append(("countryside", {
        "skyMat": sky("countryside", "#2F7FE6", "#D6ECFF", "#9CC47A"), "skyPano": tex("pano_meadow"),
        "fogColor": "#D6ECFF", "fogDistance": fog("countryside", 240, 500),
        "specialColors": [
            color("road", "#5C6376", texture="asphalt"), color("lane", "#FFFFFF"), color("curb", "#FF5A36"),
            color("ground", "#6CCB45", texture="meadow"), color("landmark", "#4FA83D"),
            color("wall", "#C8553D"), color("wall_cap", "#EFE6D2"), color("crate", "#E0A458"),
            color("dust", "#C9B48A"),
        ],
        "specialPrefabs": [decor(VERGE, "Tree", (0, 0, -2), (2.5, 0, 2)), decor(FAR, "Bush", (-2, 0, -3), (2, 0, 3))],
        "specialMeshes": [],  # the default hill
        "hiddenElementsIds": [],
    }))
    # Desert canyon: deep blue to apricot sky, red mesas, sand, cacti, adobe walls.
    out.append(("canyon", {
        "skyMat": sky("canyon", "#1F6FD1", "#FFD7A1", "#E09A5E"), "skyPano": tex("pano_canyon"),
        "fogColor": "#FFD7A1", "fogDistance": fog("canyon", 220, 480),
        "specialColors": [
            color("road", "#7E6658", texture="asphalt"), color("lane", "#FFF0B8"), color("curb", "#D93A2B"),
            color("ground", "#F0BE6E", add="#10080000", texture="sand"), color("landmark", "#D0703F"),
            color("wall", "#E0914F"), color("wall_cap", "#FFE2B0"), color("crate", "#C98A4B"),
            color("dust", "#F2C27A"),
        ],
        "specialPrefabs": [decor(VERGE, "Cactus", (0, 0, -3), (3, 0, 3)),
                           decor(FAR, "Boulder", (-3, 0, -4), (3, 0, 4))],
        "specialMeshes": [{"id": LANDMARK, "sharedMesh": meshes["mesa"]}],
        "hiddenElementsIds": [FLOWERS],
    }))
    # Snowy pines: pale blue sky, white peaks, snow, dark pines, ice-blue curbs and walls.
    out.append(("snow", {
        "skyMat": sky("snow", "#4F8FD8", "#EEF5FF", "#C9D8EA"), "skyPano": tex("pano_peaks"),
        "fogColor": "#EEF5FF", "fogDistance": fog("snow", 200, 450),
        "specialColors": [
            color("road", "#3F4A5E", texture="asphalt"), color("lane", "#FFD23F"), color("curb", "#2F80ED"),
            color("ground", "#F2F7FF", texture="snow"), color("landmark", "#B8C8E0"),
            color("wall", "#8FB8E0", add="#10182000"), color("wall_cap", "#FFFFFF"), color("crate", "#B07A48"),
            color("dust", "#C4D0E2"),
        ],
        "specialPrefabs": [decor(VERGE, "Pine", (0, 0, -2), (3, 0, 2)),
                           decor(FAR, "SnowMound", (-3, 0, -4), (3, 0, 4))],
        "specialMeshes": [{"id": LANDMARK, "sharedMesh": meshes["peak"]}],
        "hiddenElementsIds": [FLOWERS],
    }))
    # City at dusk: violet to orange sky, a skyline, dark asphalt, lamp posts and lit buildings.
    city_fire = ("city_fire", {
        "fogColor": "#D9602E",
        "specialColors": [
            color("road", "#2B2B33", texture="asphalt", emission="#3A1000"), color("lane", "#FFB347"),
            color("curb", "#FF4A2A", emission="#501000"), color("ground", "#4E4046", texture="pavement"),
            color("landmark", "#5A2A2A", emission="#401000"), color("wall", "#8E3A28", emission="#301000"),
            color("wall_cap", "#D9B48A"), color("crate", "#6E4420", emission="#401800"),
            color("dust", "#5A4A48"),
        ],
        "specialPrefabs": [decor(VERGE, "LampPost", (0, 0, 0), (0.5, 0, 0)),
                           decor(FAR, "Tower", (-2, 0, -3), (2, 0, 3))],
        "hiddenElementsIds": [FLOWERS],
    })
    out.append(("city", {
        "skyMat": sky("city", "#2A1F63", "#FF9A63", "#4A3050"), "skyPano": tex("pano_skyline"),
        "fogColor": "#FF9A63", "fogDistance": fog("city", 180, 420),
        "specialColors": [
            color("road", "#34374A", texture="asphalt"), color("lane", "#FFE14D"), color("curb", "#D8D8E4"),
            color("ground", "#8A8EA6", texture="pavement"), color("landmark", "#5A4E86"),
            color("wall", "#B0513E"), color("wall_cap", "#E8DDC8"), color("crate", "#D09A5C"),
            color("dust", "#9A90A8"),
        ],
        "specialPrefabs": [decor(VERGE, "LampPost", (0, 0, 0), (0.5, 0, 0)),
                           decor(FAR, "Building", (-2, 0, -3), (2, 0, 3))],
        "specialMeshes": [{"id": LANDMARK, "sharedMesh": meshes["blocks"]}],
        "hiddenElementsIds": [FLOWERS],
        "fireAmbiance": asset("ambiance/city_fire"),
    }))
    return out, city_fire


def write_ambiances():
    for sid, (props, _) in SPECIALS.items():
        write(special_material(sid), {"type": "Material", "shader": "Standard", "properties": props})
    meshes = write_meshes()
    themes, fire = ambiances(meshes)
    for name, data in themes + [fire]:
        write("ambiance/" + name, dict({"type": "AmbianceDef"}, **data))
    write("ambiance/Ambiances", {
        "type": "AmbiancesDef",
        "defaultFogDistance": fog("default", 240, 500),
        "ambiances": [asset("ambiance/" + name) for name, _ in themes],
        "specialsMatRef": [{"id": sid, "materialRef": asset(special_material(sid)), "flippable": flip}
                           for sid, (_, flip) in SPECIALS.items()],
        "defaultMeshes": [{"id": LANDMARK, "sharedMesh": meshes["hill"]}],
    })
    return [name for name, _ in themes]


# ---- appliers on content written elsewhere -----------------------------------------------------

# Obstacle parts whose material follows the theme: obstacle, part name, special id.
OBSTACLE_ACCENTS = [("Wall", "Body", "wall"), ("Wall", "Cap", "wall_cap"), ("Crate", "Body", "crate")]
# Effects whose particles take the colour of the theme's dust.
DUST_EFFECTS = ["Landing", "RideSmoke", "WreckSmoke"]


def with_applier(components, applier):
    """Components without an applier of that type, then the applier."""
    return [c for c in components if c.get("type") != applier["type"]] + [applier]


def patch_obstacles():
    for name, part_name, sid in OBSTACLE_ACCENTS:
        t = read("obstacles/" + name)
        for child in t["children"]:
            if child["name"] != part_name:
                continue
            renderer = next(c for c in child["components"] if c["type"] == "MeshRenderer")
            renderer["materials"] = [asset(special_material(sid))]
            child["components"] = with_applier(child["components"], {"type": "AmbianceSpecialColor", "id": sid})
        write("obstacles/" + name, t)


def patch_effects():
    def walk(n):
        if any(c["type"] == "ParticleSystem" for c in n.get("components", [])):
            n["components"] = with_applier(n["components"], {"type": "AmbiantParticleColor", "id": "dust"})
        for c in n.get("children", []):
            walk(c)
    for name in DUST_EFFECTS:
        t = read("fx/" + name)
        walk(t)
        write("fx/" + name, t)


def patch_scene(scene):
    """The theme controller, once in the scene: before the level, after the sun it names."""
    objects = scene["objects"]
    objects[:] = [o for o in objects if o.get("name") != "Ambiance"]
    at = next(i for i, o in enumerate(objects) if o.get("name") == "Level")
    objects.insert(at, node("Ambiance", components=[{
        "type": "AmbianceController",
        "ambiancesDef": asset("ambiance/Ambiances"),
        "skyMatRef": asset("materials/ambiance/sky_countryside"),
        "dirLight": ref("Sun", "Light"),
        # Two levels in a row share a theme.
        "changeAmbianceSectionCount": 2,
    }]))


def preload_entries(per_row):
    """Pool preloads of the decorations, per_row giving the copies each row id takes at most."""
    return [{"prefab": asset("ambiance/decor/" + name, "PooledObject"), "preloadCount": per_row[row]}
            for name, row in DECOR_ROWS.items() if per_row.get(row, 0) > 0]


def write_all():
    write_textures()
    write_decorations()
    names = write_ambiances()
    patch_obstacles()
    patch_effects()
    return names


if __name__ == "__main__":
    print("ambiances: " + ", ".join(write_all()))
