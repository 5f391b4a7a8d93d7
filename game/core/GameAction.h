#pragma once
// A callback without arguments bound to one object and one of its methods. Two actions are
// equal when they name the same object and the same method. An action bound to an engine
// object is skipped once that object is destroyed, so a listener never outlives its owner.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "engine/core/Object.h"

class GameAction {
public:
    GameAction() = default;

    template <class T>
    static GameAction Bind(T* object, void (T::*method)()) {
        GameAction action;
        if (!object || !method) return action;
        action.target = object;
        action.methodType = std::type_index(typeid(method));
        static_assert(sizeof(method) <= sizeof(action.methodBytes));
        std::memcpy(action.methodBytes.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<engine::Object, T>) action.life = object->LifeHandle();
        action.call = [object, method] { (object->*method)(); };
        return action;
    }

    explicit operator bool() const { return static_cast<bool>(call); }
    void operator()() const {
        if (life && !life->alive) return;
        if (call) call();
    }
    bool operator==(const GameAction& other) const {
        return target == other.target && methodType == other.methodType && methodBytes == other.methodBytes;
    }

private:
    const void* target = nullptr;
    std::type_index methodType = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> methodBytes{};
    std::shared_ptr<engine::ObjectLife> life;
    std::function<void()> call;
};
