#include "game/level_objects/RegisterLevelObjects.h"

#include "game/level_objects/ActivateMachine.h"
#include "game/level_objects/Barrier.h"
#include "game/level_objects/CircularSaw.h"
#include "game/level_objects/ColliderEventSender.h"
#include "game/level_objects/Finish.h"
#include "game/level_objects/RampSpeedup.h"

void RegisterLevelObjectComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Finish>("Finish");
    ComponentRegistry::Register<ColliderEventSender>("ColliderEventSender");
    ComponentRegistry::Register<RampSpeedup>("RampSpeedup");
    ComponentRegistry::Register<ActivateMachine>("ActivateMachine");
    ComponentRegistry::Register<CircularSaw>("CircularSaw");
    ComponentRegistry::Register<Barrier>("Barrier");
}
