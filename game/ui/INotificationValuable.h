#pragma once
// A panel whose badge on the HUD shows a count (the shops: what is new or affordable).
#include <cstdint>

struct INotificationValuable {
    virtual ~INotificationValuable() = default;
    virtual int32_t GetNotificationValue() = 0;
};
