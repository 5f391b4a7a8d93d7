#pragma once
// One stunt hotkey of the HUD, showing the icon of inventory slot slotID. Before the start a
// tap makes its stunt the default one (or clears it); in the air it performs the stunt.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class StuntHotkeyButton : public engine::Component {
public:
    int32_t slotID = 0;
    engine::Ref<engine::Image> stuntImage;
    std::shared_ptr<engine::SpriteSheet> stuntIconsResources;
    engine::Ref<engine::Button> button;

    const std::string& stuntName() const { return _stuntName; }
    void stuntName(const std::string& name);

    void ActivateStunt();
    std::shared_ptr<engine::Sprite> GetSpriteFromResources(const std::string& stunt) const;

    void OnCreate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("slotID", &StuntHotkeyButton::slotID).Add("stuntImage", &StuntHotkeyButton::stuntImage);
        f.Message("ActivateStunt", &StuntHotkeyButton::ActivateStunt);
    }

private:
    std::string _stuntName;
};
