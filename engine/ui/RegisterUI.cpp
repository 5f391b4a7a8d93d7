/*
 * Registers the interface component types in ComponentRegistry, each under a string equal to its
 * class name. Content names components by such strings, so changing one breaks the content that
 * uses it.
 */
#include "engine/ui/RegisterUI.h"

#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VideoPlayer.h"

namespace engine {

// Shared bases such as Selectable and CanvasRenderer have no entry; their fields come in through
// the derived class, as when Slider's Fields calls Selectable::Fields.
void RegisterUIComponents() {
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
    ComponentRegistry::Register<VideoPlayer>("VideoPlayer");
    ComponentRegistry::Register<RectMask>("RectMask");
    ComponentRegistry::Register<SpriteView>("SpriteView");
}

}  // namespace engine
