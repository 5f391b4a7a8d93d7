#pragma once
// The end-of-level menu content of parkour levels.
#include "game/ui/GameEndPanel.h"

class ParkourGameEndMenu : public GameEndPanel {};
