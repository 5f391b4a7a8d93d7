#pragma once
// The end-of-level menu content of killer levels.
#include "game/ui/GameEndPanel.h"

class KillerGameEndMenu : public GameEndPanel {};
