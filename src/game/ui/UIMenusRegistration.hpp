// Registers the between-runs screens: main menu and shop, popups, settings and debug panel.
#pragma once

void RegisterMenuTypes();
