#!/usr/bin/env python3
"""Writes the run's content under assets/: vehicles and their data, obstacles, zombies and their
animator, effects and the camera shake, the test track, and the few links the runner template,
the gameplay configuration, the camera rig and the game scene need to them.

Everything is built from the engine's primitives. Tweak the tables below and run again:

    python3 tools/content/gen_run_content.py

The script is idempotent: existing files it patches (runner, configuration, camera rig, scene)
keep everything else. It prints the test track's layout at the end.
"""

import json
from pathlib import Path

ASSETS = Path(__file__).resolve().parents[2] / "assets"

# ---- writing -----------------------------------------------------------------------------------


def write(name, data):
    """Writes asset `name` (path under assets/ without .json)."""
    path = ASSETS / (name + ".json")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2) + "\n")


def read(name):
    return json.loads((ASSETS / (name + ".json")).read_text())


def r(x):
    """Rounds for tidy files."""
    if isinstance(x, (list, tuple)):
        return [r(v) for v in x]
    if isinstance(x, float):
        v = round(x, 4)
        return int(v) if v == int(v) else v
    return x


def ref(path, component=None):
    out = {"ref": path}
    if component:
        out["component"] = component
    return out


def asset(name, component=None):
    out = {"asset": name}
    if component:
        out["component"] = component
    return out


def node(name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), components=None, children=None, active=None):
    n = {"name": name, "position": r(list(pos)), "rotation": r(list(rot)), "scale": r(list(scale))}
    if active is not None:
        n["active"] = active
    n["components"] = components or []
    if children:
        n["children"] = children
    return n


def mesh_components(primitive, material):
    return [
        {"type": "MeshFilter", "primitive": primitive},
        {"type": "MeshRenderer", "materials": [asset("materials/game/" + material)]},
    ]


def part(name, primitive, material, pos, scale, rot=(0, 0, 0), children=None, active=None):
    return node(name, pos, rot, scale, mesh_components(primitive, material), children, active)


def template(name, components, children):
    return {"type": "Template", "name": name, "components": components, "children": children}


EFFECTS = asset("audio/mixer", None)
EFFECTS["group"] = "Effects"
CAM_ID = "GameCam"
# Half the drivable band: the runner is held within |x| <= BAND_HALF (its deltaMax); roads, win
# zones and every section's obstacles span it (tools/content/gen_sections.py).
BAND_HALF = 20.0

# ---- materials ---------------------------------------------------------------------------------

MATERIALS = {
    # vehicles
    "veh_scooter": ("Standard", {"_Color": "#FF4FA3"}),
    "veh_buggy": ("Standard", {"_Color": "#FF8A00"}),
    "veh_pickup": ("Standard", {"_Color": "#17C3B2"}),
    "veh_truck": ("Standard", {"_Color": "#2F6BFF"}),
    "veh_truck_cab": ("Standard", {"_Color": "#FFD23F"}),
    "veh_tank": ("Standard", {"_Color": "#9B4DFF"}),
    "veh_tank_dark": ("Standard", {"_Color": "#5E2BA8"}),
    "veh_tire": ("Standard", {"_Color": "#22242B"}),
    "veh_rim": ("Standard", {"_Color": "#D8DCE4"}),
    "veh_glass": ("Standard", {"_Color": "#A8E0FF", "_EmissionColor": "#203848"}),
    "veh_chrome": ("Standard", {"_Color": "#BFC6D1"}),
    "veh_light": ("Unlit", {"_Color": "#FFF6B0"}),
    "veh_seat": ("Standard", {"_Color": "#2B2F4A"}),
    # the catchable flash and the fuel warning
    "veh_highlight": ("Standard", {"_Color": "#FFF27A", "_EmissionColor": "#8A7A10"}, ["_EMISSION"]),
    "veh_warning": ("Standard", {"_Color": "#FF2E2E", "_EmissionColor": "#801010"}, ["_EMISSION"]),
    "hl_ring": ("Transparent", {"_Color": "#FFE14DB0"}),
    "arrow_white": ("Unlit", {"_Color": "#FFFFFF"}),
    "arrow_yellow": ("Unlit", {"_Color": "#FFE14D"}),
    "catch_ring_run": ("Transparent", {"_Color": "#FFFFFF38"}),
    "catch_ring_jump": ("Transparent", {"_Color": "#FFE14D30"}),
    # obstacles
    "obs_cone": ("Standard", {"_Color": "#FF7A1A"}),
    "obs_cone_band": ("Standard", {"_Color": "#FFFFFF"}),
    "obs_barrel": ("Standard", {"_Color": "#E8343A"}),
    "obs_barrel_band": ("Standard", {"_Color": "#FFD23F"}),
    "obs_crate": ("Standard", {"_Color": "#E0A458"}),
    "obs_crate_frame": ("Standard", {"_Color": "#8A5A2B"}),
    "obs_barrier": ("Standard", {"_Color": "#F03A47"}),
    "obs_barrier_white": ("Standard", {"_Color": "#FFFFFF"}),
    "obs_wall": ("Standard", {"_Color": "#C8553D"}),
    "obs_wall_mortar": ("Standard", {"_Color": "#8E3A28"}),
    "obs_wall_cap": ("Standard", {"_Color": "#EFE6D2"}),
    "obs_block": ("Standard", {"_Color": "#2E3440"}),
    "obs_hazard": ("Standard", {"_Color": "#FFC400", "_EmissionColor": "#302400"}, ["_EMISSION"]),
    # zombies
    "zmb_skin_walker": ("Standard", {"_Color": "#7ED957", "_RimColor": "#1B3D0F80"}),
    "zmb_skin_brute": ("Standard", {"_Color": "#4FAF3A", "_RimColor": "#1B3D0F80"}),
    "zmb_shirt_walker": ("Standard", {"_Color": "#8E5CC2"}),
    "zmb_shirt_brute": ("Standard", {"_Color": "#D64541"}),
    "zmb_pants": ("Standard", {"_Color": "#3B4A6B"}),
    "zmb_eye": ("Unlit", {"_Color": "#FF2020"}),
    # effects
    "fx_additive": ("Particles/Additive", {"_TintColor": "#FFFFFF"}),
    "fx_alpha": ("Particles/Alpha", {"_TintColor": "#FFFFFF"}),
}


def write_materials():
    for name, entry in MATERIALS.items():
        shader, props = entry[0], entry[1]
        data = {"type": "Material", "shader": shader, "properties": props}
        if len(entry) > 2:
            data["keywords"] = entry[2]
        write("materials/game/" + name, data)


# ---- particles and effects ---------------------------------------------------------------------


def particles(name, *, lifetime, speed, size, color, rate=0.0, bursts=(), shape="Sphere", angle=25.0,
              radius=0.3, gravity=0.0, loop=False, play_on_awake=False, duration=1.0, space="Local",
              max_particles=200, fade=True, material="fx_alpha", pos=(0, 0, 0), rot=(0, 0, 0)):
    system = {
        "type": "ParticleSystem",
        "main": {
            "duration": duration,
            "loop": loop,
            "playOnAwake": play_on_awake,
            "startLifetime": r(list(lifetime)) if isinstance(lifetime, tuple) else lifetime,
            "startSpeed": r(list(speed)) if isinstance(speed, tuple) else speed,
            "startSize": r(list(size)) if isinstance(size, tuple) else size,
            "startColor": color,
            "gravityModifier": gravity,
            "simulationSpace": space,
            "maxParticles": max_particles,
            "fadeOut": fade,
        },
        "emission": {
            "enabled": True,
            "rateOverTime": rate,
            "bursts": [{"time": t, "count": c, "cycleCount": 1, "repeatInterval": 0.01} for t, c in bursts],
        },
        "shape": {"enabled": True, "shapeType": shape, "angle": angle, "radius": radius},
        "material": asset("materials/game/" + material),
    }
    return node(name, pos, rot, (1, 1, 1), [system])


# Cone shapes emit along local +z: this turns them upward.
UP = (-90, 0, 0)


def fx_component(systems, sound=None, shake=None, vibrate=None):
    fx = {
        "type": "FX",
        "particlesArray": [ref(s, "ParticleSystem") for s in systems],
    }
    if sound:
        fx["soundFx"] = {"clip": asset("sounds/" + sound), "group": EFFECTS}
    if shake:
        fx["camShakeDef"] = asset("fx/" + shake)
        fx["camShakeTargetId"] = CAM_ID
    if vibrate:
        fx["vibrate"] = True
        fx["vibrationType"] = vibrate
    return fx


def pooled_fx(name, children, sound=None, shake=None, vibrate=None, delay=1.5):
    """An effect template: taken from the pools, plays at once, gives itself back after delay."""
    comps = [
        {"type": "PooledObject"},
        fx_component([c["name"] for c in children], sound, shake, vibrate),
        {"type": "DelayedDestroy", "delay": delay},
    ]
    return template(name, comps, children)


def ride_smoke_system(name, pos=(0, 0, 0)):
    # Light puffs left behind the vehicle (world space, so they trail).
    return particles(name, lifetime=(0.5, 0.9), speed=(0.6, 1.4), size=(0.35, 0.7), color="#E6E6E6C0",
                     rate=14, shape="Cone", angle=20, radius=0.1, gravity=-0.05, loop=True,
                     play_on_awake=True, duration=1.0, space="World", pos=pos, rot=(-20, 180, 0))


def wreck_smoke_system(name, pos=(0, 0, 0)):
    # Thick rising smoke; its colour and rate are driven by the fuel smoke script.
    return particles(name, lifetime=(1.0, 1.6), speed=(1.2, 2.2), size=(0.6, 1.2), color="#55555FD0",
                     rate=6, shape="Cone", angle=15, radius=0.35, gravity=-0.1, loop=True,
                     play_on_awake=True, duration=1.0, space="World", pos=pos, rot=UP, max_particles=300)


def hit_systems(spark_color, chunk_color, scale=1.0):
    return [
        particles("Flash", lifetime=0.12, speed=0.0, size=2.0 * scale, color="#FFFFFFE0", bursts=[(0, 1)],
                  radius=0.01, material="fx_additive", pos=(0, 0.8, 0)),
        particles("Sparks", lifetime=(0.25, 0.5), speed=(5.0 * scale, 10.0 * scale), size=(0.12, 0.3),
                  color=spark_color, bursts=[(0, int(24 * scale))], radius=0.3, gravity=1.0,
                  material="fx_additive", pos=(0, 0.8, 0)),
        particles("Chunks", lifetime=(0.4, 0.8), speed=(3.0, 7.0), size=(0.2 * scale, 0.45 * scale),
                  color=chunk_color, bursts=[(0, int(12 * scale))], shape="Cone", angle=50, radius=0.3,
                  gravity=2.0, fade=False, pos=(0, 0.5, 0), rot=UP),
    ]


def write_effects():
    write("fx/Hit", pooled_fx("Hit", hit_systems("#FFE14D", "#FFFFFFE0"), "hit_1", "ShakeHit"))
    write("fx/HitHeavy", pooled_fx("HitHeavy", hit_systems("#FFB020", "#D9D2C5", 1.6), "hit_2", "ShakeHit",
                                   "SMALL"))
    write("fx/HitZombie", pooled_fx("HitZombie", hit_systems("#B6FF5C", "#5FCB3A", 1.1), "hit_3", "ShakeHit"))
    write("fx/ShockWave", pooled_fx("ShockWave", [
        particles("Flash", lifetime=0.15, speed=0.0, size=3.5, color="#FFFFFFD0", bursts=[(0, 1)], radius=0.01,
                  material="fx_additive", pos=(0, 0.6, 0)),
        particles("Ring", lifetime=(0.3, 0.4), speed=(11.0, 13.0), size=(0.5, 0.8), color="#9EE8FFE0",
                  bursts=[(0, 48)], shape="Cone", angle=88, radius=0.6, material="fx_additive",
                  pos=(0, 0.25, 0), rot=UP),
        particles("Stars", lifetime=(0.4, 0.7), speed=(3.0, 6.0), size=(0.15, 0.3), color="#FFF27AFF",
                  bursts=[(0, 20)], radius=0.6, gravity=0.5, material="fx_additive", pos=(0, 1.0, 0)),
    ], "mount", "ShakeMount", "SMALL"))
    write("fx/Landing", pooled_fx("Landing", [
        particles("Dust", lifetime=(0.45, 0.7), speed=(4.0, 6.5), size=(0.5, 0.9), color="#E8D8B0D0",
                  bursts=[(0, 36)], shape="Cone", angle=86, radius=0.5, pos=(0, 0.1, 0), rot=UP),
        particles("Flash", lifetime=0.12, speed=0.0, size=2.5, color="#FFFFFFB0", bursts=[(0, 1)], radius=0.01,
                  material="fx_additive", pos=(0, 0.3, 0)),
    ], "landing", "ShakeMount", "MEDIUM"))
    write("fx/WreckSmoke", pooled_fx("WreckSmoke", [wreck_smoke_system("Smoke", (0, 0.5, 0))], "wreck",
                                     delay=2.0))
    write("fx/RideSmoke", pooled_fx("RideSmoke", [ride_smoke_system("Puffs", (0, 0.3, 0))], delay=2.0))

    flat = {"keys": [[0, 1], [1, 1]]}
    decay = {"keys": [[0, 1, 0, -1], [1, 0, -1, 0]]}
    write("fx/ShakeHit", {
        "type": "FXCamShakeDef",
        "shakeDuration": 0.25,
        "globalShakeCurve": decay,
        "xShakeCurve": {"keys": [[0, 1], [0.25, -1], [0.5, 1], [0.75, -1], [1, 0]]},
        "yShakeCurve": {"keys": [[0, -1], [0.25, 1], [0.5, -1], [0.75, 1], [1, 0]]},
        "zShakeCurve": flat,
        "shakeDeltaMin": [0.06, 0.05, 0],
        "shakeDeltaMax": [0.14, 0.1, 0],
        "randomMirrorX": True,
        "randomMirrorY": True,
        "randomMirrorZ": False,
        "targetTestId": CAM_ID,
    })
    write("fx/ShakeMount", {
        "type": "FXCamShakeDef",
        "shakeDuration": 0.35,
        "globalShakeCurve": decay,
        "xShakeCurve": {"keys": [[0, 1], [0.2, -1], [0.4, 1], [0.6, -1], [0.8, 1], [1, 0]]},
        "yShakeCurve": {"keys": [[0, -1], [0.2, 1], [0.4, -1], [0.6, 1], [0.8, -1], [1, 0]]},
        "zShakeCurve": flat,
        "shakeDeltaMin": [0.1, 0.12, 0],
        "shakeDeltaMax": [0.2, 0.22, 0],
        "randomMirrorX": True,
        "randomMirrorY": False,
        "randomMirrorZ": False,
        "targetTestId": CAM_ID,
    })


# ---- vehicles ----------------------------------------------------------------------------------

# name: stats (life = strength, speed, rotationSpeed, timeInvuStart, timerFuel), shop data, and the
# model: body box, wheel layout and extra parts. Sizes in metres; the runner is 1.8 tall.
VEHICLES = {
    "Scooter": {
        "stats": (1, 9.0, 400.0, 1.0, 4.0), "cost": 0, "unlock": 0, "colour": "veh_scooter",
        "body": ("RoundedBox", (0.8, 0.45, 1.7), (0, 0.55, 0)),
        "wheels": (0.28, 0.2, 0.5, 0.62),  # radius, width, x, z
        "seat": (0, 0.8, -0.2), "collider": ((1.3, 1.4, 2.0), (0, 0.7, 0)),
        "parts": [
            ("Fairing", "Wedge", "veh_scooter", (0, 0.95, 0.55), (0.7, 0.5, 0.5), (0, 180, 0)),
            ("Handlebar", "Cylinder", "veh_chrome", (0, 1.25, 0.62), (0.07, 0.9, 0.07), (0, 0, 90)),
            ("Stem", "Cylinder", "veh_chrome", (0, 1.0, 0.62), (0.08, 0.5, 0.08), (0, 0, 0)),
            ("Saddle", "RoundedBox", "veh_seat", (0, 0.82, -0.25), (0.5, 0.14, 0.8), (0, 0, 0)),
            ("Headlight", "Sphere", "veh_light", (0, 0.9, 0.86), (0.22, 0.22, 0.12), (0, 0, 0)),
        ],
        "exhaust": (0.3, 0.35, -0.9), "fx_scale": 0.8, "shadow": 1.6,
    },
    "Buggy": {
        "stats": (2, 11.0, 320.0, 1.0, 6.0), "cost": 0, "unlock": 1, "colour": "veh_buggy",
        "body": ("RoundedBox", (1.5, 0.5, 2.4), (0, 0.7, 0)),
        "wheels": (0.42, 0.35, 0.95, 0.85),
        "seat": (0, 0.95, -0.2), "collider": ((2.2, 1.7, 2.8), (0, 0.85, 0)),
        "parts": [
            ("Nose", "Wedge", "veh_buggy", (0, 1.05, 0.85), (1.3, 0.25, 0.7), (0, 180, 0)),
            ("BarL", "Cylinder", "veh_chrome", (-0.6, 1.45, -0.3), (0.09, 1.0, 0.09), (0, 0, 0)),
            ("BarR", "Cylinder", "veh_chrome", (0.6, 1.45, -0.3), (0.09, 1.0, 0.09), (0, 0, 0)),
            ("BarTop", "Cylinder", "veh_chrome", (0, 1.95, -0.3), (0.09, 1.3, 0.09), (0, 0, 90)),
            ("Saddle", "RoundedBox", "veh_seat", (0, 0.98, -0.25), (0.7, 0.12, 0.7), (0, 0, 0)),
            ("LightL", "Sphere", "veh_light", (-0.45, 0.8, 1.22), (0.2, 0.2, 0.1), (0, 0, 0)),
            ("LightR", "Sphere", "veh_light", (0.45, 0.8, 1.22), (0.2, 0.2, 0.1), (0, 0, 0)),
        ],
        "exhaust": (0.5, 0.6, -1.3), "fx_scale": 1.0, "shadow": 2.6,
    },
    "Pickup": {
        "stats": (3, 12.5, 260.0, 1.0, 7.0), "cost": 1500, "unlock": 3, "colour": "veh_pickup",
        "body": ("RoundedBox", (1.9, 0.7, 3.8), (0, 0.85, 0)),
        "wheels": (0.45, 0.38, 1.0, 1.25),
        "seat": (0, 1.22, -0.9), "collider": ((2.3, 2.3, 4.1), (0, 1.15, 0)),
        "parts": [
            ("Cab", "RoundedBox", "veh_pickup", (0, 1.6, 0.55), (1.8, 0.8, 1.5), (0, 0, 0)),
            ("Windshield", "Box", "veh_glass", (0, 1.65, 1.31), (1.6, 0.55, 0.04), (0, 0, 0)),
            ("RailL", "Box", "veh_chrome", (-0.9, 1.35, -0.9), (0.08, 0.3, 1.9), (0, 0, 0)),
            ("RailR", "Box", "veh_chrome", (0.9, 1.35, -0.9), (0.08, 0.3, 1.9), (0, 0, 0)),
            ("Bumper", "Box", "veh_chrome", (0, 0.6, 1.95), (1.9, 0.22, 0.15), (0, 0, 0)),
            ("LightL", "Sphere", "veh_light", (-0.65, 0.95, 1.9), (0.26, 0.2, 0.1), (0, 0, 0)),
            ("LightR", "Sphere", "veh_light", (0.65, 0.95, 1.9), (0.26, 0.2, 0.1), (0, 0, 0)),
        ],
        "exhaust": (0.6, 0.5, -1.95), "fx_scale": 1.2, "shadow": 3.4,
    },
    "Truck": {
        "stats": (4, 14.0, 200.0, 1.0, 8.0), "cost": 4000, "unlock": 6, "colour": "veh_truck",
        "body": ("RoundedBox", (2.3, 1.3, 3.4), (0, 1.75, -0.8)),
        "wheels": (0.55, 0.45, 1.15, 1.7),
        "seat": (0, 2.4, -0.9), "collider": ((2.7, 2.8, 5.4), (0, 1.4, 0)),
        "parts": [
            ("Chassis", "Box", "veh_tire", (0, 0.8, 0), (2.1, 0.4, 5.2), (0, 0, 0)),
            ("Cab", "RoundedBox", "veh_truck_cab", (0, 1.7, 1.8), (2.2, 1.5, 1.5), (0, 0, 0)),
            ("Windshield", "Box", "veh_glass", (0, 2.0, 2.56), (1.9, 0.6, 0.04), (0, 0, 0)),
            ("Grille", "Box", "veh_chrome", (0, 1.2, 2.58), (1.6, 0.45, 0.06), (0, 0, 0)),
            ("Stripe", "Box", "veh_truck_cab", (0, 1.75, -0.8), (2.34, 0.26, 3.2), (0, 0, 0)),
            ("LightL", "Sphere", "veh_light", (-0.85, 1.25, 2.58), (0.3, 0.24, 0.1), (0, 0, 0)),
            ("LightR", "Sphere", "veh_light", (0.85, 1.25, 2.58), (0.3, 0.24, 0.1), (0, 0, 0)),
            ("Stack", "Cylinder", "veh_chrome", (1.0, 2.9, 1.1), (0.18, 1.0, 0.18), (0, 0, 0)),
        ],
        "exhaust": (1.0, 3.4, 1.1), "fx_scale": 1.5, "shadow": 4.6,
    },
    "Tank": {
        "stats": (6, 16.0, 150.0, 1.0, 9.0), "cost": 10000, "unlock": 10, "colour": "veh_tank",
        "body": ("RoundedBox", (2.3, 0.9, 4.2), (0, 0.95, 0)),
        "wheels": (0.4, 0.16, 1.42, 1.45),
        "seat": (0, 2.0, -0.4), "collider": ((3.0, 2.4, 4.8), (0, 1.2, 0.1)),
        "parts": [
            ("TrackL", "RoundedBox", "veh_tire", (-1.3, 0.5, 0), (0.55, 0.85, 4.5), (0, 0, 0)),
            ("TrackR", "RoundedBox", "veh_tire", (1.3, 0.5, 0), (0.55, 0.85, 4.5), (0, 0, 0)),
            ("Turret", "RoundedBox", "veh_tank_dark", (0, 1.7, -0.3), (1.6, 0.65, 1.9), (0, 0, 0)),
            ("Barrel", "Cylinder", "veh_tank_dark", (0, 1.75, 1.55), (0.24, 2.3, 0.24), (90, 0, 0)),
            ("Muzzle", "Cylinder", "veh_chrome", (0, 1.75, 2.7), (0.34, 0.3, 0.34), (90, 0, 0)),
            ("Hatch", "Cylinder", "veh_tank", (0, 2.05, -0.5), (0.8, 0.1, 0.8), (0, 0, 0)),
        ],
        "exhaust": (0.8, 1.3, -2.3), "fx_scale": 1.6, "shadow": 4.4,
    },
}


def wheel(name, pos, radius, width):
    # The pivot stays unrotated so that spinning it about its own x axis rolls the wheel forward.
    return node(name, pos, children=[
        part("Tire", "Cylinder", "veh_tire", (0, 0, 0), (2 * radius, width, 2 * radius), (0, 0, 90)),
        part("Hub", "Cylinder", "veh_rim", (0, 0, 0), (radius, width + 0.04, radius), (0, 0, 90)),
    ])


def fuel_gauge(y):
    # A world-space bar over the vehicle: 220 x 36 canvas units at 1 cm each. The layout puts a
    # canvas on its anchored position within its parent, so the height is carried by a plain parent.
    bar = "FuelGauge/Bar"
    canvas_comps = [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [220, 36]},
        {"type": "Canvas", "renderMode": "WorldSpace", "scaleMode": "ConstantPixelSize", "scaleFactor": 1},
        {"type": "FacingCamera"},
        {"type": "JaugeFuelVehicule",
         "oilGauge": ref(bar + "/Fill", "UIIncrementableGauge"),
         "image": ref(bar + "/Fill", "UIImage"),
         "colorJauge": ["#3CD65C", "#FF9F1C", "#FF3B30"],
         "ratioChange": [0.5, 0.25]},
    ]
    full = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    inset = dict(full, sizeDelta=[-10, -10])
    back = node("Back", components=[full, {"type": "UIImage", "color": "#1E1E28D8", "raycastTarget": False}])
    fill = node("Fill", components=[
        inset,
        {"type": "UIImage", "color": "#3CD65C", "raycastTarget": False, "imageType": "Filled",
         "fillMethod": "Horizontal", "fillOrigin": "Left", "fillAmount": 1},
        {"type": "UIIncrementableGauge", "incSpeed": 3, "decSpeed": 3, "levelincSpeed": 3,
         "gaugeImage": ref(bar + "/Fill", "UIImage"), "imageMaxFillRatio": 1},
    ])
    return node("FuelGauge", (0, y, 0), children=[
        node("Bar", scale=(0.01, 0.01, 0.01), components=canvas_comps, children=[back, fill], active=False)])


def vehicle_template(name, v):
    life, speed, rot_speed, invu, fuel = v["stats"]
    prim, body_size, body_pos = v["body"]
    radius, width, wx, wz = v["wheels"]
    (cw, ch, cl), ccenter = v["collider"]
    top = v["seat"][1] + 1.5  # the gauge clears the seated runner's head
    wheels = [("WheelFL", -wx, wz), ("WheelFR", wx, wz), ("WheelRL", -wx, -wz), ("WheelRR", wx, -wz)]

    # The chassis bounces, shakes and tips with the vehicle's animator; the wheels roll in code.
    chassis = [part("Body", prim, v["colour"], body_pos, body_size)]
    chassis += [part(n, p, m, pos, s, rt) for n, p, m, pos, s, rt in v["parts"]]
    children = [node("Chassis", children=chassis)]
    children += [wheel(n, (x, radius, z), radius, width) for n, x, z in wheels]
    children += [
        node("Seat", v["seat"]),
        node("FXPoint", (0, 0.1, 0), scale=(v["fx_scale"],) * 3),
        part("Highlight", "Cylinder", "hl_ring", (0, 0.03, 0), (cw * 1.35, 0.02, cl * 1.15), active=False),
        node("WreckSmoke", (0, 0, 0), components=[fx_component(["WreckSmoke/Smoke"])],
             children=[wreck_smoke_system("Smoke", (0, body_pos[1] + body_size[1] / 2, 0.3))], active=False),
        node("RideSmoke", (0, 0, 0), components=[fx_component(["RideSmoke/Puffs"])],
             children=[ride_smoke_system("Puffs", v["exhaust"])], active=False),
        node("Arrow", (0, top + 0.9, 0), active=False, children=[
            part("Plain", "Cone", "arrow_white", (0, 0, 0), (0.7, 0.9, 0.7), (180, 0, 0)),
            part("Highlighted", "Cone", "arrow_yellow", (0, 0.1, 0), (0.95, 1.15, 0.95), (180, 0, 0),
                 active=False),
        ]),
        fuel_gauge(top),
    ]
    components = [
        # Spawn points take vehicles from the pools (tools/content/gen_sections.py preloads them).
        {"type": "PooledObject"},
        {"type": "Rigidbody", "mass": 1, "useGravity": False, "isKinematic": True, "angularDrag": 0.5},
        {"type": "BoxCollider", "isTrigger": True, "center": r(list(ccenter)), "size": r([cw, ch, cl])},
        {"type": "BlobShadow", "size": v["shadow"]},
        {"type": "DamageScript",
         "rigidbody": ref("", "Rigidbody"),
         "nbrDamage": life,
         "timeBeforeDisable": 3,
         "explose": True,
         "speedExplose": 12,
         "speedrotationExplose": 4,
         "minDirExploseX": 0.3,
         "minDirExploseZ": 0.5,
         "minDirExploseY": 0.6,
         "hitFx": asset("fx/HitHeavy", "FX"),
         "mesh": ref("Chassis/Body", "MeshRenderer"),
         "DisableColor": "#3A3A40",
         "blinkMaterial": asset("materials/game/veh_highlight"),
         "warningMaterial": asset("materials/game/veh_warning"),
         "maxTimerBlink": 0.5,
         "minTimerBlink": 0.1,
         "toSubTimer": 0.1,
         "nbrScoreToAdd": 3},
        {"type": "HitBlink", "damageable": ref("", "DamageScript"), "renderer": ref("Chassis/Body", "MeshRenderer"),
         "hideOnBlink": True, "blinkCount": 4, "blinkDelay": 0.06},
        {"type": "Animator", "runtimeAnimatorController": asset("vehicles/anim/Vehicle")},
        {"type": "Vehicule",
         "damageScript": ref("", "DamageScript"),
         "positionAttach": ref("Seat"),
         "life": life,
         "speed": speed,
         "rotationSpeed": rot_speed,
         "timerInvuStart": invu,
         "timerFuel": fuel,
         "wheels": [ref(n) for n, _, _ in wheels],
         "animator": ref("", "Animator"),
         # Degrees per metre driven: rolls without slipping.
         "wheelRotation": r(360.0 / (6.2832 * radius)),
         "jaugeFuelVehicule": ref("FuelGauge/Bar", "JaugeFuelVehicule"),
         "hightlight": ref("Highlight"),
         "disableFX": ref("WreckSmoke", "FX"),
         "scriptSmokeVehicle": ref("", "ScriptSmokeVehicle"),
         "SmokeRide": ref("RideSmoke", "FX"),
         "posFXTakeControl": ref("FXPoint"),
         "arrowParent": ref("Arrow"),
         "arrowHightlight": ref("Arrow/Highlighted"),
         "arrowNone": ref("Arrow/Plain")},
        {"type": "ScriptSmokeVehicle",
         "vehicule": ref("", "Vehicule"),
         "disableFX": ref("WreckSmoke", "FX"),
         "startEmit": 0.4,
         "minMaxEmit": [4, 30],
         "startColor": "#D8D8D8C0",
         "endColor": "#141418E0"},
    ]
    return template(name, components, children)


def vehicle_clips():
    ex, ez, py = "localEulerAngles.x", "localEulerAngles.z", "localPosition.y"
    return {
        "parked": {"length": 1.0, "loop": True, "curves": [
            curve("Chassis", py, [(0, 0), (1.0, 0)]), curve("Chassis", ex, [(0, 0), (1.0, 0)]),
            curve("Chassis", ez, [(0, 0), (1.0, 0)])]},
        # Driven: a light bounce on the road.
        "drive": {"length": 0.36, "loop": True, "curves": [
            curve("Chassis", py, [(0, 0), (0.18, 0.05), (0.36, 0)]),
            curve("Chassis", ex, [(0, -1), (0.18, 1), (0.36, -1)]),
            curve("Chassis", ez, [(0, 0), (0.36, 0)])]},
        # Fuel running out: a faster, rattling bounce.
        "warning": {"length": 0.16, "loop": True, "curves": [
            curve("Chassis", py, [(0, 0), (0.08, 0.08), (0.16, 0)]),
            curve("Chassis", ez, [(0, -3), (0.08, 3), (0.16, -3)]),
            curve("Chassis", ex, [(0, -2), (0.08, 2), (0.16, -2)])]},
        # Wrecked: the nose kicks up and the chassis settles askew.
        "eject": {"length": 0.5, "loop": False, "curves": [
            curve("Chassis", py, [(0, 0), (0.15, 0.45), (0.5, 0.05)]),
            curve("Chassis", ex, [(0, 0), (0.15, -22), (0.5, -6)]),
            curve("Chassis", ez, [(0, 0), (0.5, 8)])]},
    }


def write_vehicle_animator():
    for name, clip in vehicle_clips().items():
        write("vehicles/anim/" + name, dict({"type": "AnimationClip"}, **clip))
    is_on = lambda p: {"mode": "If", "parameter": p}  # noqa: E731
    is_off = lambda p: {"mode": "IfNot", "parameter": p}  # noqa: E731
    write("vehicles/anim/Vehicle", {
        "type": "AnimatorController",
        "parameters": [{"name": "Active", "kind": "Bool"}, {"name": "Warning", "kind": "Bool"},
                       {"name": "Eject", "kind": "Bool"}],
        "layers": [{
            "name": "Base Layer",
            "defaultState": "Parked",
            "anyStateTransitions": [transition("Eject", [is_on("Eject")], 0.05, canTransitionToSelf=False)],
            "states": [
                {"name": "Parked", "motion": asset("vehicles/anim/parked"),
                 "transitions": [transition("Drive", [is_on("Active")], 0.1)]},
                {"name": "Drive", "motion": asset("vehicles/anim/drive"),
                 "transitions": [transition("Warning", [is_on("Warning")], 0.1),
                                 transition("Parked", [is_off("Active")], 0.2)]},
                {"name": "Warning", "motion": asset("vehicles/anim/warning"),
                 "transitions": [transition("Parked", [is_off("Active")], 0.2),
                                 transition("Drive", [is_off("Warning")], 0.1)]},
                {"name": "Eject", "motion": asset("vehicles/anim/eject"), "transitions": []},
            ],
        }],
    })


def write_vehicles():
    write_vehicle_animator()
    for name, v in VEHICLES.items():
        life, speed, rot_speed, invu, fuel = v["stats"]
        write("vehicles/" + name, vehicle_template(name, v))
        write("vehicles/data/" + name, {
            "type": "VehicleDataDef",
            "purchaseCost": v["cost"],
            "unlockLevel": v["unlock"],
            "prefab": asset("vehicles/" + name, "Vehicule"),
            "stats": {"life": life, "speed": speed, "rotationSpeed": rot_speed, "timeInvuStart": invu,
                      "timerFuel": fuel},
        })


# ---- obstacles ---------------------------------------------------------------------------------

# name: strength, score, knock-away (speed, spin), hit effect, wreck colour, collider (size, centre),
# the body (primitive, material, position, scale) and extra parts. A vehicle is wrecked by whatever
# is at least as strong as itself: cones give way to any vehicle, walls to the Tank alone, and
# blocks to none.
OBSTACLES = {
    "Cone": {
        "damage": 0, "score": 1, "knock": (14, 6), "fx": "Hit", "disable": "#7A3A10",
        "collider": ((0.8, 1.0, 0.8), (0, 0.5, 0)),
        "body": ("Cone", "obs_cone", (0, 0.52, 0), (0.7, 0.95, 0.7)),
        "parts": [
            ("Band", "Cylinder", "obs_cone_band", (0, 0.55, 0), (0.43, 0.14, 0.43)),
            ("Base", "Box", "obs_cone", (0, 0.04, 0), (0.85, 0.08, 0.85)),
        ],
    },
    "Barrel": {
        "damage": 1, "score": 2, "knock": (13, 6), "fx": "Hit", "disable": "#5A1A1C",
        "collider": ((1.0, 1.25, 1.0), (0, 0.62, 0)),
        "body": ("Cylinder", "obs_barrel", (0, 0.6, 0), (0.9, 1.2, 0.9)),
        "parts": [
            ("BandLow", "Cylinder", "obs_barrel_band", (0, 0.32, 0), (0.94, 0.12, 0.94)),
            ("BandHigh", "Cylinder", "obs_barrel_band", (0, 0.9, 0), (0.94, 0.12, 0.94)),
        ],
    },
    "Crate": {
        "damage": 2, "score": 3, "knock": (12, 5), "fx": "Hit", "disable": "#4A3018",
        "collider": ((1.35, 1.35, 1.35), (0, 0.67, 0)),
        "body": ("Box", "obs_crate", (0, 0.65, 0), (1.3, 1.3, 1.3)),
        "parts": [
            ("EdgeTop", "Box", "obs_crate_frame", (0, 1.27, -0.62), (1.34, 0.1, 0.1)),
            ("EdgeBottom", "Box", "obs_crate_frame", (0, 0.05, -0.62), (1.34, 0.1, 0.1)),
            ("EdgeL", "Box", "obs_crate_frame", (-0.62, 0.65, -0.62), (0.1, 1.3, 0.1)),
            ("EdgeR", "Box", "obs_crate_frame", (0.62, 0.65, -0.62), (0.1, 1.3, 0.1)),
            ("Brace", "Box", "obs_crate_frame", (0, 0.65, -0.66), (0.12, 1.6, 0.04), (0, 0, 45)),
        ],
    },
    "Barrier": {
        "damage": 3, "score": 5, "knock": (12, 4), "fx": "HitHeavy", "disable": "#5A1A1C",
        "collider": ((3.3, 1.3, 0.8), (0, 0.65, 0)),
        "body": ("RoundedBox", "obs_barrier", (0, 0.5, 0), (3.2, 1.0, 0.7)),
        "parts": [
            ("Top", "Box", "obs_barrier_white", (0, 1.1, 0), (3.2, 0.22, 0.45)),
            ("StripeA", "Box", "obs_barrier_white", (-1.0, 0.5, -0.36), (0.35, 0.9, 0.04), (0, 0, 35)),
            ("StripeB", "Box", "obs_barrier_white", (0, 0.5, -0.36), (0.35, 0.9, 0.04), (0, 0, 35)),
            ("StripeC", "Box", "obs_barrier_white", (1.0, 0.5, -0.36), (0.35, 0.9, 0.04), (0, 0, 35)),
        ],
    },
    "Wall": {
        "damage": 5, "score": 8, "knock": (10, 3), "fx": "HitHeavy", "disable": "#4A2418",
        "collider": ((8.0, 4.8, 1.1), (0, 2.4, 0)),
        "body": ("Box", "obs_wall", (0, 2.25, 0), (8.0, 4.5, 1.0)),
        "parts": [
            ("Cap", "Box", "obs_wall_cap", (0, 4.62, 0), (8.3, 0.35, 1.2)),
            ("Course1", "Box", "obs_wall_mortar", (0, 0.9, -0.51), (8.0, 0.08, 0.04)),
            ("Course2", "Box", "obs_wall_mortar", (0, 1.8, -0.51), (8.0, 0.08, 0.04)),
            ("Course3", "Box", "obs_wall_mortar", (0, 2.7, -0.51), (8.0, 0.08, 0.04)),
            ("Course4", "Box", "obs_wall_mortar", (0, 3.6, -0.51), (8.0, 0.08, 0.04)),
            ("Sign", "RoundedBox", "obs_hazard", (0, 2.3, -0.55), (2.2, 1.0, 0.08)),
        ],
    },
    "Block": {
        "damage": 7, "score": 0, "knock": (6, 2), "fx": "HitHeavy", "disable": "#1A1D24",
        "collider": ((4.0, 4.0, 4.0), (0, 2.0, 0)),
        "body": ("RoundedBox", "obs_block", (0, 2.0, 0), (4.0, 4.0, 4.0)),
        "parts": [
            ("BandLow", "Box", "obs_hazard", (0, 0.45, 0), (4.06, 0.35, 4.06)),
            ("BandHigh", "Box", "obs_hazard", (0, 3.55, 0), (4.06, 0.35, 4.06)),
            ("CrossA", "Box", "obs_hazard", (0, 2.0, -2.03), (0.4, 3.6, 0.04), (0, 0, 40)),
            ("CrossB", "Box", "obs_hazard", (0, 2.0, -2.03), (0.4, 3.6, 0.04), (0, 0, -40)),
        ],
    },
}


def obstacle_template(name, o):
    size, center = o["collider"]
    prim, mat, bpos, bscale = o["body"]
    speed, spin = o["knock"]
    children = [part("Body", prim, mat, bpos, bscale)]
    for p in o["parts"]:
        children.append(part(p[0], p[1], p[2], p[3], p[4], p[5] if len(p) > 5 else (0, 0, 0)))
    components = [
        # Parked until knocked away.
        {"type": "Rigidbody", "mass": 1, "useGravity": False, "isKinematic": True, "constraints": "FreezeAll",
         "angularDrag": 0.5},
        {"type": "BoxCollider", "isTrigger": True, "center": r(list(center)), "size": r(list(size))},
        {"type": "DamageScript",
         "rigidbody": ref("", "Rigidbody"),
         "nbrDamage": o["damage"],
         "timeBeforeDisable": 3,
         "explose": True,
         "speedExplose": speed,
         "speedrotationExplose": spin,
         "minDirExploseX": 0.35,
         "minDirExploseZ": 0.6,
         "minDirExploseY": 0.55,
         "hitFx": asset("fx/" + o["fx"], "FX"),
         "mesh": ref("Body", "MeshRenderer"),
         "DisableColor": o["disable"],
         "nbrScoreToAdd": o["score"]},
        {"type": "HitBlink", "damageable": ref("", "DamageScript"), "renderer": ref("Body", "MeshRenderer"),
         "hideOnBlink": True, "blinkCount": 4, "blinkDelay": 0.05},
    ]
    return template(name, components, children)


def write_obstacles():
    for name, o in OBSTACLES.items():
        write("obstacles/" + name, obstacle_template(name, o))


# ---- zombies -----------------------------------------------------------------------------------

ZOMBIES = {
    # scale of the body, skin and shirt, strength, score, knock-away (speed, spin)
    "Walker": {"scale": 0.85, "skin": "zmb_skin_walker", "shirt": "zmb_shirt_walker", "damage": 0,
               "score": 2, "knock": (12, 6)},
    "Brute": {"scale": 1.15, "skin": "zmb_skin_brute", "shirt": "zmb_shirt_brute", "damage": 1,
              "score": 4, "knock": (10, 4), "bulk": 1.35},
}

ARM_FORWARD = -80  # arms held out in front


def limb(name, pos, rot, length, thick, mat):
    return node(name, pos, rot, children=[
        part("Mesh", "Capsule", mat, (0, -length, 0), (thick, length, thick)),
    ])


def zombie_body(z):
    bulk = z.get("bulk", 1.0)
    skin, shirt = z["skin"], z["shirt"]
    head = part("Head", "Sphere", skin, (0, 1.68, 0.06), (0.44, 0.44, 0.44), children=[
        part("EyeL", "Sphere", "zmb_eye", (-0.2, 0.08, 0.42), (0.18, 0.18, 0.12)),
        part("EyeR", "Sphere", "zmb_eye", (0.2, 0.08, 0.42), (0.18, 0.18, 0.12)),
        part("Jaw", "Box", skin, (0, -0.32, 0.1), (0.7, 0.22, 0.7)),
    ])
    return node("Body", children=[
        part("Torso", "RoundedBox", shirt, (0, 1.15, 0), (0.6 * bulk, 0.62, 0.36 * bulk)),
        part("Belt", "Box", "zmb_pants", (0, 0.86, 0), (0.58 * bulk, 0.14, 0.34 * bulk)),
        head,
        limb("ArmL", (-0.38 * bulk, 1.42, 0), (ARM_FORWARD, 0, 0), 0.32, 0.17 * bulk, skin),
        limb("ArmR", (0.38 * bulk, 1.42, 0), (ARM_FORWARD, 0, 0), 0.32, 0.17 * bulk, skin),
        limb("LegL", (-0.15 * bulk, 0.86, 0), (0, 0, 0), 0.4, 0.22 * bulk, "zmb_pants"),
        limb("LegR", (0.15 * bulk, 0.86, 0), (0, 0, 0), 0.4, 0.22 * bulk, "zmb_pants"),
    ])


def zombie_template(name, z):
    s = z["scale"]
    bulk = z.get("bulk", 1.0)
    speed, spin = z["knock"]
    children = [
        node("Visual", scale=(s, s, s), components=[
            # Off while waiting; switched on when the zombie starts chasing.
            {"type": "Animator", "enabled": False, "runtimeAnimatorController": asset("zombies/anim/Zombie")},
            {"type": "BlobShadow", "size": 1.1 * bulk},
        ], children=[zombie_body(z)]),
        # Hidden once knocked away, so kept apart from the root.
        node("Hitbox", components=[
            {"type": "CapsuleCollider", "isTrigger": True, "center": r([0, 0.9 * s, 0.1]),
             "radius": r(0.38 * s * bulk), "height": r(1.8 * s), "direction": 1},
        ]),
    ]
    # Pooled: hordes take their zombies from the pools, and a smashed one goes back after its delay.
    components = [
        {"type": "PooledObject"},
        {"type": "Rigidbody", "mass": 1, "useGravity": False, "isKinematic": True, "angularDrag": 0.5},
        {"type": "DamageScript",
         "rigidbody": ref("", "Rigidbody"),
         "nbrDamage": z["damage"],
         "timeBeforeDisable": 2.5,
         "explose": True,
         "speedExplose": speed,
         "speedrotationExplose": spin,
         "minDirExploseX": 0.4,
         "minDirExploseZ": 0.6,
         "minDirExploseY": 0.7,
         "hitFx": asset("fx/HitZombie", "FX"),
         "mesh": ref("Visual/Body/Torso", "MeshRenderer"),
         "DisableColor": "#3B4A2E",
         "nbrScoreToAdd": z["score"]},
        {"type": "HitBlink", "damageable": ref("", "DamageScript"),
         "renderer": ref("Visual/Body/Torso", "MeshRenderer"), "hideOnBlink": True, "blinkCount": 4,
         "blinkDelay": 0.05},
        {"type": "AIZombie",
         "damageScript": ref("", "DamageScript"),
         "anim": ref("Visual", "Animator"),
         "body": ref("", "Rigidbody"),
         "collider": ref("Hitbox", "CapsuleCollider")},
    ]
    return template(name, components, children)


def curve(path, prop, keys):
    return {"path": path, "property": prop, "curve": {"keys": r([list(k) for k in keys])}}


def zombie_clips():
    f = ARM_FORWARD
    ex = "localEulerAngles.x"
    return {
        "idle": {"length": 1.4, "loop": True, "curves": [
            curve("Body", "localEulerAngles.z", [(0, -4), (0.7, 4), (1.4, -4)]),
            curve("Body", ex, [(0, 6), (1.4, 6)]),
            curve("Body/ArmL", ex, [(0, f), (0.7, f + 8), (1.4, f)]),
            curve("Body/ArmR", ex, [(0, f + 8), (0.7, f), (1.4, f + 8)]),
            curve("Body/LegL", ex, [(0, 0), (1.4, 0)]),
            curve("Body/LegR", ex, [(0, 0), (1.4, 0)]),
        ]},
        "run": {"length": 0.6, "loop": True, "curves": [
            curve("Body/LegL", ex, [(0, 35), (0.3, -35), (0.6, 35)]),
            curve("Body/LegR", ex, [(0, -35), (0.3, 35), (0.6, -35)]),
            curve("Body/ArmL", ex, [(0, f - 6), (0.3, f + 10), (0.6, f - 6)]),
            curve("Body/ArmR", ex, [(0, f + 10), (0.3, f - 6), (0.6, f + 10)]),
            curve("Body", ex, [(0, 14), (0.6, 14)]),
            curve("Body", "localEulerAngles.z", [(0, -6), (0.3, 6), (0.6, -6)]),
            curve("Body", "localPosition.y", [(0, 0), (0.15, 0.07), (0.3, 0), (0.45, 0.07), (0.6, 0)]),
        ]},
        "hit": {"length": 0.4, "loop": False, "curves": [
            curve("Body", ex, [(0, 0), (0.15, -35), (0.4, -25)]),
            curve("Body/ArmL", ex, [(0, f), (0.15, -150), (0.4, -140)]),
            curve("Body/ArmR", ex, [(0, f), (0.15, -150), (0.4, -140)]),
        ]},
        "win": {"length": 0.8, "loop": True, "curves": [
            curve("Body", "localPosition.y", [(0, 0), (0.4, 0.25), (0.8, 0)]),
            curve("Body/ArmL", ex, [(0, -165), (0.4, -130), (0.8, -165)]),
            curve("Body/ArmR", ex, [(0, -130), (0.4, -165), (0.8, -130)]),
            curve("Body/LegL", ex, [(0, 0), (0.4, 20), (0.8, 0)]),
            curve("Body/LegR", ex, [(0, 0), (0.4, -20), (0.8, 0)]),
        ]},
    }


def transition(dest, conditions, duration=0.1, **extra):
    t = {"destinationState": dest, "conditions": conditions, "duration": duration}
    t.update(extra)
    return t


def write_zombies():
    for name, clip in zombie_clips().items():
        write("zombies/anim/" + name, dict({"type": "AnimationClip"}, **clip))
    # The animator is only on while chasing, so it starts running; "Idle" pauses on the spot,
    # "Hit" and "Win" are one-shot reactions for the manager and the end of the level.
    write("zombies/anim/Zombie", {
        "type": "AnimatorController",
        "parameters": [{"name": "Idle", "kind": "Bool"}, {"name": "Hit", "kind": "Trigger"},
                       {"name": "Win", "kind": "Trigger"}],
        "layers": [{
            "name": "Base Layer",
            "defaultState": "Run",
            "anyStateTransitions": [
                transition("Hit", [{"mode": "If", "parameter": "Hit"}], 0.05),
                transition("Win", [{"mode": "If", "parameter": "Win"}]),
            ],
            "states": [
                {"name": "Run", "motion": asset("zombies/anim/run"),
                 "transitions": [transition("Idle", [{"mode": "If", "parameter": "Idle"}], 0.2)]},
                {"name": "Idle", "motion": asset("zombies/anim/idle"),
                 "transitions": [transition("Run", [{"mode": "IfNot", "parameter": "Idle"}], 0.2)]},
                {"name": "Hit", "motion": asset("zombies/anim/hit"), "transitions": []},
                {"name": "Win", "motion": asset("zombies/anim/win"), "transitions": []},
            ],
        }],
    })
    for name, z in ZOMBIES.items():
        write("zombies/" + name, zombie_template(name, z))


# ---- test track --------------------------------------------------------------------------------

JUMP_TIME = 1.4  # CoreDef player.timeFly: the flight after a wreck carries on at the vehicle's speed


def data(name):
    return asset("vehicles/data/" + name)


class Track:
    def __init__(self):
        self.children = []
        self.rows = []
        self.counts = {}

    def _name(self, base):
        n = self.counts.get(base, 0)
        self.counts[base] = n + 1
        return "%s_%02d" % (base, n)

    def obstacle(self, kind, x, z):
        self.children.append({"template": "obstacles/" + kind, "name": self._name(kind),
                              "position": r([x, 0, z])})
        self.rows.append((z, "obstacle", "%s x=%g" % (kind, x)))

    def row(self, kind, z, xs):
        for x in xs:
            self.obstacle(kind, x, z)

    def spawn(self, z, entries, x=0.0, note=""):
        listing = [{"element": data(n), "weight": w} for n, w in entries]
        self.children.append(node(self._name("Spawn"), (x, 0, z), components=[
            {"type": "SpawnVehicule", "listDataPrefab": listing}]))
        what = entries[0][0] if len(entries) == 1 else ", ".join("%s %d" % e for e in entries)
        self.rows.append((z, "vehicle", "x=%g %s%s" % (x, what, note)))

    def horde(self, kind, x, z, xcount, zcount, spacing):
        self.children.append(node(self._name("Horde" + kind), (x, 0, z), components=[
            {"type": "AISpawner", "prefabSpawn": asset("zombies/" + kind, "AIZombie"), "spacing": spacing,
             "randomOffset": 0.3, "xCount": xcount, "zCount": zcount}]))
        self.rows.append((z, "zombies", "%s %dx%d from x=%g step %g (z to %g)" % (
            kind, xcount, zcount, x, spacing, z + spacing * (zcount - 1))))

    def relay(self, name, landing):
        """A vehicle just ahead of where the runner lands, so that it runs into it on foot."""
        half = VEHICLES[name]["collider"][0][2] / 2
        z = round(landing + 1.2 + half + 0.3, 1)
        self.spawn(z, [(name, 1)], note=" (relay)")
        return z

    def leg_end(self, name, mount):
        _, speed, _, _, fuel = VEHICLES[name]["stats"]
        out = mount + speed * fuel
        return out, out + speed * JUMP_TIME


MIX = [("Scooter", 2), ("Buggy", 3), ("Pickup", 3), ("Truck", 2), ("Tank", 1)]


def build_track():
    t = Track()
    C = (-1.5, 0, 1.5)

    # Leg 1: the Truck in front of the start; the runner touches it at once on foot.
    mount = 6.0
    t.spawn(mount, [("Truck", 1)], note=" (first vehicle)")
    t.row("Cone", 16, C)
    t.row("Cone", 21, (-0.75, 0.75))
    t.row("Barrel", 27, (-1.2, 0, 1.2))
    t.row("Crate", 34, C)
    t.row("Cone", 39, (-3, 3))
    t.horde("Walker", -3, 52, 4, 3, 2)
    t.row("Barrel", 70, (-2, 0, 2))
    t.row("Barrier", 78, (-5.6, 5.6))
    t.spawn(82, MIX, x=-7)
    t.horde("Brute", -2.5, 90, 3, 2, 2.5)
    t.row("Crate", 104, C)
    out, landing = t.leg_end("Truck", mount)
    # The relay comes about 12 after the fuel runs out: caught in the air with a press, or on foot
    # by a tutorial rider who lifts the finger at the fuel freeze.
    relay = out + 14
    t.spawn(relay, [("Tank", 1)], note=" (relay, %g after the first fuel-out)" % (relay - out))
    mount = relay

    # Leg 2: the Tank smashes everything up to the wall.
    t.row("Crate", mount + 18, C)
    t.obstacle("Barrier", 0, mount + 28)
    t.row("Barrel", mount + 40, (-1.5, 1.5))
    t.row("Cone", mount + 44, (-0.8, 0.8))
    t.horde("Walker", -4, mount + 53, 5, 3, 2)
    t.obstacle("Wall", 0, mount + 73)
    t.row("Block", mount + 84, (-7, 7))
    t.horde("Brute", -2.5, mount + 98, 3, 3, 2.5)
    t.spawn(mount + 108, MIX, x=7)
    t.obstacle("Barrier", 0, mount + 118)
    t.row("Crate", mount + 118, (-2.6, 2.6))
    out, landing = t.leg_end("Tank", mount)
    mount = t.relay("Pickup", landing)

    # Leg 3: the Pickup (strength 3) smashes cones and barrels, and is wrecked by a wall.
    t.row("Cone", mount + 12, C)
    t.row("Barrel", mount + 22, (-1.2, 0, 1.2))
    t.row("Crate", mount + 30, (-3.2, 3.2))
    t.horde("Walker", -2, mount + 38, 3, 2, 2)
    t.spawn(mount + 50, MIX, x=-7)
    wall = mount + 72
    t.obstacle("Wall", 0, wall)
    _, speed, _, _, _ = VEHICLES["Pickup"]["stats"]
    front = VEHICLES["Pickup"]["collider"][0][2] / 2
    wreck = wall - OBSTACLES["Wall"]["collider"][0][2] / 2 - front
    mount = t.relay("Truck", wreck + speed * JUMP_TIME)

    # Leg 4: the Truck again, through crates and a Brute pack.
    t.row("Cone", mount + 12, (-2, 0, 2))
    t.row("Crate", mount + 22, C)
    t.horde("Brute", -2.5, mount + 34, 3, 2, 2.5)
    t.row("Barrel", mount + 50, (-1.5, 0, 1.5))
    t.row("Barrier", mount + 60, (-5.6, 5.6))
    t.spawn(mount + 66, MIX, x=7)
    t.row("Crate", mount + 78, (-1.5, 0, 1.5))
    t.row("Block", mount + 90, (-7, 7))
    out, landing = t.leg_end("Truck", mount)
    mount = t.relay("Buggy", landing)

    # Leg 5: the Buggy (strength 2) only meets cones and walkers.
    t.row("Cone", mount + 10, C)
    t.horde("Walker", -1, mount + 24, 2, 2, 2)
    t.row("Cone", mount + 38, (-0.75, 0.75))
    t.row("Barrel", mount + 44, (-3.5, 3.5))
    t.spawn(mount + 50, MIX, x=-7)
    out, landing = t.leg_end("Buggy", mount)
    mount = t.relay("Tank", landing)

    # Leg 6: the Tank through a second wall and a barrier.
    t.row("Crate", mount + 15, C)
    t.horde("Walker", -4, mount + 30, 5, 2, 2)
    t.obstacle("Barrier", 0, mount + 48)
    t.obstacle("Wall", 0, mount + 70)
    t.row("Block", mount + 82, (-7, 7))
    t.horde("Brute", -2.5, mount + 95, 3, 3, 2.5)
    t.row("Barrel", mount + 118, (-1.5, 0, 1.5))
    t.spawn(mount + 110, MIX, x=7)
    out, landing = t.leg_end("Tank", mount)
    mount = t.relay("Truck", landing)

    # Leg 7: the Truck.
    t.row("Cone", mount + 12, C)
    t.row("Crate", mount + 24, (-1.5, 1.5))
    t.horde("Walker", -3, mount + 40, 4, 3, 2)
    t.row("Barrel", mount + 62, C)
    t.spawn(mount + 70, MIX, x=-7)
    t.row("Crate", mount + 86, C)
    out, landing = t.leg_end("Truck", mount)
    mount = t.relay("Pickup", landing)

    # Leg 8: the Pickup to a last Tank.
    t.row("Cone", mount + 12, C)
    t.horde("Walker", -2, mount + 28, 3, 2, 2)
    t.row("Barrel", mount + 45, (-1.2, 1.2))
    out, landing = t.leg_end("Pickup", mount)
    mount = t.relay("Tank", landing)

    # Leg 9: the Tank to the end point.
    t.row("Crate", mount + 15, C)
    t.obstacle("Barrier", 0, mount + 30)
    t.horde("Brute", -2.5, mount + 45, 3, 2, 2.5)
    t.row("Barrel", mount + 60, C)
    t.row("Block", mount + 70, (-7, 7))

    t.rows.sort(key=lambda row: row[0])
    return t


def write_track():
    t = build_track()
    write("track/TestTrack", template("TestTrack", [], t.children))
    return t


# ---- links in existing files ---------------------------------------------------------------------


def with_key_after(d, after, key, value):
    """d with key set, placed after `after` when new (keeps the files' field order readable)."""
    if key in d:
        d[key] = value
        return d
    out = {}
    for k, v in d.items():
        out[k] = v
        if k == after:
            out[key] = value
    if key not in out:
        out[key] = value
    return out


def find(children, name):
    for c in children:
        if c.get("name") == name:
            return c
    return None


def component(obj, type_name):
    for c in obj.get("components", []):
        if c.get("type") == type_name:
            return c
    return None


def catch_ring():
    def volume(name, radius, mat, active):
        return node(name, components=[
            {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.5, 0], "radius": radius}],
            children=[part("Ring", "Cylinder", mat, (0, 0.03, 0), (2 * radius, 0.02, 2 * radius))],
            active=active)

    return node("CatchRing", components=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "HelperCatchVehicule",
         "triggerJump": ref("CatchRing/TriggerJump"),
         "triggerRunning": ref("CatchRing/TriggerRunning"),
         "player": ref("", "Player")},
    ], children=[
        volume("TriggerJump", 3.5, "catch_ring_jump", False),
        volume("TriggerRunning", 1.2, "catch_ring_run", True),
    ], active=False)


def patch_player():
    p = read("runner/Player")
    children = [c for c in p["children"] if c.get("name") != "CatchRing"]
    seat = next(i for i, c in enumerate(children) if c.get("name") == "VehicleSeat")
    children.insert(seat + 1, catch_ring())
    p["children"] = children
    comps = p["components"]
    swerve = next(c for c in comps if c.get("type") == "SwerveRunnerRotation")
    swerve["deltaMax"] = r(BAND_HALF)
    # Drag to heading, on foot and on every vehicle: degrees = rotationSensibility * drag / screen
    # height * 360. At 0.3 a tenth of the screen height turns 10.8 degrees and the heading limit
    # takes about a third of it, so the heading follows how far the finger goes.
    next(c for c in comps if c.get("type") == "SwerveRunnerRotation")["rotationSensibility"] = 0.3
    i = next(i for i, c in enumerate(comps) if c.get("type") == "Player")
    player = with_key_after(comps[i], "deltoPosYWhenRun", "fxChoc", asset("fx/Landing", "FX"))
    player = with_key_after(player, "attachVehicule", "cercleHelp", ref("CatchRing", "HelperCatchVehicule"))
    comps[i] = player
    write("runner/Player", p)


def patch_core_def():
    d = read("core/CoreDef")
    v = d["vehicules"]
    v = {"defaultVehicle": data("Buggy"), **{k: x for k, x in v.items() if k != "defaultVehicle"}}
    v = with_key_after(v, "timeBeforeEndStartWarning", "fxShockWave", asset("fx/ShockWave", "FX"))
    d["vehicules"] = v
    d["ai"] = {"prefab": asset("zombies/Walker", "AIZombie"), **{k: x for k, x in d["ai"].items() if k != "prefab"}}
    write("core/CoreDef", d)


def patch_camera():
    rig = read("core/CameraRig")
    camera = find(find(rig["children"], "Offset")["children"], "Camera")
    shake = component(camera, "FXCamShake")
    if shake is None:
        camera["components"].append({"type": "FXCamShake", "id": CAM_ID})
    else:
        shake["id"] = CAM_ID
    write("core/CameraRig", rig)


def patch_scene():
    scene = read("scenes/game")
    level = find(scene["objects"], "Level")
    run = find(level["children"], "Run")

    # The run's score and zombie manager live next to the run controller.
    for type_name in ("ScoreController", "AIManager"):
        if component(run, type_name) is None:
            run["components"].append({"type": type_name})
    core = component(run, "CoreController")
    core = with_key_after(core, "cam", "scoreController", ref("Level/Run", "ScoreController"))
    core = with_key_after(core, "scoreController", "aIManager", ref("Level/Run", "AIManager"))
    run["components"] = [core if c.get("type") == "CoreController" else c for c in run["components"]]

    # The application controller (tools/content/gen_meta.py) drives the run now.
    run["components"] = [c for c in run["components"] if c.get("type") != "RunBootstrap"]

    # The scene lays generated levels (tools/content/gen_sections.py); the test track is kept as a
    # template for trying vehicles and obstacles: a TestTrack component with core = the Run
    # object's CoreController and trackPrefab = track/TestTrack plays it in a scene.
    write("scenes/game", scene)


def main():
    write_materials()
    write_effects()
    write_vehicles()
    write_obstacles()
    write_zombies()
    track = write_track()
    patch_player()
    patch_core_def()
    patch_camera()
    patch_scene()

    print("Test track (runner line x = 0):")
    for z, kind, what in track.rows:
        print("  z=%7.1f  %-8s %s" % (z, kind, what))


if __name__ == "__main__":
    main()
