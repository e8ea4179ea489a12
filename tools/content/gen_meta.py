#!/usr/bin/env python3
"""Writes the meta game's content under assets/meta/: the upgrade definitions and the meta
configuration (idle earnings and the vehicle roster in unlock order).

    python3 tools/content/gen_meta.py

A won level pays its score times the best zone's multiplier, some 40 to 80 coins on the early
levels, so the first level of every upgrade costs about two won levels.
"""

import json
from pathlib import Path

ASSETS = Path(__file__).resolve().parents[2] / "assets"

# The ids the runner template (jumpAddID, addLifeVehiculeID) and the application controller
# (idleTypeId) name.
UPGRADES = [
    # caption, typeId, costs, postCostInc, maxLevel, startValue, step, maxValue
    ("upgrade_jump", "upgrade_jump", [120, 250, 400, 600, 850], 1100, 20, 0.0, 0.05, 1.0),
    ("upgrade_fuel", "upgrade_fuel", [120, 250, 400, 600, 850], 1100, 20, 0.0, 0.5, 10.0),
    ("upgrade_idle", "upgrade_idle", [150, 300, 500, 750, 1000], 1300, -1, 60.0, 30.0, -1),
]

IDLE = {"minIdleDurationSeconds": 600, "maxIdleDurationSeconds": 7200, "rewardedVideoMultiplier": 3}
ROSTER = ["Scooter", "Buggy", "Pickup", "Truck", "Tank"]


def write(name, data):
    path = ASSETS / (name + ".json")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2) + "\n")


def unlock_level(vehicle):
    return json.loads((ASSETS / "vehicles" / "data" / (vehicle + ".json")).read_text()).get("unlockLevel", 0)


def main():
    upgrades = []
    for caption, type_id, costs, post, max_level, start, step, max_value in UPGRADES:
        upgrades.append({
            "caption": caption,
            "typeId": type_id,
            "costs": costs,
            "postCostInc": post,
            "maxLevel": max_level,
            "startValue": start,
            "levels": [{"valueToAdd": step}],
            "maxValue": max_value,
        })
    write("meta/UpgradableDef", {"type": "UpgradableDef", "upgradableList": upgrades})
    roster = sorted(ROSTER, key=unlock_level)  # stable: equal levels keep the table's order
    write("meta/MetaDef", {
        "type": "MetaDef",
        "idleConf": IDLE,
        "Vehicles": [{"asset": "vehicles/data/" + v} for v in roster],
    })
    print("meta: %d upgrades, roster %s" % (len(upgrades), ", ".join("%s@%d" % (v, unlock_level(v)) for v in roster)))


if __name__ == "__main__":
    main()
