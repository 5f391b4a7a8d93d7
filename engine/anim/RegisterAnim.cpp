/*
 * Registers the Animator component under the name "Animator".
 */
#include "engine/anim/RegisterAnim.h"

#include "engine/anim/Animator.h"

namespace engine {

void RegisterAnimComponents() { ComponentRegistry::Register<Animator>("Animator"); }

}  // namespace engine
