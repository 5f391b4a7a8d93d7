/*
 * Copies three values out of a transform on construction and keeps no link to it, so Apply can
 * write them to the same transform later or to a different one. Scale goes back through the local
 * setter and the other two through world setters, matching how they were read.
 */
#pragma once
// A snapshot of a transform in world space (its scale stays local), put back with Apply.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

struct WorldTransformInfo {
    glm::vec3 worldPosition{0};
    glm::vec3 localScale{1};
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat worldRotation{1, 0, 0, 0};

    WorldTransformInfo() = default;
    explicit WorldTransformInfo(const engine::Transform& from)
        : worldPosition(from.Position()), localScale(from.localScale()), worldRotation(from.Rotation()) {}

    void Apply(engine::Transform& target) const {
        target.SetPosition(worldPosition);
        target.SetLocalScale(localScale);
        target.SetRotation(worldRotation);
    }

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("worldPosition", &WorldTransformInfo::worldPosition)
            .Add("localScale", &WorldTransformInfo::localScale)
            .Add("worldRotation", &WorldTransformInfo::worldRotation);
    }
};
