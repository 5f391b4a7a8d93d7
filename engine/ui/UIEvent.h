#pragma once
// Listeners set in code for a control's event (a click, a new value).
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
public:
    void AddListener(std::function<void(Args...)> listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }
    void Invoke(Args... args) const {
        auto current = listeners;  // a listener may add or remove listeners
        for (auto& listener : current)
            if (listener) listener(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners;
};

}  // namespace engine
