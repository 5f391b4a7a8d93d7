#include "game/combat/BaseMeleeWeapon.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void BaseMeleeWeapon::OnConnected(engine::SceneObject* target) {
    limb = target;
    if (!target) return;
    engine::Transform& self = transform();
    if (auto* body = target->GetComponent<engine::Rigidbody>()) {
        if (connectionJoint)
            if (auto* own = connectionJoint->sceneObject().GetComponent<engine::Rigidbody>()) own->isKinematic = false;
        self.SetPosition(target->transform.Position());
        self.SetRotation(target->transform.Rotation());
        self.SetLocalScale(glm::vec3(1));
        if (connectionJoint) connectionJoint->connectedBody = body;
        return;
    }
    // A plain sprite: no joint, no body, and no collider either (the world is a plane here, so a
    // collider would still touch things while its figure is hidden out of the play plane).
    if (connectionJoint) engine::Destroy(connectionJoint.get());
    if (auto* body = sceneObject().GetComponentInChildren<engine::Rigidbody>(true)) engine::Destroy(body);
    for (auto* collider : sceneObject().GetComponentsInChildren<engine::Collider>(true)) engine::Destroy(collider);
    sceneObject().SetParent(target, false);
    self.SetLocalPosition(glm::vec3(0));
    self.SetLocalScale(glm::vec3(1));
    self.SetLocalRotation(glm::quat(1, 0, 0, 0));
}
