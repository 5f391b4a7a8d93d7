#pragma once
// Records the attachment points of a figure as world-space snapshots and plays such a
// recording back onto another figure, interpolated, its sprites faded along a curve. The
// tutorial's demonstration launch is such a recording; keypad 7, 8 and 9 capture, stop and play.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/ragdoll/WorldTransformInfo.h"

class IOutfitLimbsHolder;

enum class SMCState : int32_t { none = 0, capture = 1, playback = 2 };

template <>
struct engine::EnumNames<SMCState> {
    static constexpr std::array<std::pair<std::string_view, SMCState>, 3> values{
        {{"none", SMCState::none}, {"capture", SMCState::capture}, {"playback", SMCState::playback}}};
};

// One snapshot: a transform per attachment point, in the holder's GetLimbs() order.
struct SMCFrame {
    std::vector<WorldTransformInfo> limbsInfos;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("limbsInfos", &SMCFrame::limbsInfos);
    }
};

class StickmanMotionCapture : public engine::Component {
public:
    static constexpr int32_t limbsCount = 14;
    // Where a finished capture is written as "motion_capture.json"; empty writes nothing.
    static inline std::filesystem::path captureFolder;

    // The holders are components; held weakly so a destroyed figure reads as absent.
    IOutfitLimbsHolder* captureTarget() const;
    IOutfitLimbsHolder* playbackTarget() const;
    engine::Ref<engine::SceneObject> captureTargetGO, playbackTargetGO, secondCaptureTargetGO;
    std::vector<SMCFrame> frames;
    bool preDeleteInfo = true;
    bool loopPlayback = false;
    engine::AnimationCurve limbsAlphaCurve = engine::AnimationCurve::Constant(1);
    int32_t framePercistence = 5;
    int32_t currentFrame = 0;
    int32_t currentPlaybackFrame = 0;
    SMCState state = SMCState::none;

    void OnStart() override;
    // After the animators: a capture takes this frame's pose, a playback overrides the pose.
    void OnLateUpdate() override;
    void OnDestroy() override;

    void StartCapture() { state = SMCState::capture; }
    void StopCapture();
    void StartPlayback() { state = SMCState::playback; }
    void OnJump();
    void AddCaptureFrame();
    void ApplyCaptureFrame();
    // The recording as the scene field "frames" reads it.
    engine::Json FramesJson() const;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("captureTargetGO", &StickmanMotionCapture::captureTargetGO)
            .Add("playbackTargetGO", &StickmanMotionCapture::playbackTargetGO)
            .Add("secondCaptureTargetGO", &StickmanMotionCapture::secondCaptureTargetGO)
            .Add("frames", &StickmanMotionCapture::frames)
            .Add("preDeleteInfo", &StickmanMotionCapture::preDeleteInfo)
            .Add("loopPlayback", &StickmanMotionCapture::loopPlayback)
            .Add("limbsAlphaCurve", &StickmanMotionCapture::limbsAlphaCurve)
            .Add("framePercistence", &StickmanMotionCapture::framePercistence);
        f.Message("StartCapture", &StickmanMotionCapture::StartCapture)
            .Message("StopCapture", &StickmanMotionCapture::StopCapture)
            .Message("StartPlayback", &StickmanMotionCapture::StartPlayback);
    }

private:
    static engine::Ref<engine::Component> HolderOn(const engine::Ref<engine::SceneObject>& object);
    void PlaybackStep();
    engine::Ref<engine::Component> _captureTarget, _playbackTarget;
    void WriteCapture() const;
};
