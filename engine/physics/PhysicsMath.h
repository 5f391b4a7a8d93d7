#pragma once
// Conversions between the engine's vectors (degrees at the API) and Box2D's (radians).
#include <box2d/b2_math.h>

#include <glm/glm.hpp>

namespace engine {

inline b2Vec2 ToB2(const glm::vec2& v) { return {v.x, v.y}; }
inline b2Vec2 ToB2(const glm::vec3& v) { return {v.x, v.y}; }
inline glm::vec2 ToVec2(const b2Vec2& v) { return {v.x, v.y}; }
inline glm::vec3 ToVec3(const b2Vec2& v, float z = 0) { return {v.x, v.y, z}; }

constexpr float degreesPerRadian = 57.29577951308232f;
constexpr float radiansPerDegree = 0.017453292519943295f;

// Components keep what they last wrote into Box2D and write again only on a change (its setters
// are not free, and some wake the body): stores `value` and says whether it differed.
template <class T>
bool StoreIfChanged(T& applied, const T& value) {
    if (applied == value) return false;
    applied = value;
    return true;
}

}  // namespace engine
