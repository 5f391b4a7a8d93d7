#pragma once
// The level controller of parkour levels ("ParkourLevel_"+N).
#include "game/core/GameController.h"

class ParkourGC : public GameController {
public:
    GameType GetGameType() const override { return GameType::parkour; }
    void EndGame() override;
    void GotoMenu() override;
    void NextLevel() override;
};
