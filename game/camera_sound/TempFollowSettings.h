/*
 * Callers fill this in before a shot, as the kill shot does, or its members are reached through
 * the names in Fields; all durations and the offset start at zero.
 */
#pragma once
// One temporary camera shot: glide to a target while zooming, hold on it, glide back.
#include <glm/glm.hpp>

#include "engine/core/Registry.h"

struct TempFollowSettings {
    float delayBeforeFollow = 0;
    engine::Ref<engine::SceneObject> target;
    float targetCamSize = 0;
    glm::vec3 offset{0};
    float inTransitionTime = 0;
    float followTime = 0;
    float outTransitionTime = 0;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        // A setting added above needs its entry in this chain too, or the field list never learns
        // of it.
        f.Add("delayBeforeFollow", &TempFollowSettings::delayBeforeFollow)
            .Add("target", &TempFollowSettings::target)
            .Add("targetCamSize", &TempFollowSettings::targetCamSize)
            .Add("offset", &TempFollowSettings::offset)
            .Add("inTransitionTime", &TempFollowSettings::inTransitionTime)
            .Add("followTime", &TempFollowSettings::followTime)
            .Add("outTransitionTime", &TempFollowSettings::outTransitionTime);
    }
};
