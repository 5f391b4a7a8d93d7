#pragma once
// One dialog button as the caller describes it, and the button as the dialog built it.
#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct VBS {
    std::function<void()> onClick;  // none: the button only closes the dialog
    std::string buttonText;
    engine::Color textColor;
    engine::Color buttonColor;
};

struct VariantButton {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> buttonText;
    engine::Ref<engine::Image> buttonImage;
};
