/*
 * Makes the level object components known to the engine's registry under string names.
 * RegisterLevelObjectComponents pairs each class with its name in one Register call per type.
 * Register is a template instantiated here, so the component classes must be complete too, not
 * just the types they refer to.
 */
#include "game/level_objects/RegisterLevelObjects.h"

// The authored references need their complete types.
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SliderJoint.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

#include "game/level_objects/ActivateMachine.h"
#include "game/level_objects/Barrier.h"
#include "game/level_objects/CircularSaw.h"
#include "game/level_objects/ColliderEventSender.h"
#include "game/level_objects/Finish.h"
#include "game/level_objects/RampSpeedup.h"
#include "game/level_objects/Ressort.h"
#include "game/level_objects/RessortPlatform.h"
#include "game/level_objects/Rope.h"
#include "game/level_objects/Swings.h"
#include "game/level_objects/Tnt.h"
#include "game/level_objects/Zipline.h"
#include "game/level_objects/ZiplineAnchor.h"

// A new level object needs both its header included above and a line here.
void RegisterLevelObjectComponents() {
    using engine::ComponentRegistry;
    // The strings are independent of the class names: renaming a class leaves its registered name
    // alone, while changing a string breaks the match with whatever looks the component up by the
    // old one.
    ComponentRegistry::Register<Finish>("Finish");
    ComponentRegistry::Register<ColliderEventSender>("ColliderEventSender");
    ComponentRegistry::Register<RampSpeedup>("RampSpeedup");
    ComponentRegistry::Register<ActivateMachine>("ActivateMachine");
    ComponentRegistry::Register<CircularSaw>("CircularSaw");
    ComponentRegistry::Register<Barrier>("Barrier");
    ComponentRegistry::Register<Ressort>("Ressort");
    ComponentRegistry::Register<RessortPlatform>("RessortPlatform");
    ComponentRegistry::Register<Rope>("Rope");
    ComponentRegistry::Register<Swings>("Swings");
    ComponentRegistry::Register<Zipline>("Zipline");
    ComponentRegistry::Register<ZiplineAnchor>("ZiplineAnchor");
    ComponentRegistry::Register<Tnt>("Tnt");
}
