#!/usr/bin/env python3
"""Writes the level generator's content under assets/: the drawable sections, the initial and
final sections, the win zone and chest templates, and the progression table.

Sections are straight stretches of road laid end to end along +z. Each carries its own road, its
obstacles (nested obstacle templates), vehicle spawn points, zombie hordes, optional decorations
and alternative obstacle sets, a run path and an overlap marker. Tweak the tables and run again:

    python3 tools/content/gen_sections.py

Sections follow the world's theme: road, lanes, curbs, shoulders and ground take the shared
special materials, and the verges hold theme decorations, far landmarks and flower patches
(tools/content/gen_ambiances.py, which this runs first).

Needs the run's content (tools/content/gen_run_content.py) for the obstacles, vehicles and zombies.
"""

import math

import gen_ambiances
from gen_ambiances import FAR, FLOWERS, LANDMARK, VERGE, special_part
from gen_run_content import BAND_HALF, OBSTACLES, VEHICLES, asset, node, part, r, read, ref, template, write

LENGTH = 80.0  # a drawn section, in world units
# The road covers the runner's band with room for a ridden vehicle's flank at the limit.
HALF_ROAD = BAND_HALF + 1.5
# The sections' layouts below are drawn on a 10 m road (x within +-5); they are spread across the
# band by these factors: positions of obstacles, spawn points and horde centres, and horde spacing.
SPREAD = 3.4
HORDE_SPREAD = 1.5
# Half the footprint of a zombie, with the spawner's random offset.
ZOMBIE_HALF = 0.8


def data(name):
    return asset("vehicles/data/" + name)


# Weighted vehicle draws of the spawn points, by how strong the section's obstacles are.
LIGHT = [("Scooter", 3), ("Buggy", 3), ("Pickup", 2)]
MIXED = [("Buggy", 2), ("Pickup", 3), ("Truck", 2), ("Tank", 1)]
HEAVY = [("Pickup", 1), ("Truck", 3), ("Tank", 3)]


class Section:
    def __init__(self, name, difficulty, can_mirror, length=LENGTH, spread=SPREAD):
        self.name = name
        self.spread = spread
        self.difficulty = difficulty
        self.can_mirror = can_mirror
        self.length = length
        self.children = []
        self.counts = {}
        # Copies the section takes from the pools at most, by template: every zombie, and a
        # vehicle for each spawn point that may draw it.
        self.pooled = {}

    def take(self, name, count):
        self.pooled[name] = self.pooled.get(name, 0) + count

    def _name(self, base):
        n = self.counts.get(base, 0)
        self.counts[base] = n + 1
        return "%s_%02d" % (base, n)

    def inside(self, what, left, right, centre):
        """Everything a section places stays on the road, centred where the runner can reach."""
        if left < -HALF_ROAD or right > HALF_ROAD or abs(centre) > BAND_HALF:
            raise SystemExit("%s: %s spans x %.2f..%.2f, off the road (+-%g)" % (self.name, what, left, right,
                                                                               HALF_ROAD))

    def obstacle(self, kind, x, z, into=None):
        x *= self.spread
        half = OBSTACLES[kind]["collider"][0][0] / 2
        self.inside(kind, x - half, x + half, x)
        (into if into is not None else self.children).append(
            {"template": "obstacles/" + kind, "name": self._name(kind), "position": r([x, 0, z])})

    def row(self, kind, z, xs, into=None):
        for x in xs:
            self.obstacle(kind, x, z, into)

    def spawn(self, z, entries, x=0.0, into=None, exact=False):
        """A vehicle spawn point; exact keeps x as given instead of spreading it."""
        if not exact:
            x *= self.spread
        half = max(VEHICLES[n]["collider"][0][0] for n, _ in entries) / 2
        self.inside("spawn point", x - half, x + half, x)
        listing = [{"element": data(n), "weight": w} for n, w in entries]
        for n in {n for n, _ in entries}:
            self.take("vehicles/" + n, 1)
        (into if into is not None else self.children).append(node(self._name("Spawn"), (x, 0, z), components=[
            {"type": "SpawnVehicule", "listDataPrefab": listing}]))

    def horde(self, kind, x, z, xcount, zcount, spacing, into=None):
        # The grid's centre across the road and its spacing spread; it starts at its left column.
        width = spacing * (xcount - 1)
        spacing *= HORDE_SPREAD
        x = (x + width / 2) * self.spread - spacing * (xcount - 1) / 2
        self.inside("horde", x - ZOMBIE_HALF, x + spacing * (xcount - 1) + ZOMBIE_HALF,
                    max(abs(x), abs(x + spacing * (xcount - 1))) + ZOMBIE_HALF)
        self.take("zombies/" + kind, xcount * zcount)
        (into if into is not None else self.children).append(node(self._name("Horde" + kind), (x, 0, z), components=[
            {"type": "AISpawner", "prefabSpawn": asset("zombies/" + kind, "AIZombie"), "spacing": spacing,
             "randomOffset": 0.3, "xCount": xcount, "zCount": zcount}]))

    def alternatives(self, name, sets, counts=((1, 1),)):
        """An OptionalElement choosing among groups of children; None entries show nothing."""
        pool, groups = [], []
        for i, build in enumerate(sets):
            if build is None:
                pool.append({"weight": 1})
                continue
            group_name = "%s%c" % (name[:3], ord("A") + i)
            items = []
            build(items)
            groups.append(node(group_name, children=items))
            pool.append({"element": ref(name + "/" + group_name), "weight": 1})
        self.children.append(node(name, components=[
            {"type": "OptionalElement", "instancePool": pool,
             "countToChoosePool": [{"element": c, "weight": w} for c, w in counts]}], children=groups))

    def road(self):
        L = self.length
        out = [
            special_part("Road", "Box", "road", (0, -0.05, L / 2), (2 * HALF_ROAD, 0.1, L)),
            special_part("GrassL", "Box", "ground", (-HALF_ROAD - 12, -0.08, L / 2), (24, 0.1, L)),
            special_part("GrassR", "Box", "ground", (HALF_ROAD + 12, -0.08, L / 2), (24, 0.1, L)),
            special_part("ShoulderL", "Box", "dust", (-HALF_ROAD - 1.4, -0.06, L / 2), (2.0, 0.1, L)),
            special_part("ShoulderR", "Box", "dust", (HALF_ROAD + 1.4, -0.06, L / 2), (2.0, 0.1, L)),
            special_part("CurbL", "Box", "curb", (-HALF_ROAD - 0.2, 0.05, L / 2), (0.4, 0.2, L)),
            special_part("CurbR", "Box", "curb", (HALF_ROAD + 0.2, 0.05, L / 2), (0.4, 0.2, L)),
        ]
        # Dashed lines between four lanes.
        for k, x in enumerate((-HALF_ROAD / 2, 0, HALF_ROAD / 2)):
            for i in range(int(L // 10)):
                out.append(special_part("Lane%d_%d" % (k, i), "Box", "lane", (x, 0.005, 5 + 10 * i), (0.3, 0.01, 3)))
        return node("Ground", children=out)

    def decorations(self):
        L = self.length

        def spawner(name, pos, prefab_id):
            return node(name, pos, components=[{"type": "AmbiancePrefabSpawner", "prefabId": prefab_id}])

        # The near rows on either verge (trees, cacti, pines or lamp posts, by theme).
        def verge(side):
            def build(items):
                for i in range(verge_count(L)):
                    items.append(spawner("Verge%d" % i, (side * (HALF_ROAD + 5), 0, 8 + 16 * i), VERGE))
            return build

        # Flower patches on both verges, which only some themes show.
        def flowers(items):
            for i in range(int(L // 20)):
                for side in (-1, 1):
                    x = side * (HALF_ROAD + 3.5)
                    patch = []
                    for k, (dx, dz, mat) in enumerate(((0, 0, "flower_a"), (0.8, 0.6, "flower_b"), (-0.6, 0.9, "flower_a"))):
                        p = part("Bloom%d" % k, "Sphere", "road", (dx, 0.15, dz), (0.5, 0.3, 0.5))
                        p["components"][1]["materials"] = [asset("materials/ambiance/decor/" + mat)]
                        p["components"].append({"type": "AmbianceHide", "id": FLOWERS})
                        patch.append(p)
                    items.append(node("Flowers%d%s" % (i, "L" if side < 0 else "R"), (x, 0, 10 + 20 * i),
                                      children=patch))

        # The draws match the earlier decoration sets, so levels keep their layouts.
        self.alternatives("Decorations", [verge(-1), verge(1), flowers, None], counts=((1, 2), (2, 1)))

        # Always there: a far row on each side and a landmark beyond it, whose mesh follows the theme.
        scenery = []
        for side, tag in ((-1, "L"), (1, "R")):
            for i in range(far_count(L)):
                scenery.append(spawner("Far%s%d" % (tag, i), (side * (HALF_ROAD + 14), 0, 13 + 26 * i), FAR))
            name = "Landmark" + tag
            mark = special_part(name, "Sphere", "landmark", (side * (HALF_ROAD + 48), 0, L / 2), (44, 26, min(L, 60)))
            mark["components"].append({"type": "AmbianceSpecialMesh", "id": LANDMARK,
                                       "optionalCollider": ref("Scenery/" + name, "MeshFilter")})
            scenery.append(mark)
        self.children.append(node("Scenery", children=scenery))

    def markers(self):
        L = self.length
        path = node("Path", components=[{"type": "PathToRun", "chaikin": {"ratio": 0.25, "iterations": 3}}],
                    children=[node("P%d" % i, (0, 0, L * i / 4)) for i in range(1, 5)])
        end = node("End", (0, 0, L))
        avoid = node("Avoid", (0, 0, L / 2), scale=(L / 2 - 2, 4, 1),
                     components=[{"type": "SectionsBuilderAvoidIntersection"}])
        return [path, end, avoid]

    def components(self):
        return [
            {"type": "Section", "difficulty": self.difficulty, "pathToRun": ref("Path", "PathToRun")},
            {"type": "BuildInfo", "endPosition": ref("End"), "canMirror": self.can_mirror,
             "avoidIntersections": [ref("Avoid", "SectionsBuilderAvoidIntersection")]},
        ]

    def write(self, extra_components=()):
        self.decorations()
        children = [self.road()] + self.markers() + self.children
        write("sections/" + self.name, template(self.name, self.components() + list(extra_components), children))


C3 = (-1.5, 0, 1.5)


# Decoration spawners of a section of length L on each side of the road: the near row (both sides
# may be drawn) and the far row (always there).
def verge_count(length):
    return int(length // 16)


def far_count(length):
    return max(1, int(length // 26))


def drawable_sections():
    out = []

    # ---- difficulty 0: cones and barrels, light vehicles ---------------------------------------
    s = Section("easy_straight_cones", 0, False)
    # The first level's tutorial catches this one in the air from the middle of the road.
    s.spawn(14, LIGHT, x=-3, exact=True)
    s.row("Cone", 24, C3)
    s.row("Cone", 36, (-0.75, 0.75))
    s.row("Barrel", 50, (-3, 0, 3))
    s.spawn(64, LIGHT, x=3)
    out.append(s)

    s = Section("easy_straight_barrels", 0, False)
    s.spawn(10, LIGHT, x=3)
    s.row("Barrel", 26, (-1.2, 1.2))
    s.row("Cone", 40, (-3, 0, 3))
    s.spawn(56, LIGHT, x=-3)
    s.row("Barrel", 70, C3)
    out.append(s)

    s = Section("easy_side_slalom", 0, True)
    for i, z in enumerate(range(18, 74, 8)):
        s.obstacle("Cone", -2.5 if i % 2 == 0 else 2.5, z)
    s.spawn(12, LIGHT, x=3.5)
    s.spawn(60, LIGHT, x=-3.5)
    out.append(s)

    s = Section("easy_side_walkers", 0, True)
    s.spawn(12, LIGHT, x=-3)
    s.horde("Walker", 1, 34, 2, 2, 2)
    s.row("Cone", 54, (-2, -0.5))
    s.spawn(66, LIGHT, x=3)
    out.append(s)

    # ---- difficulty 1: crates and walker hordes ------------------------------------------------
    s = Section("crates_straight", 1, False)
    s.spawn(10, MIXED, x=-3)
    s.row("Crate", 26, C3)
    s.row("Barrel", 40, (-3, 3))
    s.alternatives("Obstacles", [lambda it: s.row("Crate", 54, (-1.2, 1.2), it),
                                 lambda it: s.row("Barrel", 54, C3, it)])
    s.spawn(66, MIXED, x=3)
    out.append(s)

    s = Section("walkers_horde", 1, False)
    s.spawn(10, MIXED, x=3)
    s.horde("Walker", -3, 28, 4, 3, 2)
    s.row("Cone", 50, C3)
    s.spawn(64, MIXED, x=-3)
    out.append(s)

    s = Section("crates_side_chicane", 1, True)
    s.spawn(10, MIXED, x=-3.5)
    s.row("Crate", 26, (-4, -2.5))
    s.row("Barrel", 38, (1.5, 3))
    s.row("Crate", 50, (-1, 0.5))
    s.horde("Walker", 2, 58, 2, 2, 2)
    s.spawn(70, MIXED, x=3.5)
    out.append(s)

    s = Section("walkers_side_pack", 1, True)
    s.spawn(12, MIXED, x=3)
    s.horde("Walker", -4, 30, 3, 2, 2)
    s.row("Crate", 46, (2, 3.5))
    s.alternatives("Obstacles", [lambda it: s.row("Barrel", 58, (-1.5, 0), it),
                                 lambda it: s.horde("Walker", -1.5, 58, 2, 1, 2, it), None])
    s.spawn(68, MIXED, x=-3)
    out.append(s)

    # ---- difficulty 2: barriers and brutes -----------------------------------------------------
    s = Section("barriers_straight", 2, False)
    s.spawn(10, MIXED, x=-3)
    s.obstacle("Barrier", 0, 28)
    s.row("Crate", 40, (-3, 3))
    s.horde("Brute", -2.5, 50, 3, 2, 2.5)
    s.spawn(68, MIXED, x=3)
    out.append(s)

    s = Section("brutes_horde", 2, False)
    s.spawn(10, HEAVY, x=3)
    s.horde("Brute", -2.5, 26, 3, 3, 2.5)
    s.row("Barrel", 48, C3)
    s.horde("Walker", -3, 56, 4, 2, 2)
    s.spawn(70, HEAVY, x=-3)
    out.append(s)

    s = Section("barrier_side_gate", 2, True)
    s.spawn(10, MIXED, x=-3.5)
    s.row("Barrier", 30, (-2.8, 2.8))
    s.row("Crate", 44, (-4, -2.5, 2.5))
    s.alternatives("Obstacles", [lambda it: s.horde("Brute", 1, 54, 2, 2, 2.5, it),
                                 lambda it: s.row("Barrier", 56, (2.8,), it)])
    s.spawn(68, MIXED, x=3.5)
    out.append(s)

    s = Section("brutes_side_flank", 2, True)
    s.spawn(12, HEAVY, x=3)
    s.horde("Brute", -4, 28, 2, 3, 2.5)
    s.obstacle("Barrier", 2.5, 44)
    s.row("Crate", 56, (-1.5, 0))
    s.spawn(68, HEAVY, x=-3)
    out.append(s)

    # ---- difficulty 3: walls and relays --------------------------------------------------------
    s = Section("wall_straight", 3, False)
    s.spawn(8, HEAVY, x=-3)
    s.row("Crate", 22, C3)
    s.obstacle("Wall", 0, 40)
    s.spawn(54, HEAVY, x=0)  # the relay behind the wall
    s.horde("Walker", -3, 64, 4, 2, 2)
    out.append(s)

    s = Section("relay_straight", 3, False)
    s.spawn(10, MIXED, x=3)
    s.row("Barrier", 30, (-2.8, 2.8))
    s.obstacle("Wall", 0, 46)
    s.spawn(58, HEAVY, x=-3)
    s.spawn(62, HEAVY, x=3)
    s.horde("Brute", -2.5, 70, 3, 1, 2.5)
    out.append(s)

    s = Section("wall_side_detour", 3, True)
    s.spawn(10, HEAVY, x=-3.5)
    s.row("Wall", 32, (-2.5, 0.5))
    s.row("Crate", 44, (3, 4))
    s.horde("Brute", -3, 52, 3, 2, 2.5)
    s.spawn(68, HEAVY, x=3.5)
    out.append(s)

    s = Section("relay_side_swap", 3, True)
    s.spawn(8, MIXED, x=3.5)
    s.obstacle("Wall", 3, 30)
    s.spawn(40, HEAVY, x=-3.5)
    s.horde("Walker", -4, 50, 4, 2, 2)
    s.alternatives("Obstacles", [lambda it: s.obstacle("Wall", -3, 64, it),
                                 lambda it: s.row("Barrier", 64, (-2.8,), it)])
    s.spawn(72, HEAVY, x=3.5)
    out.append(s)

    # ---- difficulty 4: blocks and dense hordes -------------------------------------------------
    s = Section("blocks_straight", 4, False)
    s.spawn(8, HEAVY, x=-3)
    s.row("Block", 24, (-4, 4))
    s.horde("Brute", -2.5, 32, 3, 3, 2.5)
    s.obstacle("Wall", 0, 52)
    s.row("Block", 62, (-3.5, 3.5))
    s.spawn(70, HEAVY, x=0)
    out.append(s)

    s = Section("horde_straight", 4, False)
    s.spawn(8, HEAVY, x=3)
    s.horde("Walker", -4, 20, 5, 4, 2)
    s.horde("Brute", -2.5, 36, 3, 3, 2.5)
    s.row("Barrier", 54, (-2.8, 2.8))
    s.spawn(68, HEAVY, x=-3)
    out.append(s)

    s = Section("blocks_side_squeeze", 4, True)
    s.spawn(8, HEAVY, x=-3.5)
    s.row("Block", 26, (-4, -1.5))
    s.obstacle("Wall", 3, 40)
    s.row("Block", 54, (0.5, 3.5))
    s.horde("Brute", -4, 60, 2, 2, 2.5)
    s.spawn(72, HEAVY, x=-3.5)
    out.append(s)

    s = Section("horde_side_rush", 4, True)
    s.spawn(8, HEAVY, x=3.5)
    s.horde("Brute", -4.5, 22, 3, 4, 2.5)
    s.row("Wall", 44, (3, 4.5))
    s.alternatives("Obstacles", [lambda it: s.row("Block", 58, (-1, 1), it),
                                 lambda it: s.horde("Walker", -2, 58, 3, 2, 2, it)])
    s.spawn(70, HEAVY, x=-3.5)
    out.append(s)

    return out


def start_section():
    # The runway to the first smashes keeps to the centre line, where every run begins.
    s = Section("start", 0, False, length=START_LENGTH, spread=1.0)
    # On foot (the first level) the runner touches this one at once; later the start vehicle
    # smashes it away.
    s.spawn(7, [("Scooter", 1)], x=0)
    # Cones on the line for the first smashes: any vehicle knocks them away.
    s.row("Cone", 18, (-0.6, 0.6))
    s.row("Cone", 26, (0,))
    s.row("Cone", 34, (-0.6, 0.6))
    s.children.append(node("Starts", children=[node("Start0", (0, 0, 1))]))
    s.write([{"type": "StartSection", "startPositions": ref("Starts"), "section": ref("", "Section")}])
    return s


ZONE_LENGTH = 8.0
ZONE_COUNT = 10
START_LENGTH = 40
FINAL_LENGTH = 30 + ZONE_LENGTH * ZONE_COUNT + 20
# The most sections a level lays (the progression's last entry, which serves every level from 101
# on); its verges set the decorations' preload.
LONGEST_LEVEL = 12
# The run's effects and the copies each pool holds, at most.
EFFECTS = (("Hit", 8), ("HitHeavy", 4), ("HitZombie", 24), ("ShockWave", 2), ("Landing", 1))
# The multiplier boards: width and height in metres, and how far they lean back from upright.
LABEL_SIZE = (9.0, 2.6)
LABEL_TILT = 60.0


def win_zone_templates():
    # A zone: a trigger across the road, a flat coloured ground, a marker arch and the label.
    flat = {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [r(200 * HALF_ROAD), 100 * ZONE_LENGTH - 20]}
    ground = node("GroundCanvas", (0, 0.02, 0), rot=(90, 0, 0), scale=(0.01, 0.01, 0.01), components=[
        flat, {"type": "Canvas", "renderMode": "WorldSpace", "scaleMode": "ConstantPixelSize", "scaleFactor": 1},
        {"type": "UIImage", "color": "#FFFFFF", "raycastTarget": False}])
    # The label is a low board leaning back along the road at the front of its zone, like a
    # painted road sign: the camera behind and above reads it from afar, and the runner flies
    # over it rather than into it.
    w, h = LABEL_SIZE
    tilt = math.radians(LABEL_TILT)
    label_pos = (0, h / 2 * math.cos(tilt) + 0.05, -ZONE_LENGTH / 2 + 0.4 + h / 2 * math.sin(tilt))
    label_rect = dict(flat, sizeDelta=[100 * w, 100 * h])
    label = node("LabelCanvas", label_pos, rot=(LABEL_TILT, 0, 0), scale=(0.01, 0.01, 0.01), components=[
        label_rect, {"type": "Canvas", "renderMode": "WorldSpace", "scaleMode": "ConstantPixelSize", "scaleFactor": 1}],
        children=[
        node("Marker", components=[dict(flat, sizeDelta=[100 * w, 100 * h]),
                                   {"type": "UIImage", "color": "#FFFFFF", "raycastTarget": False}]),
        node("Label", components=[dict(flat, sizeDelta=[100 * w - 40, 100 * h - 20]),
                                  {"type": "Text", "text": "X1.0", "fontSize": r(100 * h * 0.8), "color": "#1E1E28",
                                   "raycastTarget": False}]),
    ])
    write("winzones/WinZone", template("WinZone", [
        {"type": "PooledObject"},
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [2 * HALF_ROAD + 2, 3, ZONE_LENGTH]},
        {"type": "WinZone", "colorized": ref("LabelCanvas/Marker", "UIImage"),
         "colorizedGround": ref("GroundCanvas", "UIImage"), "text": [ref("LabelCanvas/Label", "Text")],
         "spawnChest": ref("ChestPoint")},
    ], [ground, label, node("ChestPoint", (0, 0, 1.5))]))

    write("winzones/Chest", template("Chest", [{"type": "PooledObject"}, {"type": "ChestEndLevel"}], [
        part("Box", "RoundedBox", "obs_crate", (0, 0.6, 0), (2.0, 1.2, 1.3)),
        part("Lid", "RoundedBox", "arrow_yellow", (0, 1.35, 0), (2.1, 0.35, 1.4)),
        part("Lock", "Box", "obs_hazard", (0, 0.9, -0.67), (0.35, 0.45, 0.1)),
    ]))


def final_section():
    s = Section("final", 0, False, length=FINAL_LENGTH)
    s.children.append(node("StartWinZone", (0, 0, 6), components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [2 * HALF_ROAD + 4, 3, 1]},
        {"type": "StartWinZone", "winZonesGenerator": ref("WinZones", "WinZonesGenerator")}]))
    s.children.append(node("WinZones", (0, 0, 20), components=[
        {"type": "WinZonesGenerator", "prefab": asset("winzones/WinZone", "WinZone"),
         "prefabChest": asset("winzones/Chest", "ChestEndLevel"), "delta": ZONE_LENGTH, "count": ZONE_COUNT,
         "multLastZone": 5}]))
    s.write()


def level_table():
    """The progression's levels: how many sections each lays and the difficulties it draws them
    from, by weight (randomDiffPoolAlt for every other drawn section)."""
    forced = ["easy_straight_cones", "easy_side_walkers", "crates_straight"]
    return [
        # The first level is hand-made: the tutorial on easy ground.
        {"levelCount": 1, "sectionCount": 5, "pool": [], "alt": [], "forced": forced},
        {"levelCount": 4, "sectionCount": 5, "pool": [(0, 3), (1, 1)], "alt": []},
        {"levelCount": 10, "sectionCount": 6, "pool": [(0, 2), (1, 2)], "alt": [(1, 2), (2, 1)]},
        {"levelCount": 15, "sectionCount": 7, "pool": [(1, 2), (2, 2)], "alt": [(0, 1), (1, 2)]},
        {"levelCount": 20, "sectionCount": 8, "pool": [(1, 1), (2, 2), (3, 1)], "alt": [(1, 2), (2, 1)]},
        {"levelCount": 25, "sectionCount": 9, "pool": [(2, 2), (3, 2), (4, 1)], "alt": [(1, 1), (2, 2)]},
        {"levelCount": 25, "sectionCount": 10, "pool": [(2, 1), (3, 2), (4, 2)],
         "alt": [(1, 1), (2, 2), (3, 1)]},
        # From level 101 on, the last entry serves every level.
        {"levelCount": 1, "sectionCount": LONGEST_LEVEL, "pool": [(3, 2), (4, 3)], "alt": [(2, 2), (3, 1)]},
    ]


def progression(sections):
    by_diff = {}
    for s in sections:
        by_diff.setdefault(s.difficulty, []).append(s)

    def pool(weights):
        return [{"element": d, "weight": w} for d, w in weights]

    levels = []
    for entry in level_table():
        level = {"levelCount": entry["levelCount"], "sectionCount": entry["sectionCount"],
                 "randomDiffPool": pool(entry["pool"]), "randomDiffPoolAlt": pool(entry["alt"])}
        if "forced" in entry:
            level["forcedSections"] = [asset("sections/" + name, "Section") for name in entry["forced"]]
        levels.append(level)
    write("core/ProgressionDef", {
        "type": "ProgressionDef",
        "replaySameLevelsAfterGameOver": True,
        "removePreviousSectionsForNextGame": True,
        "levels": levels,
        "initialSection": asset("sections/start", "Section"),
        "finalSection": asset("sections/final", "Section"),
        "sections": [asset("sections/" + s.name, "Section") for s in sections],
        "sectionDirs": ["sections"],
    })
    return by_diff


def find(children, name):
    return next(c for c in children if c.get("name") == name)


def most_of_one_difficulty(takes, draws):
    """The most copies of a template `draws` draws of one difficulty take, `takes` listing what
    each of its sections takes. The level generator draws a difficulty's sections without repeat
    from a pool that leaves out the previous level's sections, and puts all of them back once none
    is left: the draws run through the pool's remainder (any of the sections, the previous level
    chose which), then through all of them as often as it takes."""
    top = sorted(takes, reverse=True)
    k = len(top)
    most = 0
    for first in range(k + 1):
        if first >= draws:
            most = max(most, sum(top[:draws]))
            continue
        rest = draws - first
        most = max(most, sum(top[:first]) + rest // k * sum(top) + sum(top[:rest % k]))
    return most


def splits(draws, diffs):
    """Every way of giving draws draws to the difficulties diffs, as {difficulty: draws}."""
    if not diffs:
        if draws == 0:
            yield {}
        return
    for n in range(draws + 1):
        for rest in splits(draws - n, diffs[1:]):
            yield {**rest, diffs[0]: n} if n else rest


def most_drawn(name, entry, sections):
    """The most copies of template name the drawn sections of one level of the table take."""
    if "forced" in entry:
        by_name = {s.name: s for s in sections}
        return sum(by_name[n].pooled.get(name, 0) for n in entry["forced"])
    # Drawn sections sit between the start and the final sections; every other one (the second,
    # the fourth, ...) comes from the alternative pool when the level has one.
    drawn = range(1, entry["sectionCount"] - 1)
    alternate = sum(1 for i in drawn if i % 2 == 1) if entry["alt"] else 0
    main_diffs = [d for d, w in entry["pool"] if w > 0]
    alt_diffs = [d for d, w in entry["alt"] if w > 0]
    takes = {}
    for d in set(main_diffs + alt_diffs):
        takes[d] = [s.pooled.get(name, 0) for s in sections if s.difficulty == d]
        if not takes[d]:
            raise SystemExit("a level draws difficulty %d, which no section has" % d)
    most = 0
    for a in splits(alternate, alt_diffs):
        for m in splits(len(drawn) - alternate, main_diffs):
            per_diff = {d: a.get(d, 0) + m.get(d, 0) for d in takes}
            most = max(most, sum(most_of_one_difficulty(takes[d], n) for d, n in per_diff.items()))
    return most


def preload_counts(sections, start):
    """Copies of each pooled template a level takes at most: the worst draw of every level of the
    table (repeated sections included, every spawn point drawing the vehicle counted), plus the
    start section's and the final section's."""
    names = sorted({name for sec in sections + [start] for name in sec.pooled})
    counts = {}
    for name in names:
        counts[name] = start.pooled.get(name, 0) + max(most_drawn(name, e, sections) for e in level_table())
    counts["winzones/WinZone"] = ZONE_COUNT
    counts["winzones/Chest"] = 1
    return counts


def section_counts(sections):
    """Copies of each drawn section one level lays at most, by the same rules: a level draws a
    section again once its difficulty's supply runs out."""
    counts = {}
    for sec in sections:
        takes_one = [{sec.name: 1} if s is sec else {} for s in sections]
        as_taken = [Taking(s, t) for s, t in zip(sections, takes_one)]
        counts[sec.name] = max(most_drawn(sec.name, e, as_taken) for e in level_table())
    return counts


class Taking:
    """A section seen through what it takes of one pool: the counting above asks only for its
    name, difficulty and takes."""

    def __init__(self, section, pooled):
        self.name = section.name
        self.difficulty = section.difficulty
        self.pooled = pooled


def decor_counts(sections):
    """Decoration copies each row takes at most in the longest level: both near rows and the far
    rows of the start, the final and its drawn sections (the longest one, since a level may draw a
    section more than once)."""
    drawn = [max(sec.length for sec in sections)] * (LONGEST_LEVEL - 2)
    lengths = [START_LENGTH, FINAL_LENGTH] + drawn
    return {VERGE: sum(2 * verge_count(L) for L in lengths), FAR: sum(2 * far_count(L) for L in lengths)}


def patch_scene(sections, start):
    """The game scene lays generated levels: the run controller gets the level builder, the test
    track goes, and the fixed ground strip becomes a wide backdrop under the sections' roads."""
    scene = read("scenes/game")
    level = find(scene["objects"], "Level")
    level["children"] = [c for c in level["children"] if c.get("name") != "TestTrack"]
    run = find(level["children"], "Run")
    comps = run["components"]
    if not any(c["type"] == "LevelBuilderMultipleSections" for c in comps):
        comps.append({"type": "LevelBuilderMultipleSections"})
    core = next(c for c in comps if c["type"] == "CoreController")
    core["levelBuilder"] = ref("Level/Run", "LevelBuilderMultipleSections")
    # The effects of a run, ready in their pools before the first smash. How many live at once
    # has no bound (a horde smashed in one pass), so their pools stop there: past it a new effect
    # takes over the oldest one, which is nearly played out.
    pools = find(scene["objects"], "Pools")
    manager = next(c for c in pools["components"] if c["type"] == "PoolsManager")
    manager["preloadPrefabs"] = [{"prefab": asset("fx/" + name, "PooledObject"), "preloadCount": count,
                                  "maxCount": count}
                                 for name, count in EFFECTS]
    # And what the spawn points, hordes and the runway of the longest level take, so a warm-up
    # creates no copies.
    manager["preloadPrefabs"] += [{"prefab": asset(name, "PooledObject"), "preloadCount": count}
                                  for name, count in preload_counts(sections, start).items()]
    # And the theme decorations the longest level's verges take.
    manager["preloadPrefabs"] += gen_ambiances.preload_entries(decor_counts(sections))
    # And the drawn sections themselves, as many of each as one level lays at most: a level then
    # holds the same copies whatever its length, and a warm-up copies no section. The start and
    # final sections, one a level, are built fresh.
    manager["preloadPrefabs"] += [{"prefab": asset("sections/" + name, "PooledObject"), "preloadCount": count}
                                  for name, count in section_counts(sections).items()]
    ground = find(level["children"], "Ground")
    ground["children"] = [special_part("Backdrop", "Box", "ground", (0, -0.3, 1400), (400, 0.2, 3000))]
    gen_ambiances.patch_scene(scene)
    write("scenes/game", scene)


def main():
    print("ambiances: " + ", ".join(gen_ambiances.write_all()))
    sections = drawable_sections()
    start = start_section()
    patch_scene(sections, start)
    for s in sections:
        s.write([{"type": "PooledObject"}])
    win_zone_templates()
    final_section()
    by_diff = progression(sections)
    for d in sorted(by_diff):
        print("difficulty %d: %s" % (d, ", ".join(s.name for s in by_diff[d])))
    print("%d drawable sections" % len(sections))


if __name__ == "__main__":
    main()
