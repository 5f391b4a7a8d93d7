#include "game/ui/BackKeyClaim.h"

#include "game/ui/KeyEventHandler.h"

void BackKeyClaim::Take(ICloseEventHandler* owner) {
    KeyEventHandler* keys = KeyEventHandler::instance();
    if (keys->currentCloseHandler.get() == owner) return;
    holderBelow = keys->currentCloseHandler;
    keys->currentCloseHandler = owner;
}

void BackKeyClaim::GiveBack(ICloseEventHandler* owner) {
    KeyEventHandler* keys = KeyEventHandler::instance();
    // A back press clears the key before it closes its holder.
    if (!keys->currentCloseHandler || keys->currentCloseHandler.get() == owner) keys->currentCloseHandler = holderBelow;
    holderBelow = nullptr;
}
