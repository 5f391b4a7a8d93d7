#pragma once
// Local position, rotation and scale of a scene object, with world getters and setters.
// The hierarchy itself is owned by SceneObject; Transform reads it through its owner.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "engine/core/Prefetch.h"

namespace engine {

class SceneObject;

// A pose in the plane, used to draw a body between two physics steps.
struct RenderPose {
    glm::vec2 position{0};
    float angleDegrees = 0;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner(owner) {}

    SceneObject& Owner() const { return owner; }
    Transform* Parent() const;
    std::vector<Transform*> Children() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);

    const glm::vec3& localPosition() const { return local.position; }
    const glm::quat& localRotation() const { return local.rotation; }
    const glm::vec3& localScale() const { return local.scale; }
    void SetLocalPosition(const glm::vec3& position) {
        local.position = position;
        Moved();
    }
    void SetLocalRotation(const glm::quat& rotation) {
        local.rotation = rotation;
        Moved();
    }
    void SetLocalScale(const glm::vec3& scale) {
        local.scale = scale;
        Moved();
    }

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 LossyScale() const;

    // Rotation about z in degrees, the play plane's only rotation.
    float LocalAngle() const;
    void SetLocalAngle(float degrees);
    float Angle() const;
    void SetAngle(float degrees);

    // The world position in the plane and the angle about z, keeping the world depth: what a
    // simulated body writes back after each step, with the parent's pose looked up once.
    void SetPlanePose(const glm::vec2& position, float angleDegrees);

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    // The inverse of WorldMatrix().
    const glm::mat4& WorldToLocalMatrix() const;
    // Changes whenever the world pose may have changed: equal numbers, the same world pose.
    uint64_t WorldVersion() const;
    // Counts the writes of this transform's local values and parent. A simulated body's world
    // pose changes only with its own count or with BodyAncestorWrites(): a pass that finds both
    // as they were need not look up the chain above it (cold ancestors, one after the other).
    uint32_t Writes() const { return writes; }
    // Counts the writes of every transform above a simulated body (see MarkSimulated).
    static uint64_t BodyAncestorWrites() { return bodyAncestorWrites; }
    // Marks this as a simulated body's transform and its ancestors as above one. Marks stay
    // (an ancestor whose bodies left still counts its writes: a look-up more, never one less).
    void MarkSimulated();
    // Starts loading the write counts and the render pose: what the body passes read of a
    // transform that nothing moved.
    void PrefetchWriteState() const { Prefetch(&writes, &renderPose + 1); }
    glm::vec3 Right() const;
    glm::vec3 Up() const;

private:
    // The pose in the parent's space; first, so that a pose look-up reads one run of memory.
    struct Local {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1};
    } local;
    uint32_t writes = 0;
    bool simulated = false;  // a Rigidbody's in the simulation (since MarkSimulated)
    bool aboveBody = false;  // a simulated body below; then every ancestor has it too

public:
    // Set by physics while a body is drawn between steps; the world matrix for drawing uses
    // the nearest such pose up the hierarchy.
    std::optional<RenderPose> renderPose;
    glm::mat4 RenderMatrix() const;

private:
    friend class SceneObject;
    friend class SceneBuilder;

    // The world matrix, rotation and scale, kept until this transform's local values are
    // written or its parent changes (which mark it stale), or the parent's own cache is rebuilt:
    // each cache keeps the version of the parent's it was built from, and a look-up checks the
    // chain above (few transforms, warm). A write touches only the written transform, so a
    // body's pose written back after each step loads none of its children.
    struct WorldCache {
        bool stale = true;
        bool hasInverse = false;
        uint64_t version = 0;        // unique to this content
        uint64_t parentVersion = 0;  // the parent's version it was built from; 0 at a root
        glm::mat4 matrix{1};
        glm::quat worldRotation{1, 0, 0, 0};
        glm::vec3 lossyScale{1};
        glm::mat4 inverse{1};
    };
    void Moved() {
        cache.stale = true;
        ++writes;
        if (aboveBody) ++bodyAncestorWrites;
    }
    // Moved, and under a new parent: the marks go up the new chain.
    void ParentChanged();
    static void MarkAbove(Transform* t);
    const WorldCache& Cached() const;
    const WorldCache& Refresh(const WorldCache* up) const;
    const glm::mat4& InverseOf(const WorldCache& c) const;
    // The end of what a world-pose look-up reads (not the inverse, rarely read).
    const void* CacheEnd() const { return &cache.lossyScale + 1; }

    SceneObject& owner;
    mutable WorldCache cache;
    static inline uint64_t nextCacheVersion = 1;
    static inline uint64_t bodyAncestorWrites = 0;
};

float AngleOf(const glm::quat& rotation);
glm::quat RotationZ(float degrees);

}  // namespace engine
