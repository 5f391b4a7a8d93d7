#pragma once
// A snapshot of a transform in its parent's space, put back with Apply.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

struct TransformInfo {
    glm::vec3 localPosition{0};
    glm::vec3 localScale{1};
    glm::quat localRotation{1, 0, 0, 0};

    TransformInfo() = default;
    explicit TransformInfo(const engine::Transform& from)
        : localPosition(from.localPosition()), localScale(from.localScale()), localRotation(from.localRotation()) {}

    void Apply(engine::Transform& target) const {
        target.SetLocalPosition(localPosition);
        target.SetLocalScale(localScale);
        target.SetLocalRotation(localRotation);
    }
};
