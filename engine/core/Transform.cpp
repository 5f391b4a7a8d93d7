/*
 * Keeps a local pose per object and derives the world pose from it on demand. Cached climbs to the
 * root and refreshes a cache that is stale or was built from an older version of its parent, so a
 * moved parent need not visit its descendants. World setters convert their input through the
 * parent and then store local values. Parent links live in the SceneObject, which has to call
 * ParentChanged after relinking.
 */
#include "engine/core/Transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

float AngleOf(const glm::quat& rotation) {
    // Angle about z of the rotated x axis: exact for rotations in the plane.
    glm::vec3 x = rotation * glm::vec3(1, 0, 0);
    // The result lies between -180 and 180, so a rotation of 270 degrees reads back as about -90.
    return glm::degrees(std::atan2(x.y, x.x));
}

glm::quat RotationZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

Transform* Transform::Parent() const { return owner.parent ? &owner.parent->transform : nullptr; }

std::vector<Transform*> Transform::Children() const {
    std::vector<Transform*> result;
    for (auto& child : owner.children) result.push_back(&child->transform);
    return result;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner.SetParent(parent ? &parent->Owner() : nullptr, worldPositionStays);
}

glm::mat4 Transform::LocalMatrix() const {
    // A point is scaled first, then rotated, then moved: (1,0,0) with scale 2, a quarter turn
    // about z and position (5,0,0) lands at (5,2,0).
    glm::mat4 m = glm::translate(glm::mat4(1), local.position);
    m *= glm::mat4_cast(local.rotation);
    return glm::scale(m, local.scale);
}

const Transform::WorldCache& Transform::Cached() const {
    const Transform* parent = Parent();
    if (!parent) return cache.stale ? Refresh(nullptr) : cache;
    const WorldCache& up = parent->Cached();
    // The parent is brought up to date first, because its refresh changes the version compared
    // here.
    return cache.stale || cache.parentVersion != up.version ? Refresh(&up) : cache;
}

const Transform::WorldCache& Transform::Refresh(const WorldCache* up) const {
    cache.matrix = up ? up->matrix * LocalMatrix() : LocalMatrix();
    cache.worldRotation = up ? up->worldRotation * local.rotation : local.rotation;
    // Scales multiply per axis without regard to rotation, so under a rotated, unevenly scaled
    // parent this only approximates the matrix.
    cache.lossyScale = up ? up->lossyScale * local.scale : local.scale;
    // The inverse is left until someone asks for it, sparing transforms that are only read
    // forwards.
    cache.hasInverse = false;
    cache.stale = false;
    cache.parentVersion = up ? up->version : 0;
    // The new version tells children that their cached poses are out of date.
    cache.version = nextCacheVersion++;
    return cache;
}

glm::mat4 Transform::WorldMatrix() const { return Cached().matrix; }

uint64_t Transform::WorldVersion() const { return Cached().version; }

void Transform::MarkSimulated() {
    simulated = true;
    MarkAbove(Parent());
}

void Transform::ParentChanged() {
    Moved();
    // A body, or an ancestor of one, brings its mark to the new ancestors.
    if (simulated || aboveBody) MarkAbove(Parent());
}

void Transform::MarkAbove(Transform* t) {
    // An ancestor of a marked transform is marked: the walk stops at the first one.
    for (; t && !t->aboveBody; t = t->Parent()) t->aboveBody = true;
}

const glm::mat4& Transform::WorldToLocalMatrix() const { return InverseOf(Cached()); }

// The argument must be this transform's own cache, just returned by Cached, since the result is
// stored in and returned from that member.
const glm::mat4& Transform::InverseOf(const WorldCache& c) const {
    if (!c.hasInverse) {
        cache.inverse = glm::inverse(c.matrix);
        cache.hasInverse = true;
    }
    return cache.inverse;
}

void Transform::SetPlanePose(const glm::vec2& position, float angleDegrees) {
    glm::quat rotation = RotationZ(angleDegrees);
    const Transform* parent = Parent();
    if (!parent) {
        // Only x, y and the angle are set; depth stays as it was.
        local.position = glm::vec3(position, local.position.z);
        local.rotation = rotation;
        Moved();
        return;
    }
    const WorldCache& up = parent->Cached();
    // Under a parent, the current world depth is worked out first and fed into the inverse, so the
    // object keeps its world z while its local z may change.
    float z = (up.matrix * glm::vec4(local.position, 1)).z;
    local.position = glm::vec3(parent->InverseOf(up) * glm::vec4(position, z, 1));
    // Removing the parent's rotation leaves the local one: a wanted 30 degrees under a parent at
    // 90 is stored as -60.
    local.rotation = glm::inverse(up.worldRotation) * rotation;
    Moved();
}

glm::mat4 Transform::RenderMatrix() const {
    // A render pose already is a world pose, so the parents are not applied to it; depth and scale
    // still come from the transform. Children without one build on their parent's render matrix
    // and so are drawn along with it.
    if (renderPose) {
        glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(renderPose->position, Position().z));
        m *= glm::mat4_cast(RotationZ(renderPose->angleDegrees));
        return glm::scale(m, LossyScale());
    }
    Transform* parent = Parent();
    return parent ? parent->RenderMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const {
    Transform* parent = Parent();
    // The parent's matrix is enough here, so this transform's own cache is not refreshed just to
    // read a position.
    return parent ? glm::vec3(parent->WorldMatrix() * glm::vec4(local.position, 1)) : local.position;
}

void Transform::SetPosition(const glm::vec3& world) {
    Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

glm::quat Transform::Rotation() const { return Cached().worldRotation; }

void Transform::SetRotation(const glm::quat& world) {
    Transform* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * world : world);
}

glm::vec3 Transform::LossyScale() const { return Cached().lossyScale; }

float Transform::LocalAngle() const { return AngleOf(local.rotation); }
void Transform::SetLocalAngle(float degrees) { SetLocalRotation(RotationZ(degrees)); }
float Transform::Angle() const { return AngleOf(Rotation()); }
void Transform::SetAngle(float degrees) { SetRotation(RotationZ(degrees)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    // The parameter hides the member of the same name. The fourth component of 1 makes the
    // translation apply, as for a point rather than a direction.
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1));
}

// Rotating a unit axis leaves out scale, so the result keeps length 1 for a unit rotation.
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

}  // namespace engine
