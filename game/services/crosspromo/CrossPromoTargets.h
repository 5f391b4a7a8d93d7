#pragma once
// The layouts of the cross-promotion notification: each sits on its layout's root object and
// names the widgets the canvas fills in.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoPlayer.h"

namespace Mossgrain::CrossPromo {

struct CrossPromoTarget : engine::Component {
    engine::Ref<engine::Image> appIconImage;
    engine::Ref<engine::Text> appNameText, developerNameText;
    engine::Ref<engine::Button> closeButton, openButton;
    engine::SceneObject* root() { return &sceneObject(); }

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("appIconImage", &T::appIconImage)
            .Add("appNameText", &T::appNameText)
            .Add("developerNameText", &T::developerNameText)
            .Add("closeButton", &T::closeButton)
            .Add("openButton", &T::openButton);
    }
};

// The still-picture notification.
struct CrossPromoInterstitialTarget : CrossPromoTarget {
    engine::Ref<engine::Image> interstitialImage;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        CrossPromoTarget::Fields(f);
        f.Add("interstitialImage", &CrossPromoInterstitialTarget::interstitialImage);
    }
};

// The video notification: the player streams into the image of `videoRenderer`.
struct CrossPromoVideoTarget : CrossPromoTarget {
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::RectTransform> videoRenderer;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        CrossPromoTarget::Fields(f);
        f.Add("videoPlayer", &CrossPromoVideoTarget::videoPlayer).Add("videoRenderer", &CrossPromoVideoTarget::videoRenderer);
    }
};

}  // namespace Mossgrain::CrossPromo
