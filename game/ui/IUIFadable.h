#pragma once
// A panel that fades itself in (true) or out (false).
struct IUIFadable {
    virtual ~IUIFadable() = default;
    virtual void FadeAlpha(bool inOrOut) = 0;
};
