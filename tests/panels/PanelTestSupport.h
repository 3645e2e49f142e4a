#pragma once

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Log.h"
#include "panels/ComponentBF.h"
#include "panels/UIBase.h"
#include "panels/UIFrame.h"
#include "support/panels/PanelRoot.h"

namespace paneltest {

using Lines = std::vector<std::string>;

// Everything the test panels and hooks do, in order: "A.OnCreate", "hook.OnBind.A", ...
Lines& Journal();
Lines TakeJournal();

// A panel that writes each stage into the journal under its object's name. Refresh can be made
// to wait a number of frames, and any stage to fail.
class Probe : public stockroom::UIBase {
    ENGINE_CLASS(Probe, stockroom::UIBase)
public:
    int refreshFrames = 0;
    std::string failStage;

    // A timer of the panel's own that notes "<name>.Timer" when it fires.
    stockroom::DsTimePtr StartTimer(float delay, bool isLoop);

protected:
    engine::Task<> OnCreate() override;
    engine::Task<> OnRefresh() override;
    void OnBind() override;
    void OnUnbind() override;
    void OnShow() override;
    void OnHide() override;
    void OnDied() override;

private:
    void Note(const std::string& stage);
};

// Full-screen panels, windows and a nested panel. FullSub inherits FullA's layer.
class FullA : public Probe {
    ENGINE_CLASS(FullA, Probe)
};
class FullB : public Probe {
    ENGINE_CLASS(FullB, Probe)
};
class FullC : public Probe {
    ENGINE_CLASS(FullC, Probe)
};
class FullSub : public FullA {
    ENGINE_CLASS(FullSub, FullA)
};
class WinA : public Probe {
    ENGINE_CLASS(WinA, Probe)
};
class WinB : public Probe {
    ENGINE_CLASS(WinB, Probe)
};
class Nested : public Probe {
    ENGINE_CLASS(Nested, Probe)
};
// Served from prefab files: a full-screen panel with nested panels, and a window whose prefab
// root carries no panel.
class Host : public Probe {
    ENGINE_CLASS(Host, Probe)
};
class Broken : public Probe {
    ENGINE_CLASS(Broken, Probe)
};

struct TestData : stockroom::CommponentData {
    int value = 0;
    explicit TestData(int v = 0) : value(v) {}
};
struct OtherData : stockroom::CommponentData {};

// A full-screen panel and a window with a typed record; each notes the record's Sender and
// value when created and refreshed.
class DataFull : public stockroom::ComponentBF<TestData> {
    ENGINE_CLASS(DataFull, stockroom::ComponentBF<TestData>)
protected:
    engine::Task<> OnCreate() override;
    engine::Task<> OnRefresh() override;
    void Note(const std::string& stage);
};
class DataWin : public DataFull {
    ENGINE_CLASS(DataWin, DataFull)
};

// A window with declared buttons, messages and timers; each handler notes itself.
class Bound : public Probe {
    ENGINE_CLASS(Bound, Probe)
public:
    void OnClickedBuy() { Journal().push_back(name() + ".Buy"); }
    void OnClickedClose() { Journal().push_back(name() + ".Close"); }
    void OnClickedNowhere() { Journal().push_back(name() + ".Nowhere"); }
    void OnRefreshMessage(const std::any& data) {
        Journal().push_back(name() + ".Message " +
                            (data.has_value() ? std::any_cast<std::string>(data) : "-"));
    }
    void OnTick() { Journal().push_back(name() + ".Tick"); }
    void OnClickedShared() { Journal().push_back(name() + ".Shared"); }
};
// A nested panel with a button of its own.
class BoundNested : public Probe {
    ENGINE_CLASS(BoundNested, Probe)
public:
    void OnClickedBuy() { Journal().push_back(name() + ".Buy"); }
    void OnClickedShared() { Journal().push_back(name() + ".Shared"); }
};

// Builds a switched-off template tree for a class's asset request.
using TemplateFactory = std::function<engine::GameObject*()>;

// A headless main scene: camera, canvas and the panel manager on the interface root, whose layer
// root already holds one other child (so the containers sit at positions 1 and 2). Asset
// requests are served from `templates` by class short name, after `loadFrames` frames, or else
// as the main scene does it: "UIPrefabs/" + short name + ".prefab", from tests/fixtures/panels.
class PanelScene {
public:
    PanelScene();

    // A template: a switched-off object named `name` carrying T, with optional children.
    template <class T>
    static engine::GameObject* Template(const std::string& name) {
        auto* root = engine::GameObject::Create(name);
        root->SetActive(false);
        root->AddComponent<T>();
        return root;
    }
    template <class T>
    void Serve(const std::string& name) {
        templates[name] = [name] { return Template<T>(name); };
    }

    void Step(int frames = 1, float dt = 0.1f);
    // Steps until the task has completed (at most `limit` frames) and returns it.
    template <class Task>
    Task Run(Task task, int limit = 100) {
        for (int i = 0; i < limit && !task.IsCompleted(); ++i) {
            Step();
        }
        return task;
    }

    // Steps until the task has completed and expects it to have succeeded.
    template <class Task>
    void Complete(Task task) {
        task = Run(std::move(task));
        EXPECT_TRUE(task.IsCompletedSuccessfully());
    }
    // Shows T through the manager and steps until the show has completed, expecting it to succeed:
    // the shown panel, or none when the show failed.
    template <class T>
    engine::Ref<T> Shown(stockroom::PanelData data = nullptr) {
        auto task = Run(stockroom::UIFrame::Show<T>(std::move(data)));
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.IsCompletedSuccessfully() ? task.Result() : engine::Ref<T>();
    }

    engine::GameObject* Container(const std::string& name) const;

    engine::World world;
    engine::CapturingLogSink log;
    engine::AssetCatalogue catalogue;
    testsupport::PanelRoot manager;
    std::map<std::string, TemplateFactory> templates;
    int loadFrames = 0;
    Lines requests;
    Lines releases;
};

}  // namespace paneltest
