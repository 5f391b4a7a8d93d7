#pragma once
// The level controller of killer levels ("KillerLevel_"+N): the last enemy's death wins.
#include <vector>

#include "game/core/GameController.h"

class KillerGC : public GameController {
public:
    static inline engine::Ref<KillerGC> killerInstance;
    // Enemies still alive.
    std::vector<engine::Ref<EnemyController>> enemies;

    GameType GetGameType() const override { return GameType::killer; }
    void OnCreate() override;
    void EndGame() override;
    void GotoMenu() override;
    void NextLevel() override;
    void HandleEnemyDeath(EnemyController* enemy) override;
};
