#pragma once
// Something that can take damage carried by a ray hit. Enemies take their damage through limb
// impacts instead (EnemyController::TakeDamage); the contract stays for hit-scan damage.
#include "engine/physics/Physics.h"

struct DamageInfo {
    float damage = 0;
    engine::RaycastHit hit;
};

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(DamageInfo info) = 0;
};
