#pragma once
// One anchor of a zipline: middle anchors let the walker pass (a trigger) and hand it over to
// their segment; the end anchors are solid and stop it.
#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider;
class SliderJoint;
}
class Zipline;

class ZiplineAnchor : public engine::Component {
public:
    static inline float switchTimeDelay = 1.5f;

    engine::Ref<Zipline> ziplineRoot;
    engine::Ref<ZiplineAnchor> prevNeighbour;
    engine::Ref<ZiplineAnchor> nextNeighbour;
    engine::Ref<engine::SliderJoint> ziplineWalker;
    engine::Ref<engine::SceneObject> ziplineRope;
    engine::Ref<engine::Collider> anchorCollider;
    glm::quat ziplineDirection{1, 0, 0, 0};
    float lastSwitchTime = 0;

    bool IsMiddle() const { return prevNeighbour && nextNeighbour; }
    void ConfigureAnchor();
    void CheckZiplineWalker();
    void SwitchToNextAnchor();
    engine::Routine command(std::function<void()> action, float delay);

    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("ziplineRoot", &ZiplineAnchor::ziplineRoot).Add("prevNeighbour", &ZiplineAnchor::prevNeighbour);
        f.Add("nextNeighbour", &ZiplineAnchor::nextNeighbour).Add("ziplineWalker", &ZiplineAnchor::ziplineWalker);
        f.Add("ziplineRope", &ZiplineAnchor::ziplineRope).Add("anchorCollider", &ZiplineAnchor::anchorCollider);
        f.Add("ziplineDirection", &ZiplineAnchor::ziplineDirection);
    }
};
