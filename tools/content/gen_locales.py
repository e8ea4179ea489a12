#!/usr/bin/env python3
"""Writes the locales under assets/locales/: one locale data asset per language (its keys as two
parallel lists) and the list of locales, English first (the default).

    python3 tools/content/gen_locales.py

Every key the game's code and content look up has a text in every language: the vehicles'
names ("vehicle_" + the vehicle's id in lower case), the upgrades' captions, the popups' titles
and formats, the screens' labels and the demo menu's. Texts may hold {0}, {1}, ... (filled by
the code) and rich-text markup such as <sprite name=coin>.
"""

import json
from pathlib import Path

ASSETS = Path(__file__).resolve().parents[2] / "assets"

# language (the platform's name), code shown on the debug row, file name
LANGUAGES = [("English", "EN"), ("French", "FR"), ("Spanish", "ES"), ("German", "DE")]

# key: (English, French, Spanish, German)
TEXTS = {
    # Vehicles, in roster order.
    "vehicle_scooter": ("Scooter", "Scooter", "Scooter", "Roller"),
    "vehicle_buggy": ("Buggy", "Buggy", "Buggy", "Strandbuggy"),
    "vehicle_pickup": ("Pickup", "Pick-up", "Camioneta", "Pick-up"),
    "vehicle_truck": ("Truck", "Camion", "Camión", "Lastwagen"),
    "vehicle_tank": ("Tank", "Char", "Tanque", "Panzer"),
    # Upgrade captions.
    "upgrade_jump": ("Jump", "Saut", "Salto", "Sprungweite"),
    "upgrade_fuel": ("Fuel", "Carburant", "Combustible", "Treibstoff"),
    "upgrade_idle": ("Offline earnings", "Gains hors ligne", "Ganancias sin conexión", "Offline-Einnahmen"),
    # Unlock and teaser popups.
    "next_unlock": ("Next unlock", "Prochain déblocage", "Próximo desbloqueo", "Nächste Freischaltung"),
    # Count-neutral forms: the count may be 1.
    "next_weapon_level_to_unlock": ("Levels to go: {0}", "Niveaux restants : {0}", "Niveles restantes: {0}",
                                    "Noch {0} Level"),
    "new_vehicule": ("New vehicle!", "Nouveau véhicule !", "¡Nuevo vehículo!", "Neues Fahrzeug!"),
    "new_vehicle_chance": ("The {0} can now show up on the road!", "Le {0} peut maintenant apparaître sur la route !",
                           "¡El {0} ya puede aparecer en la carretera!", "Der {0} kann jetzt auf der Straße auftauchen!"),
    # Main menu, shop and HUD.
    "tap_to_play": ("Tap to play", "Touchez pour jouer", "Toca para jugar", "Tippen zum Spielen"),
    "game_title": ("Wreckway", "Wreckway", "Wreckway", "Wreckway"),
    "play": ("Play", "Jouer", "Jugar", "Spielen"),
    "first_tuto": ("Hold to ride, lift to jump off, press in the air to catch",
                   "Maintenez pour rouler, relâchez pour sauter, appuyez en l'air pour attraper",
                   "Mantén para conducir, suelta para saltar, pulsa en el aire para atrapar",
                   "Halten zum Fahren, loslassen zum Abspringen, in der Luft drücken zum Fangen"),
    "tuto": ("Smash everything in your way!", "Écrasez tout sur votre route !", "¡Arrasa con todo a tu paso!",
             "Mach alles platt, was im Weg steht!"),
    "quit_game_confirm": ("Quit the game?", "Quitter le jeu ?", "¿Salir del juego?", "Spiel beenden?"),
    "level_format": ("Level {0}", "Niveau {0}", "Nivel {0}", "Level {0}"),
    "best_score_format": ("Best {0}", "Record {0}", "Récord {0}", "Rekord {0}"),
    "coins_format": ("{0} <sprite name=coin>", "{0} <sprite name=coin>", "{0} <sprite name=coin>",
                     "{0} <sprite name=coin>"),
    "upgrade_level_format": ("Lv {0}", "Niv {0}", "Nv {0}", "Stufe {0}"),
    "upgrade_max": ("Max", "Max", "Máx", "Max"),
    "quit_confirm": ("Quit the level?", "Quitter le niveau ?", "¿Salir del nivel?", "Level verlassen?"),
    "yes": ("Yes", "Oui", "Sí", "Ja"),
    "no": ("No", "Non", "No", "Nein"),
    # Tutorial prompts.
    "tuto_hold": ("Hold to ride", "Maintenez pour rouler", "Mantén para conducir", "Halten zum Fahren"),
    "tuto_release": ("Release to jump", "Relâchez pour sauter", "Suelta para saltar", "Loslassen zum Springen"),
    "tuto_press": ("Press to catch", "Appuyez pour attraper", "Pulsa para atrapar", "Drücken zum Fangen"),
    # Victory and game over.
    "victory": ("Level cleared!", "Niveau terminé !", "¡Nivel superado!", "Level geschafft!"),
    "game_over": ("Wrecked!", "Détruit !", "¡Destrozado!", "Zerstört!"),
    "continue": ("Continue", "Continuer", "Continuar", "Weiter"),
    "revive": ("Revive", "Revivre", "Revivir", "Wiederbeleben"),
    "no_thanks": ("No thanks", "Non merci", "No, gracias", "Nein danke"),
    "retry": ("Retry", "Réessayer", "Reintentar", "Nochmal"),
    "pause_quit": ("Quit", "Quitter", "Salir", "Beenden"),
    "paused": ("Paused", "Pause", "Pausa", "Pause"),
    "tap_to_resume": ("Tap to resume", "Touchez pour reprendre", "Toca para continuar", "Tippen zum Fortsetzen"),
    # The first level's prompts during its slow motion and freeze.
    "keep_pressing": ("Keep pressing", "Restez appuyé", "Sigue pulsando", "Weiter drücken"),
    "keep_holding": ("Keep holding", "Maintenez", "Mantén pulsado", "Weiter halten"),
    "release": ("Release", "Relâchez", "Suelta", "Loslassen"),
    "claim_multiplied": ("Claim x{0}", "Récupérer x{0}", "Reclamar x{0}", "x{0} kassieren"),
    # Idle earnings popup.
    "idle_title": ("Welcome back!", "Bon retour !", "¡Bienvenido de nuevo!", "Willkommen zurück!"),
    "idle_message": ("You earned {0} <sprite name=coin> while away", "Vous avez gagné {0} <sprite name=coin> en votre absence",
                     "Ganaste {0} <sprite name=coin> mientras no estabas", "Du hast {0} <sprite name=coin> in deiner Abwesenheit verdient"),
    "collect_format": ("Collect {0} <sprite name=coin>", "Récupérer {0} <sprite name=coin>",
                       "Recoger {0} <sprite name=coin>", "{0} <sprite name=coin> einsammeln"),
    "double": ("Double it!", "Doubler !", "¡Duplicar!", "Verdoppeln!"),
    "collect": ("Collect", "Récupérer", "Recoger", "Einsammeln"),
    # Settings.
    "settings": ("Settings", "Paramètres", "Ajustes", "Einstellungen"),
    "sound": ("Sound", "Son", "Sonido", "Ton"),
    "music": ("Music", "Musique", "Música", "Musik"),
    "vibration": ("Vibration", "Vibration", "Vibración", "Vibration"),
    "privacy": ("Privacy", "Confidentialité", "Privacidad", "Datenschutz"),
    # The demo menu of the demo scene.
    "demo_title": ("Interface pieces", "Éléments d'interface", "Piezas de interfaz", "Oberflächenelemente"),
    "demo_counter": ("Score", "Score", "Puntos", "Punktestand"),
    "demo_gauge": ("Level progress", "Progression du niveau", "Progreso del nivel", "Levelfortschritt"),
    "demo_coins": ("Coins", "Pièces", "Monedas", "Münzen"),
    "demo_speed": ("Speed", "Vitesse", "Velocidad", "Höchstgeschwindigkeit"),
    "demo_hold": ("Hold to upgrade", "Maintenez pour améliorer", "Mantén para mejorar", "Gedrückt halten zum Verbessern"),
    "demo_hold_done": ("Upgraded!", "Amélioré !", "¡Mejorado!", "Verbessert!"),
    "demo_language": ("Press L to change the language", "Appuyez sur L pour changer de langue",
                      "Pulsa L para cambiar el idioma", "L drücken, um die Sprache zu wechseln"),
}


def write(name, data):
    path = ASSETS / (name + ".json")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


def main():
    keys = list(TEXTS)
    for i, (language, code) in enumerate(LANGUAGES):
        write("locales/" + language, {
            "type": "LocaleDef",
            "language": language,
            "languageCode": code,
            "keys": {"keys": keys, "values": [TEXTS[k][i] for k in keys]},
        })
    write("locales/LocalesList", {
        "type": "LocalesList",
        "locales": [{"asset": "locales/" + language} for language, _ in LANGUAGES],
    })
    print("locales: %d keys in %s" % (len(keys), ", ".join(l for l, _ in LANGUAGES)))


if __name__ == "__main__":
    main()
