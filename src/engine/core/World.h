#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "engine/util/Coroutine.h"

#include "engine/core/FrameStage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
class EngineContext;
class TaskScheduler;

// The phases of one frame, in the order Step runs them.
enum class FramePhase { Input, Update, Tweens, Timers, EndOfFrame, Render, Drawn };

// The running game: the scene (a list of root objects), the clock, and the frame loop. There is
// one current world at a time; game code reaches it through World::Current(). A world owns its
// run's engine services (EngineContext), made first and torn down last. One Step is one
// frame, in this order:
//   input → Start of new behaviours → Update → tweens → due delays, routines and delayed calls
//   → the first step of tweens the tweens' callbacks made for an earlier moment of the frame
//   → end-of-frame destruction (and a requested scene load) → render → what waits for the frame
//   to be drawn.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // Runs exactly one frame of `unscaledDelta` seconds.
    void Step(float unscaledDelta);

    // Clock.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Frames per second a windowed loop aims for; 0 or less runs as fast as the display allows.
    // Headless and stepped runs ignore it.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    int64_t frameCount() const { return frameCount_; }
    // A paused world still runs its frames (input, rendering, what waits a frame) but its clocks
    // stand still: every step is one of zero seconds, scaled and unscaled alike.
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    // Scene.
    size_t rootCount() const { return roots_.size(); }
    GameObject* GetRoot(size_t index) const { return roots_.at(index).get(); }
    // The first object, depth-first over the roots, at `path` (names joined by "/") or named `path`.
    GameObject* Find(std::string_view path) const;
    // Destroys every root not marked to survive scene loads.
    void ClearScene();
    // Scenes by name: a builder fills the scene; LoadScene takes effect at the end of the frame.
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // A fallback for names with no registered builder (scene files); returns false when unknown.
    void SetSceneLoader(std::function<bool(World&, const std::string&)> loader);
    void LoadScene(const std::string& name);
    // Replaces the scene at once; false when the name is unknown.
    bool LoadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }

    // Systems hooked into a phase (input, rendering, ...); called with the scaled delta.
    using PhaseHook = std::function<void(float)>;
    int AddPhaseHook(FramePhase phase, PhaseHook hook);
    void RemovePhaseHook(int id);

    EngineContext& context() { return *context_; }
    // The tweens' stage, advanced in the tween phase; made by the tween module on first use
    // (TweenManager::Of).
    FrameStage* tweenStage() const { return tweens_.get(); }
    void SetTweenStage(std::unique_ptr<FrameStage> stage) { tweens_ = std::move(stage); }
    TaskScheduler& tasks() { return *tasks_; }

    // Internal: used by objects, behaviours and routines.
    void QueueDestroy(Object* object);
    void AdoptRoot(std::unique_ptr<GameObject> root, int index = -1);
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* root);
    std::vector<std::unique_ptr<GameObject>>& roots() { return roots_; }
    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    void QueueStart(Behaviour* b);
    RoutineHandle AddRoutine(Behaviour* owner, std::coroutine_handle<Routine::promise_type> h);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Behaviour* owner);
    void AddInvoke(Behaviour* owner, const std::string& name, float delay, std::function<void()> call);
    void CancelInvokes(const Behaviour* owner, const std::string* name);
    bool IsInvoking(const Behaviour* owner, const std::string& name) const;

private:
    struct RoutineEntry {
        uint64_t id;
        Ref<Behaviour> owner;
        std::coroutine_handle<Routine::promise_type> handle;
    };
    struct InvokeEntry {
        Ref<Behaviour> owner;
        std::string name;
        double remaining;
        std::function<void()> call;
        bool cancelled = false;
        // Made during this frame before its timer pass: the frame's delta was already spent when
        // the call was asked for, so it starts counting with the next frame.
        int64_t madeInFrame = -1;
    };

    void RunPhaseHooks(FramePhase phase, float dt);
    void RunStarts();
    void RunUpdates();
    void RunRoutines(float dt);
    void RunInvokes(float dt);
    void RunDestroys();
    void DestroyAllRoots();

    // First, so that everything below may use the run's services as it is made and as it goes.
    std::unique_ptr<EngineContext> context_;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    bool paused_ = false;
    int targetFrameRate_ = -1;
    double time_ = 0;
    double unscaledTime_ = 0;
    int64_t frameCount_ = 0;
    int64_t invokesRanFrame_ = 0;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<Behaviour*> behaviours_;  // slots; null where one was removed
    bool behavioursHaveHoles_ = false;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    std::vector<InvokeEntry> invokes_;
    std::map<int, std::pair<FramePhase, PhaseHook>> phaseHooks_;
    int nextHookId_ = 1;

    std::map<std::string, SceneBuilder> scenes_;
    std::function<bool(World&, const std::string&)> sceneLoader_;
    std::string sceneName_;
    std::string pendingScene_;
    bool scenePending_ = false;

    std::unique_ptr<FrameStage> tweens_;
    std::unique_ptr<TaskScheduler> tasks_;
    World* previous_ = nullptr;
};

}  // namespace engine
