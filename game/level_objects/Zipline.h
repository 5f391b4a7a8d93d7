#pragma once
// A cable of straight segments between anchors. A walker body slides along the current
// segment on a slider joint; the handle hanging from it is what the figure grabs. Frozen until
// grabbed; at each next anchor the walker is handed over to that anchor's segment, keeping its
// speed. When made, and at the level reset, walker and handle are put near the first anchor, the
// walker turned to the first segment: its slider takes its axis from the walker's angle.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Registry.h"
#include "game/core/ILevelResetable.h"

namespace engine {
class SliderJoint;
}
class ZiplineAnchor;

class Zipline : public engine::Component, public ILevelResetable {
public:
    std::vector<engine::Ref<ZiplineAnchor>> anchors;
    engine::Ref<engine::SceneObject> ziplineRopesHolder;
    engine::Ref<engine::SceneObject> ziplineAnchorsHolder;
    engine::TemplateRef ziplineRopeTemplate;
    engine::Ref<engine::SliderJoint> ziplineWalker;
    engine::Ref<engine::SceneObject> ziplineHandle;
    float ziplineWalkerStartProgress = 0.5f;
    engine::Ref<ZiplineAnchor> currentBlockAnchor;
    glm::quat startHandleRotation{1, 0, 0, 0};

    void ActiveZipline();
    void LevelReset() override;

    void OnCreate() override;
    void OnStart() override;
    void OnFixedUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("anchors", &Zipline::anchors).Add("ziplineRopesHolder", &Zipline::ziplineRopesHolder);
        f.Add("ziplineAnchorsHolder", &Zipline::ziplineAnchorsHolder);
        f.Add("ziplineRopeTemplate", &Zipline::ziplineRopeTemplate).Add("ziplineWalker", &Zipline::ziplineWalker);
        f.Add("ziplineHandle", &Zipline::ziplineHandle);
        f.Add("ziplineWalkerStartProgress", &Zipline::ziplineWalkerStartProgress);
    }

private:
    void SetKinematic(bool kinematic);
    void PutWalkerOnFirstSegment(const glm::quat& handleRotation);
};
