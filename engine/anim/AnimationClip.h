#pragma once
// An animation: curves bound by path to properties, events at times, a length and a loop flag.
// Files: content/animations/NAME.json, loaded as the resource "animations/NAME":
//   {"duration": 0.6, "loop": true,
//    "curves": [{"path": "spine0/lleg1", "property": "angle", "keys": [[0, 10], [0.3, -10]]}],
//    "poses": [{"time": 0, "angles": {"spine0/chest": 10, "spine0/chest/head": -5}}],
//    "events": [{"time": 0.3, "function": "LeftLegTouchesGround"}]}   (an event may carry an "argument")
// A path names a descendant of the animator's object ("" is the object itself, "*" every
// descendant that has the property's component). Properties:
//   "angle"                      local rotation about z, degrees
//   "position.x" ".y" ".z"       local position
//   "scale.x" ".y" ".z"          local scale
//   "root.x" ".y"                root motion: the object's own movement (applied while root motion is on)
//   "Type.field"                 a registered float field of a component ("SARTargetLimb.springForce")
//   "Type.field.r" ".g" ".b" ".a"  a channel of a registered colour field ("SpriteRenderer.color.a")
//   "Type.field.x" ".y"          a coordinate of a registered 2D vector field ("RectTransform.anchoredPosition.x")
// "poses" is a short form for smooth angle curves through the listed poses. Without
// "duration" the clip lasts until its last key.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace engine {

struct CurveBinding {
    std::string path;
    std::string property;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0;
    std::string function;  // a Message handler of a component on the animator's object
    Json argument;         // passed to the handler; null for none

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("time", &AnimationEvent::time).Add("function", &AnimationEvent::function).Add("argument", &AnimationEvent::argument);
    }
};

struct AnimationClip {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // The clip from its JSON; null after logging the errors.
    static std::shared_ptr<AnimationClip> FromJson(const Json& json, const std::string& name);
};

template <>
struct AssetLoader<AnimationClip> {
    static std::shared_ptr<AnimationClip> Load(const std::string& path);
};

}  // namespace engine
