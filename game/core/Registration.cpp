#include "game/core/Registration.h"

void RegisterGameCoreComponents() {}
