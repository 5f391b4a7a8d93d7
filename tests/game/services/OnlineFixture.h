#pragma once
// The shipped scenes with their web addresses pointed at a local test server, requests that
// give up after three seconds (short for the cases that wait them out, long enough that a local
// answer on a loaded machine is not taken for a failure), and frames pumped until the network
// thread has answered.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "game/services/crosspromo/CrossPromoManager.h"
#include "tests/WebTestServer.h"
#include "tests/game/services/ServicesFixture.h"

class OnlineFixture : public ServicesFixture {
protected:
    OnlineFixture() {
        SetSetting("webRequestTimeoutSeconds", "3");
        SetSetting("updateInfoURL", server.Base() + "update.txt");
        SetSetting("ipApiServerURL", server.Base() + "ip");
        SetSetting("crossPromoStorageURL", server.Base() + "promo/");
        SetSetting("bundleID", "test.this.game");
        Mossgrain::CrossPromo::CrossPromoManager::ResetRun();
    }
    ~OnlineFixture() override {
        engine.reset();  // routines and their requests end before the server does
        for (const char* key : {"webRequestTimeoutSeconds", "updateInfoURL", "ipApiServerURL", "crossPromoStorageURL",
                                "bundleID"})
            ::unsetenv((std::string("GAME_SETTING_") + key).c_str());
        Mossgrain::CrossPromo::CrossPromoManager::ResetRun();
    }
    static void SetSetting(const std::string& key, const std::string& value) {
        ::setenv(("GAME_SETTING_" + key).c_str(), value.c_str(), 1);
    }

    // Frames of the manual clock until the condition holds, for at most 10 s of wall time (the
    // network runs on its own thread). Returns the frames it took; 0 when the condition never held.
    int FramesUntil(const std::function<bool()>& condition) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int frames = 1; std::chrono::steady_clock::now() < giveUp; ++frames) {
            engine->Frame(frame);
            if (condition()) return frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    }
    int FramesUntilLogged(const std::string& line) {
        return FramesUntil([&] { return log.Contains(line); });
    }

    WebTestServer server;
    engine::LogCapture log;
};
