#pragma once
// The game's analytics facade: coin flows and tutorial progress, reported to the analytics
// service. Reached through NAnalytics::inst, set by the bootstrap object.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/services/analytics/LocalAnalytics.h"
#include "game/services/analytics/MoneySpendType.h"

class NAnalytics : public engine::Component {
public:
    static inline engine::Ref<NAnalytics> inst;
    // Where the queue file goes (the data folder); empty keeps the queue in memory.
    static inline std::filesystem::path dataFolder;

    // The process-wide service, made on first use from the settings; a test installs its own.
    static LocalAnalytics& Sdk();
    static void InstallSdk(std::unique_ptr<LocalAnalytics> sdk);

    void Init() { inst = this; }
    void InternalStart();
    void OnCoinsEarn(int32_t change, const std::string& itemID);
    void OnCoinsSpend(int32_t price, MoneySpendType moneySpend, const std::string& itemID);
    // The tutorial state's number (beforeStart 0 ... end 8) is the score.
    void TutorialProgression(int32_t state);

    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>&) {}

private:
    static std::unique_ptr<LocalAnalytics>& Holder();
};
