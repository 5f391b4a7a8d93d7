/*
 * Keeps a chain of claims on the one close handler in KeyEventHandler. Taking saves the current
 * handler and installs the owner; giving back restores the saved one or, when a later claim sits
 * on top, links that claim past the leaving owner.
 */
#include "game/ui/BackKeyClaim.h"

#include <algorithm>

#include "game/ui/KeyEventHandler.h"

BackKeyClaim::~BackKeyClaim() { Forget(); }

void BackKeyClaim::Take(ICloseEventHandler* owner) {
    KeyEventHandler* keys = KeyEventHandler::instance();
    if (keys->currentCloseHandler.get() == owner) return;
    holderBelow = keys->currentCloseHandler;
    keys->currentCloseHandler = owner;
    if (std::find(taken.begin(), taken.end(), this) == taken.end()) taken.push_back(this);
}

void BackKeyClaim::GiveBack(ICloseEventHandler* owner) {
    KeyEventHandler* keys = KeyEventHandler::instance();
    Forget();
    // A back press clears the key before it closes its holder.
    if (!keys->currentCloseHandler || keys->currentCloseHandler.get() == owner) {
        keys->currentCloseHandler = holderBelow;
    } else {
        // With A below B below C, B leaving makes C remember A.
        for (BackKeyClaim* above : taken)
            if (above->holderBelow.get() == owner) above->holderBelow = holderBelow;
    }
    holderBelow = nullptr;
}

void BackKeyClaim::Forget() { taken.erase(std::remove(taken.begin(), taken.end(), this), taken.end()); }
