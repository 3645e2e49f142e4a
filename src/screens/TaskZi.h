#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace stockroom {

// One row of the task list: a passing task (levels passed) or a matching task (triples made),
// its progress, and its reward while it is unfinished, claimable or taken. The task's name is
// also the key its state is stored under.
class TaskZi : public engine::Behaviour {
    ENGINE_CLASS(TaskZi, engine::Behaviour)
public:
    static constexpr int32_t kAdMultiple = 15;

    // Alternating backgrounds of the passing rows.
    std::vector<engine::Ref<engine::GameObject>> label;
    // Progress; a fill of 1 is a finished task.
    engine::Ref<engine::Image> schedule;
    engine::Ref<engine::Button> received;
    engine::Ref<engine::Button> claim;
    engine::Ref<engine::Text> content;
    engine::Ref<engine::Text> num;
    int32_t reward = 0;
    engine::Ref<engine::GameObject> onMission;
    int32_t levelTarget = 0;
    int32_t eliminationTarget = 0;
    engine::Ref<engine::Text> scheduleText;

    // The row's state is read again whenever the row becomes active.
    void OnEnable() override;

    // Unfinished, claimable or taken, from the fill and the stored state.
    void Init();
    void LevelInit();
    void EliminationInit();
    // The reward window: `reward` coins, or fifteen times as many with an ad.
    void OnClickedClaim();
    void OnClickedReceived() {}
    // "Go on", on an unfinished row: the list it belongs to closes and the next level starts.
    void OnClickedGoOn();
    // The reward window's result: the task is taken.
    void Test();

    // "Passing {0} levels" and "Matching {0} times" with their target.
    static std::string PassingName(int32_t target);
    static std::string MatchingName(int32_t target);
};

}  // namespace stockroom
