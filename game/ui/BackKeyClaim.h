#pragma once
// The back key taken, for as long as it covers the screen, by something that opens over the
// panels (a dialog, an advert, a notification), and given back when it goes to the panel that
// held it before.
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/ICloseEventHandler.h"

class BackKeyClaim {
public:
    BackKeyClaim() = default;
    BackKeyClaim(const BackKeyClaim&) = delete;
    BackKeyClaim& operator=(const BackKeyClaim&) = delete;
    ~BackKeyClaim();

    // The next back press closes `owner`; the panel that held the key is remembered.
    void Take(ICloseEventHandler* owner);
    // The remembered panel gets the key back, unless another one has taken it since: then that
    // one hands the key, when it goes, to the panel this claim remembered.
    void GiveBack(ICloseEventHandler* owner);

private:
    void Forget();

    engine::Ref<ICloseEventHandler> holderBelow;
    static inline std::vector<BackKeyClaim*> taken;  // the claims not given back yet
};
