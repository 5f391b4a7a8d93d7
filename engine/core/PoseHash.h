#pragma once
// A hash of a run's end state, bit for bit (FNV-1a over the bytes of every value): two runs
// that end with the same hash ended in the same state. Replays and the level checker use it.
#include <cstdint>

namespace engine {

class Engine;

class PoseHash {
public:
    void Add(float value);
    void Add(uint32_t value);
    uint64_t Value() const { return hash; }

private:
    uint64_t hash = 14695981039346656037ull;
};

// Every object of the persistent and the active scene, depth first: its active flag and its
// local position, rotation and scale. It sees the figure before its limbs have bodies (while
// it runs animated to the pad) and every animated or scripted object.
void AddScenePoses(Engine& engine, PoseHash& hash);

}  // namespace engine
