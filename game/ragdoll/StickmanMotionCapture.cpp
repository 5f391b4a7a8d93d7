/*
 * Works as a recorder and a player that share one list of snapshots. OnStart looks up the figures,
 * and OnLateUpdate then advances either the capture counter or the playback counter, depending on
 * the state. Capture stores a snapshot every framePercistence updates; playback spends the same
 * number of updates blending from one snapshot to the next. Stopping a running capture also writes
 * the list out as JSON.
 */
#include "game/ragdoll/StickmanMotionCapture.h"

#include <cmath>
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameEvents.h"
#include "game/ragdoll/IOutfitLimbsHolder.h"

// The interface pointer is cast across to Component because that is what the Ref holds; the two
// target getters cast it back. A missing object or holder gives an empty Ref.
engine::Ref<engine::Component> StickmanMotionCapture::HolderOn(const engine::Ref<engine::SceneObject>& object) {
    auto* holder = object ? object->GetComponent<IOutfitLimbsHolder>() : nullptr;
    return engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(holder));
}

IOutfitLimbsHolder* StickmanMotionCapture::captureTarget() const {
    return dynamic_cast<IOutfitLimbsHolder*>(_captureTarget.get());
}

IOutfitLimbsHolder* StickmanMotionCapture::playbackTarget() const {
    return dynamic_cast<IOutfitLimbsHolder*>(_playbackTarget.get());
}

void StickmanMotionCapture::OnStart() {
    _captureTarget = HolderOn(captureTargetGO);
    _playbackTarget = HolderOn(playbackTargetGO);
    state = SMCState::none;
    currentFrame = 0;
    // When preDeleteInfo is false, the frames loaded with the scene survive and can be played.
    if (preDeleteInfo) frames.clear();
    GameEvents::RegisterEvent(GameActionInvoker(GameEventUID::motionCaptureOnJump, GameEvent::onJump,
                                                GameAction::Bind(this, &StickmanMotionCapture::OnJump)));
}

// The registered action is bound to this object, so it must go before the object does.
void StickmanMotionCapture::OnDestroy() { GameEvents::UnregisterEvent(GameEventUID::motionCaptureOnJump); }

// After the jump the ragdoll carries the movement: a capture in progress follows it.
void StickmanMotionCapture::OnJump() { _captureTarget = HolderOn(secondCaptureTargetGO); }

void StickmanMotionCapture::StopCapture() {
    // Only a running capture is written. The frames stay in memory, so a later capture appends to
    // them, and a stopped playback keeps its counter and resumes from there.
    if (state == SMCState::capture) WriteCapture();
    state = SMCState::none;
}

void StickmanMotionCapture::OnLateUpdate() {
    using engine::Input;
    using engine::Key;
    if (Input::GetKeyDown(Key::Keypad7)) state = SMCState::capture;
    if (Input::GetKeyDown(Key::Keypad8)) StopCapture();
    if (Input::GetKeyDown(Key::Keypad9) && state == SMCState::none) state = SMCState::playback;

    if (state == SMCState::capture) {
        // The first test also guards the modulo against zero. With framePercistence 5, snapshots
        // fall on frames 0, 5 and 10; the counter advances even when there is no target.
        if (framePercistence > 0 && currentFrame % framePercistence == 0 && captureTarget()) {
            AddCaptureFrame();
            engine::Log::Info("Motion capture snapshot " + std::to_string(currentFrame / framePercistence));
        }
        ++currentFrame;
    } else if (state == SMCState::playback) {
        PlaybackStep();
    }
}

void StickmanMotionCapture::PlaybackStep() {
    // The last snapshot is only the far end of the final step: with K snapshots the counter
    // runs 0 .. n (K - 2), and with fewer than two there is nothing to play.
    if (currentPlaybackFrame > framePercistence * (static_cast<int32_t>(frames.size()) - 2)) {
        currentPlaybackFrame = 0;
        if (!loopPlayback) state = SMCState::none;
        return;
    }
    if (captureTarget()) ApplyCaptureFrame();
    ++currentPlaybackFrame;
}

void StickmanMotionCapture::AddCaptureFrame() {
    SMCFrame frame;
    for (engine::Transform* point : captureTarget()->GetLimbs())
        frame.limbsInfos.push_back(point ? WorldTransformInfo(*point) : WorldTransformInfo());
    frames.push_back(std::move(frame));
}

void StickmanMotionCapture::ApplyCaptureFrame() {
    IOutfitLimbsHolder* target = playbackTarget();
    if (!target || framePercistence <= 0) return;
    // With a step of 5, counter 7 gives snapshot 1 and t = 0.4, so the pose lies 40 percent of the
    // way from snapshot 1 to 2.
    const size_t f = static_cast<size_t>(currentPlaybackFrame / framePercistence);
    const float t = static_cast<float>(currentPlaybackFrame % framePercistence) / static_cast<float>(framePercistence);
    if (f + 1 >= frames.size()) return;
    // The curve is read at the counter's share of the whole recording: counter 7 with 4 snapshots
    // of 5 frames reads it at 0.35.
    const float alpha = limbsAlphaCurve.Evaluate(static_cast<float>(currentPlaybackFrame) /
                                                 static_cast<float>(frames.size() * framePercistence));
    std::vector<engine::Transform*> points = target->GetLimbs();
    for (size_t i = 0; i < points.size(); ++i) {
        // The target may have more points than the recording; those without an entry in both
        // snapshots are left as they are.
        if (!points[i] || i >= frames[f].limbsInfos.size() || i >= frames[f + 1].limbsInfos.size()) continue;
        const WorldTransformInfo& a = frames[f].limbsInfos[i];
        const WorldTransformInfo& b = frames[f + 1].limbsInfos[i];
        points[i]->SetPosition(a.worldPosition + (b.worldPosition - a.worldPosition) * t);
        points[i]->SetRotation(glm::slerp(a.worldRotation, b.worldRotation, t));
        if (auto* sprite = points[i]->Owner().GetComponent<engine::SpriteRenderer>()) sprite->color.a = alpha;
    }
}

engine::Json StickmanMotionCapture::FramesJson() const {
    engine::Json list = engine::Json::array();
    for (const SMCFrame& frame : frames) {
        engine::Json infos = engine::Json::array();
        for (const WorldTransformInfo& info : frame.limbsInfos) {
            // Rotations are read back as degrees about z; three decimals are finer than a pixel.
            auto round = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
            // For a pure z rotation, z and w are the sine and cosine of half the angle, hence the
            // doubling.
            float degrees = glm::degrees(2 * std::atan2(info.worldRotation.z, info.worldRotation.w));
            infos.push_back({{"worldPosition", {round(info.worldPosition.x), round(info.worldPosition.y), round(info.worldPosition.z)}},
                             {"worldRotation", round(degrees)}});
        }
        list.push_back({{"limbsInfos", infos}});
    }
    return list;
}

void StickmanMotionCapture::WriteCapture() const {
    if (captureFolder.empty()) return;
    std::filesystem::path path = captureFolder / "motion_capture.json";
    std::ofstream out(path);
    out << engine::Json{{"frames", FramesJson()}}.dump() << "\n";
    if (out) engine::Log::Info("Motion capture: " + std::to_string(frames.size()) + " snapshots written to " + path.string());
    else engine::Log::Warning("Motion capture could not be written to " + path.string());
}
