/*
 * Pairs the concrete body, collider and joint classes with string keys in the component registry.
 */
#include "engine/physics/RegisterPhysics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SliderJoint.h"

void RegisterPhysicsComponents() {
    using namespace engine;
    // Each key is a literal separate from the type argument, so renaming a class leaves its key as
    // it was; the two must be matched by hand.
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<CircleCollider>("CircleCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<PolygonCollider>("PolygonCollider");
    ComponentRegistry::Register<HingeJoint>("HingeJoint");
    ComponentRegistry::Register<SliderJoint>("SliderJoint");
}
