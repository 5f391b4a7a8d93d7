#pragma once
// Holders that give a component (or a data asset) one process-wide instance, created on first
// use and kept across scene loads. Their state belongs to one run of the engine: a later engine
// in the same process (a test, a tool) starts with no instance and no shutdown behind it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/io/SceneLoader.h"
#include "game/core/TypeName.h"

// A component a holder initialises once it has made it the instance.
class InternalComponent : public engine::Component {
public:
    virtual void Init() {}
};

// Where a missing instance comes from: a new empty object, or the template named after T.
enum class SingletonSource { newObject, resources };

template <class T, SingletonSource source>
class SingletonHolder : public InternalComponent {
public:
    static T* inst() {
        FollowRun();
        if (m_ShuttingDown) {
            engine::Log::Warning("[Singleton] Instance '" + FullTypeName(typeid(T)) + "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(m_Lock);
        InitIfNeeded(nullptr);
        return m_Inst.get();
    }

    static void InitIfNeeded(T* obj) {
        FollowRun();
        if (m_Inst) {
            if (obj && obj != m_Inst.get()) {
                engine::Log::Info("[Singleton] Destroying 2nd object of type " + ShortTypeName(typeid(*obj)));
                engine::Destroy(&obj->sceneObject());
            }
            return;
        }
        m_Inst = obj ? obj : engine::FindObjectOfType<T>();
        if (!m_Inst) m_Inst = Create();
        if (!m_Inst) {
            engine::Log::Error("Unable to load singleton of type " + ShortTypeName(typeid(T)));
            return;
        }
        m_InstGO = &m_Inst->sceneObject();
        m_InstGO->name = "[Singleton] " + ShortTypeName(typeid(T));
        engine::KeepAcrossScenes(m_InstGO.get());
        m_Inst->Init();
    }

    virtual void Shutdown() {}

    void OnApplicationQuit() override { ShutDownOnce("at quit"); }
    void OnDestroy() override {
        if (m_Inst.get() == this) ShutDownOnce("on destruction");
    }

    // Forgets the instance and its shutdown, as a new run does.
    static void ResetHolder() {
        m_ShuttingDown = false;
        m_Inst = nullptr;
        m_InstGO = nullptr;
    }

    static inline bool m_ShuttingDown = false;
    static inline uint64_t m_Run = 0;  // the engine run the fields above belong to
    static inline std::recursive_mutex m_Lock;
    static inline engine::Ref<T> m_Inst;
    static inline engine::Ref<engine::SceneObject> m_InstGO;

private:
    static void FollowRun() {
        if (m_Run == engine::Engine::CurrentRun()) return;
        ResetHolder();
        m_Run = engine::Engine::CurrentRun();
    }
    static T* Create() {
        if constexpr (source == SingletonSource::newObject) {
            return engine::Engine::Current().CreateObject(ShortTypeName(typeid(T)))->template AddComponent<T>();
        } else {
            engine::SceneObject* object = engine::SceneBuilder::Instantiate({ShortTypeName(typeid(T))});
            return object ? object->GetComponent<T>() : nullptr;
        }
    }
    void ShutDownOnce(const char* when) {
        FollowRun();
        if (m_ShuttingDown) return;
        Shutdown();
        m_ShuttingDown = true;
        if constexpr (source == SingletonSource::newObject)
            engine::Log::Info("[Singleton] Instance of " + ShortTypeName(typeid(T)) + " shut down " + when);
    }
};

// One instance made on first use on a new object.
template <class T>
using Singleton = SingletonHolder<T, SingletonSource::newObject>;
// One instance made on first use from the template named after T; its shutdown logs nothing.
template <class T>
using SingletonFromResources = SingletonHolder<T, SingletonSource::resources>;

// A data asset a holder initialises once it has made it the instance.
class InternalAsset {
public:
    virtual ~InternalAsset() = default;
    virtual void Init() {}
};

// One data asset of type T for the process: the one offered first, or the record read from the
// resource named after T (a JSON object of T's fields). It is never shut down.
template <class T>
class SingletonAsset : public InternalAsset {
public:
    static T* inst() {
        std::lock_guard lock(m_Lock);
        InitIfNeeded(nullptr);
        return m_Inst.get();
    }

    static void InitIfNeeded(std::shared_ptr<T> obj) {
        if (m_Inst) return;
        m_Inst = obj ? std::move(obj) : Load();
        if (!m_Inst) {
            engine::Log::Error("Unable to load singleton of type " + ShortTypeName(typeid(T)));
            return;
        }
        m_Inst->Init();
    }

    // A new run (a test) starts without the asset.
    static void ResetHolder() { m_Inst = nullptr; }

    static inline std::recursive_mutex m_Lock;
    static inline std::shared_ptr<T> m_Inst;

private:
    static std::shared_ptr<T> Load() {
        auto file = engine::Resources::Find(ShortTypeName(typeid(T)), {".json"});
        auto text = file ? engine::Resources::ReadText(*file) : std::nullopt;
        if (!text) return nullptr;
        engine::Json json = engine::Json::parse(*text, nullptr, false);
        if (!json.is_object()) return nullptr;
        auto asset = std::make_shared<T>();
        engine::FieldList<T> fields;
        T::Fields(fields);
        engine::LoadContext context;
        context.file = file->string();
        if (!fields.Apply(*asset, json, context)) {
            for (const std::string& error : context.Errors()) engine::Log::Warning(error);
            return nullptr;
        }
        return asset;
    }
};

class ISinglentonComponent {
public:
    virtual ~ISinglentonComponent() = default;
    virtual bool isSinglentonObject() const = 0;
};

template <class T>
class SinglentonRegistry {
public:
    static T* GetSinglenton(bool autoCreate) {
        if (_instance) return _instance.get();
        for (T* candidate : engine::FindObjectsOfType<T>())
            if (candidate->isSinglentonObject()) {
                AwakeSinglenton(candidate);
                _instance = candidate;
                return candidate;
            }
        if (!autoCreate) return nullptr;
        engine::SceneObject* object = engine::Engine::Current().CreateObject(ShortTypeName(typeid(T)));
        object->SetParent(&AutocreateRoot()->Owner(), false);
        engine::Log::Warning("Create singlenton : " + ShortTypeName(typeid(T)));
        T* created = object->AddComponent<T>();
        if (!created) {
            engine::Log::Error("Auto created object does not have component " + ShortTypeName(typeid(T)));
            return nullptr;
        }
        _instance = created;
        return created;
    }

    static void Register(T* instance, const std::string& holderName) {
        _GlobalInstanceCount += 1;
        if (_GlobalInstanceCount < 2) _instance = instance;
        else engine::Log::Error("More than one instance of " + holderName + ShortTypeName(typeid(T)));
        AwakeSinglenton(instance);
    }

    static void Destroy() {
        if (_GlobalInstanceCount > 0) _GlobalInstanceCount -= 1;
        if (_GlobalInstanceCount == 0) {
            _awakeSinglentonCalled = false;
            _instance = nullptr;
        }
    }

    static void AwakeSinglenton(T* instance) {
        if (_awakeSinglentonCalled) return;
        _awakeSinglentonCalled = true;
        if (!instance) {
            engine::Log::Error("IT'S A TRAP");
            return;
        }
        engine::SendMessage(instance->sceneObject(), "AwakeSinglenton");
    }

    static engine::Transform* AutocreateRoot() {
        if (autoCreateRoot) return &autoCreateRoot->transform;
        engine::SceneObject* root = engine::Engine::Current().Find(autocreateRoomName);
        if (!root) {
            root = engine::Engine::Current().CreateObject(autocreateRoomName);
            engine::KeepAcrossScenes(root);
        }
        autoCreateRoot = root;
        return &root->transform;
    }

    static inline engine::Ref<T> _instance;
    static inline int _GlobalInstanceCount = 0;
    static inline bool _awakeSinglentonCalled = false;
    static inline std::string autocreateRoomName = "AutoSinglentons";
    static inline engine::Ref<engine::SceneObject> autoCreateRoot;
};

// A component that registers itself as its type's one instance when it is created.
template <class T>
class SinglentonComponent : public engine::Component, public ISinglentonComponent {
public:
    static T* instance() { return SinglentonRegistry<T>::GetSinglenton(true); }
    static T* InstanceIfExist() { return SinglentonRegistry<T>::GetSinglenton(false); }
    static void ActivateSinglentonInstance() { instance(); }
    bool isSinglentonObject() const override { return true; }

    void OnCreate() override {
        if (isSinglentonObject()) SinglentonRegistry<T>::Register(static_cast<T*>(this), "SinglentonComponent");
    }
    void OnDestroy() override {
        if (isSinglentonObject()) SinglentonRegistry<T>::Destroy();
    }
};
