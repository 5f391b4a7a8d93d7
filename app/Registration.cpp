#include "app/Registration.h"

#include "game/core/Registration.h"

void RegisterAllComponents() { RegisterGameCoreComponents(); }
