/*
 * Runs the game frame by frame: Step advances the clocks, passes over starts, updates, tweens,
 * waits, routines and delayed calls, then destroys what was queued and swaps the scene. Code
 * called from a pass may change the list being walked, so the update, routine and delayed-call
 * passes fix their count first, reach entries by index and only mark removals, which are swept out
 * after the loop. Start and destroy queues are instead drained in batches until nothing new
 * arrives. Worlds nest: each remembers the one that was current before it.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/TaskScheduler.h"
#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

World* current = nullptr;
// Scaled time is summed in doubles; a wait is over once within this of its end, so that
// 0.1 s steps end a 0.3 s wait on the third frame.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

World::World()
    : context_(std::make_unique<EngineContext>()),
      tasks_(std::make_unique<TaskScheduler>(*this)),
      previous_(current) {
    // Set once the members are built. Nested worlds must end in reverse order of their making,
    // because the destructor puts back previous_ whatever is current by then.
    current = this;
}

World::~World() {
    // Waiting coroutines unwind while the scene's objects still exist.
    tasks_->Shutdown();
    DestroyAllRoots();
    // A coroutine handle frees nothing by itself, so each suspended frame has to be destroyed by
    // hand before the list is cleared.
    for (auto& r : routines_) {
        if (r.handle) {
            r.handle.destroy();
        }
    }
    routines_.clear();
    invokes_.clear();
    if (tweens_) {
        tweens_->Clear();
    }
    tasks_->Shutdown();
    // While this world is still current: what its services hold may reach for it as it goes.
    context_.reset();
    current = previous_;
}

World& World::Current() {
    if (current == nullptr) {
        throw std::logic_error("no world is running");
    }
    return *current;
}

bool World::HasCurrent() {
    return current != nullptr;
}

void World::Step(float unscaledDelta) {
    // With a time scale of 0.5, a step of 0.02 s adds 0.01 to time_ and 0.02 to unscaledTime_. A
    // negative step counts as 0, yet the frame count still rises, so waits for a frame go on.
    unscaledDeltaTime_ = unscaledDelta < 0 || paused_ ? 0 : unscaledDelta;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
    ++frameCount_;

    // What woke since the last frame (a scene loaded at its end) starts before input reaches it;
    // what input wakes starts right after.
    RunStarts();
    RunPhaseHooks(FramePhase::Input, deltaTime_);
    RunStarts();
    RunUpdates();
    RunPhaseHooks(FramePhase::Update, deltaTime_);
    if (tweens_) {
        tweens_->Advance(deltaTime_);
    }
    RunPhaseHooks(FramePhase::Tweens, deltaTime_);
    tasks_->Tick(deltaTime_);
    RunRoutines(deltaTime_);
    RunInvokes(deltaTime_);
    RunPhaseHooks(FramePhase::Timers, deltaTime_);
    // What the tweens' callbacks started for an earlier moment moves in this frame's picture too.
    if (tweens_) {
        tweens_->StartLate();
    }
    RunDestroys();
    if (scenePending_) {
        scenePending_ = false;
        LoadSceneNow(pendingScene_);
    }
    RunPhaseHooks(FramePhase::EndOfFrame, deltaTime_);
    RunPhaseHooks(FramePhase::Render, deltaTime_);
    RunPhaseHooks(FramePhase::Drawn, deltaTime_);
}

GameObject* World::Find(std::string_view path) const {
    // For "UI/Panel/Title" the root "UI" is asked for "Panel/Title". Without a slash the head is
    // the whole string, and a root of that name wins over any deeper object.
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& root : roots_) {
        if (root->name() != head) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return root.get();
        }
        // Roots may share a name, so a miss under one goes on to the next.
        if (GameObject* found = root->Find(path.substr(slash + 1))) {
            return found;
        }
    }
    // Not a path from a root: the first object of that name, depth-first.
    std::vector<GameObject*> stack;
    // Pushed last to first, here and for children, so that the stack gives them back in scene
    // order.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->name() == path) {
            return o;
        }
        for (size_t i = o->childCount(); i > 0; --i) {
            stack.push_back(o->GetChild(i - 1));
        }
    }
    return nullptr;
}

void World::ClearScene() {
    // Collected first, since destroying a root takes it out of roots_ and would upset a loop over
    // it.
    std::vector<Ref<GameObject>> doomed;
    for (auto& root : roots_) {
        if (!root->dontDestroyOnLoad()) {
            doomed.emplace_back(root.get());
        }
    }
    for (auto& ref : doomed) {
        Object::DestroyImmediate(ref.Get());
    }
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void World::SetSceneLoader(std::function<bool(World&, const std::string&)> loader) {
    sceneLoader_ = std::move(loader);
}

void World::LoadScene(const std::string& name) {
    // A later request in the same frame replaces an earlier one.
    pendingScene_ = name;
    scenePending_ = true;
}

bool World::LoadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end() && !sceneLoader_) {
        Log::Error("scene '" + name + "' is unknown");
        return false;
    }
    // The new scene is built first, so a scene that fails to load leaves the old one in place.
    std::vector<Ref<GameObject>> old;
    // Listed before the builder runs, so that the roots it adds are not among those destroyed
    // below. Both scenes' roots exist side by side in between.
    for (auto& root : roots_) {
        if (!root->dontDestroyOnLoad()) {
            old.emplace_back(root.get());
        }
    }
    // A registered builder wins over the scene loader for the same name.
    if (it != scenes_.end()) {
        it->second(*this);
    } else if (!sceneLoader_(*this, name)) {
        Log::Error("scene '" + name + "' could not be loaded");
        return false;
    }
    sceneName_ = name;
    for (auto& ref : old) {
        Object::DestroyImmediate(ref.Get());
    }
    return true;
}

int World::AddPhaseHook(FramePhase phase, PhaseHook hook) {
    int id = nextHookId_++;
    // Ids only rise and the map is sorted by id, so the hooks of a phase run in the order they
    // were added.
    phaseHooks_.emplace(id, std::make_pair(phase, std::move(hook)));
    return id;
}

void World::RemovePhaseHook(int id) {
    phaseHooks_.erase(id);
}

void World::RunPhaseHooks(FramePhase phase, float dt) {
    if (phaseHooks_.empty()) {
        return;
    }
    // Hooks may add or remove hooks while running. Walking a copy of the ids leaves a new hook for
    // the phase's next run, and the second lookup skips one removed meanwhile.
    std::vector<int> ids;
    for (auto& [id, entry] : phaseHooks_) {
        if (entry.first == phase) {
            ids.push_back(id);
        }
    }
    for (int id : ids) {
        auto it = phaseHooks_.find(id);
        if (it != phaseHooks_.end()) {
            auto hook = it->second.second;  // the hook may remove itself
            hook(dt);
        }
    }
}

void World::QueueDestroy(Object* object) {
    pendingDestroy_.emplace_back(object);
}

void World::AdoptRoot(std::unique_ptr<GameObject> root, int index) {
    // An index out of range, such as the default -1, appends.
    if (index < 0 || index > static_cast<int>(roots_.size())) {
        roots_.push_back(std::move(root));
    } else {
        roots_.insert(roots_.begin() + index, std::move(root));
    }
}

std::unique_ptr<GameObject> World::ReleaseRoot(GameObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](auto& r) { return r.get() == root; });
    if (it == roots_.end()) {
        return nullptr;
    }
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void World::RegisterBehaviour(Behaviour* b) {
    // The behaviour remembers its slot, so that removing it needs no search.
    b->updateSlot_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
}

void World::UnregisterBehaviour(Behaviour* b) {
    if (b->updateSlot_ >= 0 && b->updateSlot_ < static_cast<int>(behaviours_.size()) &&
        behaviours_[b->updateSlot_] == b) {
        // Left as a hole rather than erased, because RunUpdates may be walking the list and the
        // later slots must keep their numbers.
        behaviours_[b->updateSlot_] = nullptr;
        behavioursHaveHoles_ = true;
    }
    b->updateSlot_ = -1;
}

void World::QueueStart(Behaviour* b) {
    pendingStart_.emplace_back(b);
}

void World::RunStarts() {
    // Starts may create behaviours that also start this frame.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            // One that is not live leaves the queue here and starts only if it is queued again;
            // one queued twice starts once.
            if (b == nullptr || b->started_ || !b->live_) {
                continue;
            }
            // Set before the call, so a Start that throws is not tried again and Update still
            // runs.
            b->started_ = true;
            try {
                b->Start();
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }
}

void World::RunUpdates() {
    // Behaviours registered during this pass get their first Update in the next frame.
    size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b == nullptr || !b->started_ || !b->live_) {
            continue;
        }
        try {
            b->Update();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    if (behavioursHaveHoles_) {
        std::erase(behaviours_, nullptr);
        // Closing holes shifts slots: [a, null, c] becomes [a, c], and c's slot must go from 2 to
        // 1 for UnregisterBehaviour to find it.
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            behaviours_[i]->updateSlot_ = static_cast<int>(i);
        }
        behavioursHaveHoles_ = false;
    }
}

RoutineHandle World::AddRoutine(Behaviour* owner, std::coroutine_handle<Routine::promise_type> h) {
    uint64_t id = nextRoutineId_++;
    routines_.push_back(RoutineEntry{id, owner, h});
    return RoutineHandle{id};
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& r : routines_) {
        if (r.id == handle.id) {
            r.owner = nullptr;  // destroyed by the next routine pass, never resumed
        }
    }
}

void World::StopRoutines(const Behaviour* owner) {
    for (auto& r : routines_) {
        if (r.owner.Get() == owner) {
            r.owner = nullptr;
        }
    }
}

void World::RunRoutines(float dt) {
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* owner = routines_[i].owner.Get();
        auto handle = routines_[i].handle;
        // An inactive or disabled owner ends its routine for good; it is not paused.
        if (owner == nullptr || !owner->isActiveAndEnabled()) {
            routines_[i].owner = nullptr;
            continue;
        }
        auto& promise = handle.promise();
        if (promise.waitSeconds >= 0) {
            promise.waitSeconds -= dt;
            if (promise.waitSeconds > kTimeEpsilon) {
                continue;
            }
        } else if (promise.waitFrame >= frameCount_) {
            continue;
        }
        // The body may start routines and so move the vector, which is why the handle is a copy
        // and the entry is reached by index again afterwards.
        handle.resume();
        if (handle.done()) {
            if (handle.promise().error) {
                Log::Exception(handle.promise().error);
            }
            routines_[i].owner = nullptr;
        }
    }
    // Stopped and finished routines go now, when none of them is running.
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (r.owner) {
            return false;
        }
        r.handle.destroy();
        return true;
    });
}

void World::AddInvoke(Behaviour* owner, const std::string& name, float delay, std::function<void()> call) {
    // A 0.1 s call made in frame 7's Update, at 0.05 s a frame, stays at 0.1 in frame 7, drops to
    // 0.05 in frame 8 and runs in frame 9. A zero delay made there still runs in frame 7.
    int64_t madeIn = invokesRanFrame_ != frameCount_ ? frameCount_ : -1;
    invokes_.push_back(InvokeEntry{owner, name, delay, std::move(call), false, madeIn});
}

void World::CancelInvokes(const Behaviour* owner, const std::string* name) {
    // Only marked, since this may come from inside a delayed call; a null name cancels all of the
    // owner's calls.
    for (auto& inv : invokes_) {
        if (inv.owner.Get() == owner && (name == nullptr || inv.name == *name)) {
            inv.cancelled = true;
        }
    }
}

bool World::IsInvoking(const Behaviour* owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& inv) {
        return !inv.cancelled && inv.owner.Get() == owner && inv.name == name;
    });
}

void World::RunInvokes(float dt) {
    size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled || !invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (invokes_[i].madeInFrame != frameCount_) {
            invokes_[i].remaining -= dt;
        }
        if (invokes_[i].remaining > kTimeEpsilon) {
            continue;
        }
        // Marked before it runs, so IsInvoking no longer counts it inside the call, and it is
        // swept out even if it throws.
        invokes_[i].cancelled = true;
        auto call = std::move(invokes_[i].call);  // the call may add invokes and move the vector
        try {
            call();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& inv) { return inv.cancelled; });
    invokesRanFrame_ = frameCount_;
}

void World::RunDestroys() {
    // Destroying an object may queue others; they go in the same frame.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& ref : batch) {
            Object::DestroyImmediate(ref.Get());
        }
    }
}

void World::DestroyAllRoots() {
    // The loop ends only because DestroyImmediate takes the root out of roots_.
    while (!roots_.empty()) {
        Object::DestroyImmediate(roots_.back().get());
    }
    pendingDestroy_.clear();
}

}  // namespace engine
