/*
 * Drives the scene objects through their life: set-up, the calls of each frame, scene switches,
 * copying and teardown. Frame runs its phases in a fixed order, and the lists it walks hold raw
 * component pointers beside a slot number. The byte at that slot in callable_ decides whether the
 * component is called. Work asked for during a frame, such as destroying an object or loading a
 * scene, is queued and carried out at the frame's end, so pointers in the running loops stay
 * valid. Lists must drop a dead component before its scene or object frees the memory.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/field_copy.h"
#include "engine/core/freed_memory.h"
#include "engine/core/log.h"

namespace engine {

Engine* Engine::current_ = nullptr;
Object* Engine::holder_ = nullptr;

namespace {
// Runs a lifecycle call with the component named as the current holder.
template <class F>
void Call(Component* c, F&& f) {
    // The previous holder is put back rather than cleared, because calls nest: an Awake that
    // instantiates an object runs that object's Awake inside its own, and the outer component must
    // be the holder again afterwards.
    Object* prev = Engine::SetCurrentHolder(c);
    f();
    Engine::SetCurrentHolder(prev);
}
}  // namespace

Engine::Engine() {
    if (current_) {
        std::fprintf(stderr, "fatal: only one Engine can exist at a time\n");
        std::abort();
    }
    // Set before the scenes are made, since Get aborts while this is null.
    current_ = this;
    TypeRegistry::RegisterComponent<Transform>("Transform");
    active_ = std::make_unique<Scene>("Untitled", -1, true);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, true);
    templates_ = std::make_unique<Scene>("Templates", -1, false);
}

Engine::~Engine() {
    // Routines belong to components, so they are stopped while the components still exist.
    // current_ is cleared last, which keeps Get usable while the scenes are torn down.
    routines_.StopEverything();
    // Scenes go without lifecycle calls: the process or test is ending.
    active_.reset();
    persistent_.reset();
    templates_.reset();
    current_ = nullptr;
}

Engine& Engine::Get() {
    if (!current_) {
        std::fprintf(stderr, "fatal: no Engine exists; create one (or a TestWorld) first\n");
        std::abort();
    }
    return *current_;
}

// Systems are kept as plain pointers and not owned: whoever adds one must remove it before it goes
// away. Adding the same one twice has no effect, and the order of adding is the order in which
// they are called in each phase.
void Engine::AddSystem(EngineSystem* s) {
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void Engine::RemoveSystem(EngineSystem* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

// ---------------------------------------------------------------- lifecycle

void Engine::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStarts_.push_back({c, c->Id()});
}

// Awake runs once in a component's life, even if the component itself is disabled, as long as its
// object is active. OnEnable needs both to be on. Each flag is set before its call, so a nested
// pass over the same component does not call it twice.
void Engine::EnableComponent(Component* c) {
    if (!c->awoken_) {
        c->awoken_ = true;
        Call(c, [c] { c->Awake(); });
    }
    if (!c->IsAlive() || c->destroyed_) return;
    if (c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy_) {
        c->enabledCalled_ = true;
        Call(c, [c] { c->OnEnable(); });
        QueueStart(c);
    }
}

// enabledCalled_ pairs the calls: OnDisable runs only after an OnEnable, and a second disable does
// nothing. A component that was never enabled is passed over.
void Engine::DisableComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Call(c, [c] { c->OnDisable(); });
    }
}

// The tick loops look only at the bytes in callable_, not at the object, so the flag and the bytes
// of its components are changed together here. Setting activeInHierarchy_ directly would leave the
// loops with stale bytes.
void Engine::SetActiveInHierarchy(GameObject* go, bool on) {
    go->activeInHierarchy_ = on;
    for (const auto& c : go->components_) RefreshCallable(c.get());
}

void Engine::SetDrawsFrames(bool on) {
    if (drawsFrames_ == on) return;
    drawsFrames_ = on;
    // A gone entry's component may be freed already; every other one is alive.
    for (TickList* list : {&updates_, &fixedUpdates_, &lateUpdates_})
        for (size_t i = 0; i < list->size(); ++i)
            if (callable_[list->calls[i]] != kGone) RefreshCallable(list->components[i]);
}

// The slot number is not free yet: tick lists may still hold it next to the old component's
// pointer. Handing it out now would let a new component's byte bring that old entry back to life,
// so CompactLists frees it after the entries are dropped.
void Engine::RetireCallSlot(Component* c) {
    if (c->callSlot_ == UINT32_MAX) return;
    callable_[c->callSlot_] = kGone;
    retiredCallSlots_.push_back(c->callSlot_);
    c->callSlot_ = UINT32_MAX;
}

// Works from parent to child, and stops at an object that is switched off itself or lies under an
// inactive parent. An object that is already active gets no calls again, but its children are
// still visited.
void Engine::ActivateTree(GameObject* go) {
    if (go->destroyed_ || !go->activeSelf_) return;
    Transform* parent = go->transform_->parent();
    if (parent && !parent->gameObject()->activeInHierarchy_) return;
    if (!go->activeInHierarchy_) {
        // The flag goes up before the first Awake, so a component added from within that Awake is
        // enabled at once by OnComponentAdded. When the loop reaches it later, awoken_ and
        // enabledCalled_ keep the calls from repeating.
        SetActiveInHierarchy(go, true);
        // Index loop: a call may add components to this object.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            // Tested again for each component, because the Awake or OnEnable of an earlier one may
            // have switched the object off.
            if (c->destroyed_ || !go->activeInHierarchy_) continue;
            EnableComponent(c);
        }
    }
    if (!go->activeInHierarchy_) return;  // switched off again by its own set-up
    // By index: a child's set-up may add children; pooled objects switch often, so no copy.
    Transform* t = go->transform_;
    for (size_t i = 0; i < t->children_.size(); ++i) {
        ActivateTree(t->children_[i]->gameObject());
        if (!go->activeInHierarchy_) return;
    }
}

// An inactive object can be skipped with its whole subtree, since a child is active only under an
// active parent. The object's own OnDisable calls come before those of its children.
void Engine::DeactivateTree(GameObject* go) {
    if (!go->activeInHierarchy_) return;
    SetActiveInHierarchy(go, false);
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        DisableComponent(c);
        // Switching off the object ends the routines of its components. Switching off just one
        // component goes through OnComponentEnabledChanged, which does not stop them.
        routines_.StopAll(c);
    }
    Transform* t = go->transform_;
    for (size_t i = 0; i < t->children_.size(); ++i) DeactivateTree(t->children_[i]->gameObject());
}

// Expects owner_ and type_ to be set already. One slot serves all three tick lists, so a single
// byte switches a component's Update, FixedUpdate and LateUpdate together. A type with none of
// these gets no slot and costs the frame loops nothing.
void Engine::OnComponentAdded(Component* c) {
    c->creationOrder_ = nextCreation_++;
    ++allComponents_;
    if (const TypeInfo* t = c->type_; t && (t->hasUpdate || t->hasFixedUpdate || t->hasLateUpdate)) {
        if (freeCallSlots_.empty()) {
            c->callSlot_ = static_cast<uint32_t>(callable_.size());
            callable_.push_back(0);
        } else {
            c->callSlot_ = freeCallSlots_.back();
            freeCallSlots_.pop_back();
        }
        RefreshCallable(c);
        if (t->hasUpdate) updates_.Add(c, c->callSlot_);
        if (t->hasFixedUpdate) fixedUpdates_.Add(c, c->callSlot_);
        if (t->hasLateUpdate) lateUpdates_.Add(c, c->callSlot_);
    }
    // While a build is going on the component only gets registered. Its Awake comes when the
    // outermost build ends and its tree is activated, by which time its neighbours exist too.
    if (c->owner_->activeInHierarchy_ && !IsBuilding()) EnableComponent(c);
}

void Engine::OnActiveChanged(GameObject* go) {
    // During a build an object that is not yet active needs no calls: activeSelf_ is already
    // stored, and the activation that follows the build reads it.
    if (IsBuilding() && !go->activeInHierarchy_) return;
    if (go->activeSelf_) {
        ActivateTree(go);
    } else {
        DeactivateTree(go);
    }
}

// The byte is refreshed even when the early return below applies, since enabled_ has changed
// whether or not the object is active. Awake and OnEnable for an inactive object wait until
// ActivateTree reaches it.
void Engine::OnComponentEnabledChanged(Component* c) {
    RefreshCallable(c);
    if (!c->owner_ || !c->owner_->scene_ || !c->owner_->scene_->IsLive() || !c->owner_->activeInHierarchy_) return;
    if (c->enabled_) {
        EnableComponent(c);
    } else {
        DisableComponent(c);
    }
}

// wasActive is the object's state before the move, given by the caller. Only a difference between
// it and the state under the new parent leads to calls; moving between two active parents causes
// no OnDisable or OnEnable.
void Engine::OnParentChanged(GameObject* go, bool wasActive) {
    for (EngineSystem* s : systems_) s->OnParentChanged(go);
    if (!go->scene_ || !go->scene_->IsLive() || IsBuilding()) return;
    Transform* p = go->transform_->parent();
    // Moving between scenes follows the new parent.
    if (p && p->gameObject()->scene_ != go->scene_) {
        Scene* from = go->scene_;
        Scene* to = p->gameObject()->scene_;
        // The subtree is collected in full before any object changes hands. Release gives up the
        // old scene's ownership and Adopt takes it over, so each object has to pass through both.
        std::vector<GameObject*> subtree;
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            subtree.push_back(g);
            for (Transform* c : g->transform_->children()) stack.push_back(c->gameObject());
        }
        for (GameObject* g : subtree) to->Adopt(from->Release(g));
    }
    bool nowActive = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (nowActive && !wasActive) {
        // ActivateTree makes calls only for an object whose flag is down, so the flag is lowered
        // first in case it is already up.
        SetActiveInHierarchy(go, false);
        ActivateTree(go);
    } else if (!nowActive && wasActive) {
        DeactivateTree(go);
    }
}

// Starts are taken in batches, oldest component first. A Start that enables further components
// fills pendingStarts_ again, and the outer loop handles those before returning, so they do not
// wait for the next frame.
void Engine::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        startBatch_.clear();
        startBatch_.swap(pendingStarts_);
        // The sort reads creationOrder_ through the pointer, before the check for life below. That
        // holds only because CompactLists removes retired components from pendingStarts_ before
        // their memory is freed; keep that order in any new teardown path.
        std::stable_sort(startBatch_.begin(), startBatch_.end(),
                         [](const Slot& a, const Slot& b) { return a.c->creationOrder_ < b.c->creationOrder_; });
        for (const Slot& s : startBatch_) {
            if (!Object::IsAlive(s.id)) continue;
            Component* c = s.c;
            // Cleared before the checks, so that a component skipped here because it is off can be
            // queued again by EnableComponent.
            c->startQueued_ = false;
            if (c->started_ || c->destroyed_ || !c->IsActiveAndEnabled()) continue;  // queued again when enabled
            c->started_ = true;
            RefreshCallable(c);
            Call(c, [c] { c->Start(); });
        }
    }
    startBatch_.clear();
}

// ---------------------------------------------------------------- frame

void Engine::RequestHitStop(int frames) {
    if (!hitStopsAllowed_ || !drawsFrames_) return;
    // The longer request wins and requests do not add up: with 3 frames left, asking for 5 gives
    // 5, not 8, and asking for 2 leaves 3.
    hitStopFrames_ = std::max(hitStopFrames_, frames);
}

void Engine::Frame(float realDeltaSeconds) {
    // A held frame only renders. Clocks, starts, ticks, routines, queued destructions and pending
    // scene loads all stay where they are until the hold has run out.
    if (hitStopFrames_ > 0) {
        --hitStopFrames_;
        inFrame_ = true;
        for (EngineSystem* s : systems_) s->OnRender();
        inFrame_ = false;
        return;
    }
    inFrame_ = true;
    for (EngineSystem* s : systems_) s->OnFrameBegin();

    // A long pause is cut to maximumDeltaTime and a negative time becomes 0. With a maximum of
    // 0.1, a stall of 2 seconds counts as 0.1, which limits the number of fixed steps that follow;
    // unscaled time is cut as well.
    float real = std::clamp(realDeltaSeconds, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = real;
    time_.deltaTime = real * time_.timeScale;
    // The clocks are doubles so long sessions keep their precision; the steps are floats.
    time_.time += static_cast<double>(time_.deltaTime);
    time_.unscaledTime += static_cast<double>(real);
    ++time_.frameCount;

    RunPendingStarts();

    time_.accumulator += time_.deltaTime;
    // A small tolerance keeps float frame times from dropping a step.
    while (time_.accumulator >= time_.fixedDeltaTime - 1e-6f) {
        time_.accumulator -= time_.fixedDeltaTime;
        time_.fixedTime += static_cast<double>(time_.fixedDeltaTime);
        time_.inFixedStep = true;
        // Repeated in each step, so that a component created in one step's FixedUpdate has had its
        // Start before the next step calls it.
        RunPendingStarts();
        // The count is fixed before the loop: components added by these calls go to the end of the
        // list and wait for the next step. Entries are read by index because the list may move in
        // memory as it grows.
        size_t n = fixedUpdates_.size();
        for (size_t i = 0; i < n; ++i) {
            if (callable_[fixedUpdates_.calls[i]] != kTicks) continue;
            Component* c = fixedUpdates_.components[i];
            Call(c, [c] { c->FixedUpdate(); });
        }
        for (EngineSystem* s : systems_) s->OnPhysicsStep(time_.fixedDeltaTime);
        routines_.ResumeFixedStep();
        time_.inFixedStep = false;
    }
    if (time_.accumulator < 0) time_.accumulator = 0;

    // Taken after the starts and fixed steps, so components added there are within the count,
    // while those added during Update are not. An object destroyed in this loop keeps its entry
    // until ProcessDestructions.
    size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        if (callable_[updates_.calls[i]] != kTicks) continue;
        Component* c = updates_.components[i];
        Call(c, [c] { c->Update(); });
    }

    routines_.ResumeAfterUpdate(time_.time, time_.unscaledTime);

    for (EngineSystem* s : systems_) s->OnTweens(time_.deltaTime, time_.unscaledDeltaTime);

    n = lateUpdates_.size();
    for (size_t i = 0; i < n; ++i) {
        if (callable_[lateUpdates_.calls[i]] != kTicks) continue;
        Component* c = lateUpdates_.components[i];
        Call(c, [c] { c->LateUpdate(); });
    }
    for (EngineSystem* s : systems_) s->OnRender();

    routines_.ResumeEndOfFrame();
    for (EngineSystem* s : systems_) s->OnFrameEnd();
    ProcessDestructions();

    // The count is tested before it is lowered: a value of 1 lets one frame end pass, and the
    // following one finds 0 and goes on.
    if (pendingAsync_ >= 0 && asyncFramesLeft_-- <= 0) {
        int index = pendingAsync_;
        pendingAsync_ = -1;
        // A LoadScene made in the same frame takes precedence, and the asynchronous request is
        // then dropped.
        if (pendingLoad_ < 0) pendingLoad_ = index;
    }
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        // Cleared before the switch. If a set-up in the new scene calls LoadScene, inFrame_ is
        // still true, so the new index is stored here and taken up at the end of a later frame.
        pendingLoad_ = -1;
        SwitchScene(index);
    }
    inFrame_ = false;
}

// ---------------------------------------------------------------- scenes

void Engine::SetScene(int buildIndex, SceneEntry entry) {
    if (buildIndex < 0) return;
    if (static_cast<size_t>(buildIndex) >= sceneEntries_.size())
        sceneEntries_.resize(static_cast<size_t>(buildIndex) + 1);
    sceneEntries_[static_cast<size_t>(buildIndex)] = std::move(entry);
}

const std::string& Engine::SceneName(int buildIndex) const {
    // The result is a reference, so an index out of range needs a string that outlives the call.
    static const std::string none;
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= sceneEntries_.size()) return none;
    return sceneEntries_[static_cast<size_t>(buildIndex)].name;
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= sceneEntries_.size()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    if (inFrame_) {
        pendingLoad_ = buildIndex;
    } else {
        SwitchScene(buildIndex);
    }
}

void Engine::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= sceneEntries_.size()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    pendingAsync_ = buildIndex;
    // Requested inside a frame: switch at the end of the next one; outside: at the end of the next frame.
    asyncFramesLeft_ = 1;
}

void Engine::UnloadActiveScene() {
    if (inFrame_) {
        Log::Error("UnloadActiveScene inside a frame: call it between frames");
        return;
    }
    UnloadActive();
}

// Systems hear of the unload twice: first while the objects are still there, then after they are
// gone. CompactLists has to come before RemoveDestroyed, because the lists point into the memory
// that the latter gives back. Objects in the persistent scene are not touched.
void Engine::UnloadActive() {
    for (EngineSystem* s : systems_) s->OnSceneUnloading();
    for (GameObject* root : active_->GetRootGameObjects()) DestroyTreeNow(root);
    CompactLists();
    active_->RemoveDestroyed();
    for (EngineSystem* s : systems_) s->OnSceneUnloaded();
}

void Engine::SwitchScene(int buildIndex) {
    UnloadActive();
    const SceneEntry& entry = sceneEntries_[static_cast<size_t>(buildIndex)];
    active_ = std::make_unique<Scene>(entry.name, buildIndex, true);
    // Building holds back Awake and OnEnable while the scene is put together, so the first Awake
    // can already find every object that entry.build made.
    BeginBuilding();
    if (entry.build) entry.build(*active_);
    EndBuilding(active_->GetRootGameObjects());
    // What the old scene freed and the new one did not reuse goes back now.
    ReleaseFreedMemory();
    ++scenesSwitched_;
}

// Builds nest, and only the end of the outermost one activates anything; the roots passed by an
// inner one are ignored. Roots in a scene that is not live, such as the templates, stay without
// calls.
void Engine::EndBuilding(const std::vector<GameObject*>& roots) {
    if (building_ > 0) --building_;
    if (building_ > 0) return;
    for (GameObject* root : roots) {
        if (!root->scene_ || !root->scene_->IsLive()) continue;
        SetActiveInHierarchy(root, false);
        ActivateTree(root);
    }
}

// The whole tree moves, starting from the root, even if go is a child deep inside it: a child
// cannot live in another scene than its parent. No lifecycle calls are made, and a tree that is
// already persistent is left alone.
void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go || go->destroyed_) return;
    Transform* root = go->transform_->root();
    GameObject* r = root->gameObject();
    if (r->scene_ == persistent_.get()) return;
    Scene* from = r->scene_;
    std::vector<GameObject*> stack{r};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (auto owned = from->Release(g)) persistent_->Adopt(std::move(owned));
        for (Transform* c : g->transform_->children()) stack.push_back(c->gameObject());
    }
}

// ---------------------------------------------------------------- copying

uint64_t Engine::ReserveCreationOrders(uint64_t count) {
    const uint64_t first = nextCreation_;
    nextCreation_ += count;
    return first;
}

uint64_t Engine::CreationOrdersOf(const GameObject& go) {
    uint64_t n = 0;
    for (const auto& c : go.components_)
        if (c.get() != go.transform_ && !c->destroyed_ && c->type_) ++n;  // as Instantiate copies them
    return n;
}

// Numbers the components in list order, leaving out the transform, and returns the next unused
// number. Starting at 40 with three components gives 40, 41 and 42 and returns 43, which can be
// passed on for the next object.
uint64_t Engine::StampCreationOrders(GameObject& go, uint64_t first) {
    for (const auto& c : go.components_)
        if (c.get() != go.transform_) c->creationOrder_ = first++;
    return first;
}

// Copies in two passes. The first creates all objects and copies their fields, noting in the table
// which copy belongs to which original id; the second rewrites references, which may point to
// objects created later in the walk. Returns nullptr for a destroyed original.
GameObject* Engine::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    if (original.destroyed_) return nullptr;
    Scene* target = parent ? parent->gameObject()->scene_ : active_.get();
    // The engine's scratch lists, taken for this copy: a copy made from an early
    // set-up inside this one gets fresh ones, and every other copy allocates none.
    RemapTable table = std::move(copyTable_);
    std::vector<std::pair<Component*, Component*>> copies = std::move(copyPairs_);
    table.Clear();
    copies.clear();

    BeginBuilding();
    // Copies one object and its subtree, children in order.
    auto copyTree = [&](auto& self, const GameObject& src, Transform* into, std::string name) -> GameObject* {
        GameObject* dst = target->CreateGameObject(std::move(name), into);
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        Transform* st = src.transform_;
        dst->transform_->localPosition_ = st->localPosition_;
        dst->transform_->localRotation_ = st->localRotation_;
        dst->transform_->localScale_ = st->localScale_;
        table.Add(src.Id(), dst);
        table.Add(st->Id(), dst->transform_);
        dst->components_.reserve(src.components_.size());
        for (const auto& c : src.components_) {
            if (c.get() == st || c->destroyed_ || !c->type_) continue;
            Component* nc = dst->AddComponent(*c->type_);
            if (!nc) {
                Log::Error(std::string("Can't copy component ") + c->TypeName() + " on '" + src.name_ + "'");
                continue;
            }
            nc->enabled_ = c->enabled_;
            // enabled_ is written directly here rather than through SetEnabled, so the tick byte
            // has to be brought up to date by hand.
            RefreshCallable(nc);
            CopyFields(*c->type_, *c, *nc);
            table.Add(c->Id(), nc);
            copies.emplace_back(c.get(), nc);
        }
        dst->transform_->children_.reserve(st->children_.size());
        for (Transform* child : st->children_)
            if (!child->gameObject()->destroyed_)
                self(self, *child->gameObject(), dst->transform_, child->gameObject()->name_);
        return dst;
    };
    std::string rootName;
    rootName.reserve(original.name_.size() + 7);
    rootName.append(original.name_).append("(Clone)");
    GameObject* copy = copyTree(copyTree, original, nullptr, std::move(rootName));
    table.Seal();
    for (auto& [src, dst] : copies) RemapReferences(*dst->type_, *dst, table);
    copyTable_ = std::move(table);
    copyPairs_ = std::move(copies);

    if (parent) {
        // Both directions of the link are written here and must stay in step. The local values
        // came from the original, so without worldPositionStays they now count from the new
        // parent: local (1,0,0) under an unrotated, unscaled parent at (5,0,0) ends up at (6,0,0).
        copy->transform_->parent_ = parent;
        parent->children_.push_back(copy->transform_);
        if (worldPositionStays) {
            Transform* ot = original.transform_;
            Vec3 wp = ot->position();
            Quat wr = ot->rotation();
            // parent_ was changed directly, so the transform is marked as changed before world
            // values are set through it. Rotation and position are restored to the original's, but
            // the local scale is kept as copied.
            copy->transform_->Changed(Transform::kAllParts);
            copy->transform_->SetRotation(wr);
            copy->transform_->SetPosition(wp);
        }
    }
    copy->transform_->Changed(Transform::kAllParts);
    EndBuilding({});
    // Inside another build the copy gets no calls yet, and in a scene that is not live it gets
    // none at all.
    if (target->IsLive() && !IsBuilding()) {
        SetActiveInHierarchy(copy, false);
        ActivateTree(copy);
    }
    return copy;
}

// ---------------------------------------------------------------- destroying

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || !go->IsAlive() || go->destroyed_) return;
    if (!playing_) {
        DestroyImmediate(go);
        return;
    }
    if (delay > 0.0f) {
        // The delay runs on scaled time, so it stands still at a timeScale of 0. Only the id is
        // kept: if the object is destroyed earlier by other means, the lookup finds nothing when
        // the time comes.
        delayed_.push_back({go->Id(), time_.time + static_cast<double>(delay)});
        return;
    }
    if (go->destroyQueued_) return;
    go->destroyQueued_ = true;
    destroyQueue_.push_back(go->Id());
}

void Engine::SwitchOffAtEndOfFrame(GameObject* go, std::function<void()> then) {
    if (!go || !go->IsAlive() || go->destroyed_) return;
    if (!playing_) {
        go->SetActive(false);
        if (then) then();
        return;
    }
    // The id joins the ordinary destruction queue, and the matching entry in switchOffs_ is what
    // turns its turn there into a switch-off. This keeps it in order with the destructions asked
    // for around it.
    switchOffs_.emplace_back(go->Id(), std::move(then));
    destroyQueue_.push_back(go->Id());
}

void Engine::Destroy(Component* c, float delay) {
    if (!c || !c->IsAlive() || c->destroyed_) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    if (!playing_) {
        DestroyImmediate(c);
        return;
    }
    if (delay > 0.0f) {
        delayed_.push_back({c->Id(), time_.time + static_cast<double>(delay)});
        return;
    }
    if (c->destroyQueued_) return;
    c->destroyQueued_ = true;
    destroyQueue_.push_back(c->Id());
}

void Engine::DestroyImmediate(GameObject* go) {
    if (!go || !go->IsAlive() || go->destroyed_) return;
    if (inFrame_) {
        Destroy(go, 0.0f);  // memory of a running frame stays valid until its end
        return;
    }
    Scene* scene = go->scene_;
    DestroyTreeNow(go);
    // Called from an OnDestroy of another teardown: that one is still walking its
    // objects, so the memory is freed when the outermost teardown is done, in
    // whichever scene the nested ones lived.
    if (treeDepth_ > 0) return;
    CompactLists();
    scene->RemoveDestroyed();
    for (Scene* other : {active_.get(), persistent_.get(), templates_.get()})
        if (other != scene) other->RemoveDestroyed();
}

void Engine::DestroyImmediate(Component* c) {
    if (!c || !c->IsAlive() || c->destroyed_) return;
    if (inFrame_) {
        Destroy(c, 0.0f);
        return;
    }
    DestroyComponentNow(c);
    CompactLists();
}

void Engine::DestroyTreeNow(GameObject* go) {
    if (go->destroyed_) return;
    // OnDisable runs first, while no object of the tree is marked destroyed.
    if (go->activeInHierarchy_) DeactivateTree(go);
    // OnDestroy may destroy another tree at once, so each nesting level has its own
    // scratch lists; a deque keeps the outer levels' lists in place as it grows.
    const size_t lists = static_cast<size_t>(treeDepth_ + 1) * 2;
    if (treeScratch_.size() < lists) treeScratch_.resize(lists);
    std::vector<GameObject*>& subtree = treeScratch_[static_cast<size_t>(treeDepth_) * 2];
    std::vector<GameObject*>& stack = treeScratch_[static_cast<size_t>(treeDepth_) * 2 + 1];
    ++treeDepth_;
    subtree.clear();
    stack.assign(1, go);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->destroyed_) continue;
        subtree.push_back(g);
        for (Transform* c : g->transform_->children()) stack.push_back(c->gameObject());
    }
    // All objects are marked before the first OnDestroy runs, so a Destroy aimed at any of them
    // from such a call returns early. Ids are retired only in the last pass, after every OnDestroy
    // of the tree has run.
    for (GameObject* g : subtree) {
        g->destroyed_ = true;
        g->scene_->NoteDestroyed(g);
    }
    for (GameObject* g : subtree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            routines_.StopAll(c);
            // A component whose Awake never ran gets no OnDestroy either.
            if (c->awoken_ && !c->destroyed_) Call(c, [c] { c->OnDestroy(); });
        }
    }
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            if (!c->destroyed_) --allComponents_;
            c->destroyed_ = true;
            RetireCallSlot(c.get());
            // Stopped a second time, because an OnDestroy above may have started a new routine.
            routines_.StopAll(c.get());
            c->Retire();
        }
        g->Retire();
    }
    --treeDepth_;
    listsDirty_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    DisableComponent(c);
    routines_.StopAll(c);
    if (c->awoken_) Call(c, [c] { c->OnDestroy(); });
    c->destroyed_ = true;
    RetireCallSlot(c);
    --allComponents_;
    c->Retire();
    listsDirty_ = true;
    GameObject* go = c->owner_;
    // Erasing the component from its object below frees it, so the tick lists, the pending starts
    // and the scene's index must let go of it first.
    CompactLists();
    if (go->scene_) go->scene_->UnindexComponent(c);
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            comps.erase(it);
            break;
        }
}

void Engine::ProcessDestructions() {
    // Delayed ones that are due join the queue.
    if (!delayed_.empty()) {
        // Scratch lists keep their capacity: waiting destructions cost no allocation per frame.
        delayedDue_.clear();
        // Packs the waiting entries towards the front in their old order, while the due ones go to
        // a separate list and are destroyed afterwards.
        size_t kept = 0;
        for (const Delayed& d : delayed_) {
            if (time_.time >= d.due) {
                delayedDue_.push_back(d);
            } else {
                delayed_[kept++] = d;
            }
        }
        delayed_.resize(kept);
        for (const Delayed& d : delayedDue_) {
            Object* o = Object::Find(d.id);
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                Destroy(go, 0.0f);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                Destroy(c, 0.0f);
            }
        }
    }
    // OnDestroy may destroy more; run until nothing is left.
    while (!destroyQueue_.empty()) {
        destroyBatch_.clear();
        destroyBatch_.swap(destroyQueue_);
        destroyComponents_.clear();
        for (ObjectId id : destroyBatch_) {
            Object* o = Object::Find(id);
            if (!o) {
                // Gone before its turn: its switch-off goes with it.
                if (!switchOffs_.empty()) std::erase_if(switchOffs_, [&](const auto& e) { return e.first == id; });
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (!switchOffs_.empty()) {
                    auto it = std::find_if(switchOffs_.begin(), switchOffs_.end(),
                                           [&](const auto& e) { return e.first == id; });
                    // One entry is used up per queued id. An object that was also passed to
                    // Destroy in this frame is in the queue twice: its first turn switches it off,
                    // its second destroys it.
                    if (it != switchOffs_.end()) {
                        std::function<void()> then = std::move(it->second);
                        switchOffs_.erase(it);
                        if (go->destroyed_) continue;
                        go->SetActive(false);
                        if (then) then();
                        listsDirty_ = true;  // as the destruction it stands in for
                        continue;
                    }
                }
                if (!go->destroyed_) DestroyTreeNow(go);
            } else {
                // Single components wait until the objects of the batch are done. They are kept by
                // id and looked up again, since a component may have gone together with its
                // object's tree.
                destroyComponents_.push_back(id);
            }
        }
        for (ObjectId id : destroyComponents_)
            if (auto* c = static_cast<Component*>(Object::Find(id)); c && !c->destroyed_) DestroyComponentNow(c);
    }
    if (listsDirty_) {
        CompactLists();
        active_->RemoveDestroyed();
        persistent_->RemoveDestroyed();
    }
}

void Engine::CompactLists() {
    // Anything that retires a component must set listsDirty_, or its entries stay in the lists.
    if (!listsDirty_) return;
    listsDirty_ = false;
    if (!retiredCallSlots_.empty()) {
        updates_.DropGone(callable_);
        fixedUpdates_.DropGone(callable_);
        lateUpdates_.DropGone(callable_);
    }
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                        [](const Slot& s) { return !Object::IsAlive(s.id); }),
                         pendingStarts_.end());
    // No list names the retired components now: their flags can be handed out again.
    freeCallSlots_.insert(freeCallSlots_.end(), retiredCallSlots_.begin(), retiredCallSlots_.end());
    retiredCallSlots_.clear();
}

// A component with a tick slot is destroyed only through the engine, which marks
// its byte, so the lists find their dead without asking the object registry.
void Engine::TickList::DropGone(const std::vector<uint8_t>& callable) {
    // components and calls are parallel arrays and must shrink alike, keeping their order, which
    // is the call order. For slots 4, 7, 2, 9 with 7 gone, the scan stops at index 1, then 2 and 9
    // move down, giving 4, 2, 9.
    size_t i = 0;
    const size_t n = calls.size();
    while (i < n && callable[calls[i]] != kGone) ++i;
    size_t kept = i;
    for (; i < n; ++i) {
        if (callable[calls[i]] == kGone) continue;
        components[kept] = components[i];
        calls[kept] = calls[i];
        ++kept;
    }
    components.resize(kept);
    calls.resize(kept);
}

// ---------------------------------------------------------------- free functions

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    // This and the functions below go through Engine::Get, which ends the process if no Engine
    // exists.
    return Engine::Get().Instantiate(original, parent, worldPositionStays);
}
void Destroy(GameObject* go, float delay) { Engine::Get().Destroy(go, delay); }
void Destroy(Component* c, float delay) { Engine::Get().Destroy(c, delay); }
void DestroyImmediate(GameObject* go) { Engine::Get().DestroyImmediate(go); }
void DestroyImmediate(Component* c) { Engine::Get().DestroyImmediate(c); }
void DontDestroyOnLoad(GameObject* go) { Engine::Get().DontDestroyOnLoad(go); }

}  // namespace engine
