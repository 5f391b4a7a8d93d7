#pragma once
// Base of everything a Ref can point at, and Ref<T>: a weak handle that reads as null
// once its target has been destroyed.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/ObjectMemory.h"
#include "engine/core/Prefetch.h"

namespace engine {

class Object;

struct ObjectLife {
    Object* object = nullptr;
    bool alive = true;
};

class Object {
public:
    Object() : life(std::allocate_shared<ObjectLife>(ObjectAllocator<ObjectLife>(), ObjectLife{this, true})) {}
    virtual ~Object() { life->alive = false; life->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectLife>& LifeHandle() const { return life; }

    // Objects come and go every frame (effects): their memory is recycled (ObjectMemory).
    static void* operator new(size_t size) { return ObjectMemory::Allocate(size); }
    static void operator delete(void* block, size_t size) noexcept { ObjectMemory::Release(block, size); }
    static void* operator new(size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* block, std::align_val_t alignment) noexcept {
        ::operator delete(block, alignment);
    }

private:
    std::shared_ptr<ObjectLife> life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target) {
        if (target) life = LifeOf(target);
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : life(other.life), ptr(other.ptr) {}

    T* get() const { return life && life->alive ? ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    // Whether both name the same object, alive or not, without reading whether it lives.
    bool SameTarget(const Ref& other) const { return life == other.life; }
    // Starts loading the target and its life record (see Prefetch.h); reads neither, so the
    // target may be gone.
    void Prefetch() const {
        PrefetchLife();
        if (life) PrefetchObject(ptr);
    }
    // Starts loading only the record that says whether the target lives.
    void PrefetchLife() const {
        if (life) PrefetchObject(life.get());
    }
    // Starts loading the life record and only the target's `Part`: a base of T that keeps what
    // a pass reads together, a few lines of a larger object. Reads neither (asking whether the
    // target lives would wait for the record), so the target may be gone.
    template <class Part>
        requires std::is_base_of_v<Part, T>
    void PrefetchPart() const {
        PrefetchLife();
        if (life) PrefetchObject(static_cast<const Part*>(ptr));
    }

    // A handle of another type to the same target, or null when the target is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    template <class U>
    friend class Ref;

    static std::shared_ptr<ObjectLife> LifeOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target->LifeHandle();
        } else {
            // Interfaces are not Objects: find the Object the implementation derives from.
            return dynamic_cast<Object&>(*target).LifeHandle();
        }
    }

    std::shared_ptr<ObjectLife> life;
    T* ptr = nullptr;
};

// True when the pointer names a live object (the game's "not null and not destroyed").
template <class T>
bool IsAlive(const Ref<T>& ref) {
    return static_cast<bool>(ref);
}

}  // namespace engine
