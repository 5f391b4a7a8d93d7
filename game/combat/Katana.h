#pragma once
// The katana: a melee weapon of its own class, with the melee behaviour.
#include "game/combat/BaseMeleeWeapon.h"

class Katana : public BaseMeleeWeapon {};
