#pragma once
// The engine: the frame loop, scenes, copying and destroying. One frame runs:
//  1 input  2 time  3 pending starts  4 fixed steps (starts, FixedUpdate, physics,
//  fixed-step routines)  5 Update  6 routines (next frame, seconds, conditions)
//  7 tweens  8 LateUpdate, render  9 end-of-frame routines, destructions, scene load.
// The facilities (input, UI, tweens, physics, render, audio) are made by the
// World (engine/world/world.h) and found through the running engine's table.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/facilities.h"
#include "engine/core/field_copy.h"
#include "engine/core/game_object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

// A facility that runs at fixed points of the frame (input, physics, tweens, render).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameBegin() {}
    virtual void OnPhysicsStep(float fixedDeltaTime) {}
    virtual void OnTweens(float deltaTime, float unscaledDeltaTime) {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
    // The active scene is about to go (nothing of it is destroyed yet).
    virtual void OnSceneUnloading() {}
    virtual void OnSceneUnloaded() {}
    // An object was put under another parent (or the root).
    virtual void OnParentChanged(GameObject* go) {}
};

struct SceneEntry {
    std::string name;
    std::function<void(Scene&)> build;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // There is one engine at a time (a second one stops the program), so this is
    // the one way to find the running world from calls that have no object.
    static Engine& Get();
    static Engine* Current() { return current_; }

    // The running world's facilities; the world installs them in its fixed order.
    FacilityTable& facilities() { return facilities_; }
    // The running world's facility of a kind, or nullptr (no engine, or a bare one).
    template <class T>
    static T* Find() {
        return current_ ? current_->facilities_.Find<T>() : nullptr;
    }
    // The running world's plain state of a kind (see FacilityTable::State). Code
    // that runs with no engine at all (content tools) shares one of each.
    template <class T>
    static T& State() {
        if (current_) return current_->facilities_.State<T>();
        static T detached;
        return detached;
    }

    // Runs one frame; realDeltaSeconds is clamped to the maximum frame time.
    void Frame(float realDeltaSeconds);
    bool IsInFrame() const { return inFrame_; }
    // A playing engine defers destruction; tools that run game code outside play do not.
    bool IsPlaying() const { return playing_; }
    void SetPlaying(bool playing) { playing_ = playing; }
    TimeState& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }

    void AddSystem(EngineSystem* s);
    void RemoveSystem(EngineSystem* s);

    // Scenes by build index.
    void SetScene(int buildIndex, SceneEntry entry);
    int SceneCountInBuild() const { return static_cast<int>(sceneEntries_.size()); }
    const std::string& SceneName(int buildIndex) const;
    // Replaces the active scene now (outside a frame) or at the end of this frame.
    void LoadScene(int buildIndex);
    // The switch happens at the end of a later frame, never inside the caller's step.
    void LoadSceneAsync(int buildIndex);
    // Outside a frame only (tools, a content reload): destroys the active scene's
    // objects now, leaving it empty until the next LoadScene, so nothing of it
    // outlives the content it was built from.
    void UnloadActiveScene();
    bool IsLoadPending() const { return pendingLoad_ >= 0 || pendingAsync_ >= 0; }
    // How many scenes have been switched to so far: a change says a new one stands.
    uint64_t scenesSwitched() const { return scenesSwitched_; }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    Scene& templates() { return *templates_; }
    void DontDestroyOnLoad(GameObject* go);

    // Whether frames are drawn (the default). Without drawing, types whose ticks
    // change only what is drawn are not ticked: a headless run spends nothing on
    // them. Their Awake, Start and the rest still run.
    void SetDrawsFrames(bool on);
    bool drawsFrames() const { return drawsFrames_; }

    // A hit stop: the next frames only draw the picture again and run nothing
    // else (no input, no time, no ticks), so the game stands still for a blink
    // at a big moment. To the game those frames never happened, so play and
    // recorded input are the same with stops or without. Stops apply only
    // while frames are drawn and stops are allowed (the window and off-screen
    // pictures allow them; tests and headless runs do not); a longer request
    // than the one running extends it, a shorter one does nothing.
    void RequestHitStop(int frames);
    void SetHitStopsAllowed(bool on) { hitStopsAllowed_ = on; }
    bool hitStopsAllowed() const { return hitStopsAllowed_; }
    int hitStopFramesLeft() const { return hitStopFrames_; }

    // Objects created while building are switched on together by EndBuilding.
    void BeginBuilding() { ++building_; }
    void EndBuilding(const std::vector<GameObject*>& roots);
    bool IsBuilding() const { return building_ > 0; }

    GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays = false);
    // A pool that hands out an object again, in place of a copy, keeps everything
    // that goes by creation order as a fresh copy would have it: it reserves the
    // numbers the copy would have taken, and stamps them on the object it gives.
    uint64_t ReserveCreationOrders(uint64_t count);
    // The number of creation orders a copy of go's own components (not its
    // children's) takes: each but its transform.
    static uint64_t CreationOrdersOf(const GameObject& go);
    // Gives go's own components the numbers from first on, in order; returns the next.
    uint64_t StampCreationOrders(GameObject& go, uint64_t first);
    void Destroy(GameObject* go, float delay = 0.0f);
    // Switches go off where a Destroy of it now would take effect (at the end
    // of the frame, in the same queue and order), then calls then. A pool that
    // keeps objects it used to destroy leaves everything else as it was.
    void SwitchOffAtEndOfFrame(GameObject* go, std::function<void()> then);
    void Destroy(Component* c, float delay = 0.0f);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);

    template <class T>
    T* FindObjectOfType() const {
        if (T* t = active_->FindObjectOfType<T>()) return t;
        return persistent_->FindObjectOfType<T>();
    }

    // Who is running right now, for messages about missing references.
    static Object* SetCurrentHolder(Object* o) {
        Object* prev = holder_;
        holder_ = o;
        return prev;
    }
    static Object* CurrentHolder() { return holder_; }

    // Lifecycle hooks used by GameObject, Component and Transform.
    void OnComponentAdded(Component* c);
    void OnActiveChanged(GameObject* go);
    void OnComponentEnabledChanged(Component* c);
    void OnParentChanged(GameObject* go, bool wasActiveInHierarchy);

    size_t ComponentCount() const { return allComponents_; }

private:
    void RunPendingStarts();
    void ActivateTree(GameObject* go);
    void DeactivateTree(GameObject* go);
    void EnableComponent(Component* c);
    // Keeps c's tick flag equal to started, enabled, active and not destroyed.
    void RefreshCallable(Component* c) {
        if (c->callSlot_ != UINT32_MAX)
            callable_[c->callSlot_] = c->started_ && c->enabled_ && c->owner_ && c->owner_->activeInHierarchy_ &&
                                              !c->destroyed_ && (drawsFrames_ || !c->type_->onlyChangesDrawing)
                                          ? kTicks
                                          : kIdle;
    }
    void SetActiveInHierarchy(GameObject* go, bool on);
    void RetireCallSlot(Component* c);
    void DisableComponent(Component* c);
    void QueueStart(Component* c);
    void DestroyTreeNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void ProcessDestructions();
    void CompactLists();
    void SwitchScene(int buildIndex);
    void UnloadActive();

    static Engine* current_;
    static Object* holder_;

    TimeState time_;
    RoutineScheduler routines_;
    FacilityTable facilities_;
    std::vector<EngineSystem*> systems_;
    std::vector<SceneEntry> sceneEntries_;
    std::unique_ptr<Scene> active_, persistent_, templates_;

    struct Slot {
        Component* c;
        ObjectId id;
    };
    // The components that get one kind of tick, in the order they came. The loop
    // reads only the packed flag indices and takes the component of those that tick.
    struct TickList {
        std::vector<uint32_t> calls;  // index into callable_
        std::vector<Component*> components;
        void Add(Component* c, uint32_t call) {
            calls.push_back(call);
            components.push_back(c);
        }
        size_t size() const { return calls.size(); }
        void DropGone(const std::vector<uint8_t>& callable);
    };
    TickList updates_, fixedUpdates_, lateUpdates_;
    std::vector<Slot> pendingStarts_, startBatch_;
    // One byte per ticking component, so the tick loops skip the switched-off ones
    // without reading them or their objects. A destroyed component's byte says so
    // until the lists have dropped it, and only then is it handed out again.
    static constexpr uint8_t kIdle = 0, kTicks = 1, kGone = 2;
    std::vector<uint8_t> callable_;
    std::vector<uint32_t> freeCallSlots_, retiredCallSlots_;
    struct Delayed {
        ObjectId id;
        double due;
    };
    std::vector<ObjectId> destroyQueue_;
    std::vector<std::pair<ObjectId, std::function<void()>>> switchOffs_;  // queued in destroyQueue_ too
    std::vector<Delayed> delayed_;
    // Reused by ProcessDestructions so a frame with destructions allocates nothing.
    std::vector<Delayed> delayedDue_;
    std::vector<ObjectId> destroyBatch_, destroyComponents_;
    std::deque<std::vector<GameObject*>> treeScratch_;
    // Reused by Instantiate (see there).
    RemapTable copyTable_;
    std::vector<std::pair<Component*, Component*>> copyPairs_;
    int treeDepth_ = 0;
    uint64_t nextCreation_ = 1;
    size_t allComponents_ = 0;
    bool drawsFrames_ = true;
    bool hitStopsAllowed_ = false;
    int hitStopFrames_ = 0;
    int building_ = 0;
    int pendingLoad_ = -1;
    int pendingAsync_ = -1;
    int asyncFramesLeft_ = 0;
    uint64_t scenesSwitched_ = 0;
    bool inFrame_ = false;
    bool playing_ = true;
    bool listsDirty_ = false;
};

// The engine's object calls, as game code spells them.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T& originalComponent, Transform* parent = nullptr, bool worldPositionStays = false) {
    GameObject* copy = Engine::Get().Instantiate(*originalComponent.gameObject(), parent, worldPositionStays);
    return copy ? copy->GetComponent<T>() : nullptr;
}
void Destroy(GameObject* go, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* c);
void DontDestroyOnLoad(GameObject* go);
template <class T>
T* FindObjectOfType() {
    return Engine::Get().FindObjectOfType<T>();
}

class SceneManager {
public:
    static void LoadScene(int buildIndex) { Engine::Get().LoadScene(buildIndex); }
    static void LoadSceneAsync(int buildIndex) { Engine::Get().LoadSceneAsync(buildIndex); }
    static Scene& GetActiveScene() { return Engine::Get().activeScene(); }
    static int ActiveSceneIndex() { return Engine::Get().activeScene().buildIndex(); }
    static void ReloadActiveScene() { LoadScene(ActiveSceneIndex()); }
};

}  // namespace engine
