#pragma once
// A panel the back key can close.
struct ICloseEventHandler {
    virtual ~ICloseEventHandler() = default;
    virtual void CloseEvent() = 0;
};
