#pragma once
// The back key taken, for as long as it covers the screen, by something that opens over the
// panels (a dialog, an advert, a notification), and given back when it goes to the panel that
// held it before.
#include "engine/core/Object.h"
#include "game/ui/ICloseEventHandler.h"

class BackKeyClaim {
public:
    // The next back press closes `owner`; the panel that held the key is remembered.
    void Take(ICloseEventHandler* owner);
    // The remembered panel gets the key back, unless another one has taken it since.
    void GiveBack(ICloseEventHandler* owner);

private:
    engine::Ref<ICloseEventHandler> holderBelow;
};
