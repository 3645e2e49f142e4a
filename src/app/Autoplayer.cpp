#include "app/Autoplayer.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>

#include "ads/Sdks.h"
#include "ads/TestAdNetwork.h"
#include "app/BoardCommand.h"
#include "app/Invariants.h"
#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/ShelfControl.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandlers.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/Raycaster.h"
#include "engine/util/Log.h"
#include "engine/util/RandomStreams.h"
#include "panels/UIFrame.h"
#include "screens/SettlSta.h"
#include "services/DataControl.h"

namespace app {
namespace {

using stockroom::GameControl;
using stockroom::ItemControl;
using stockroom::ShelfControl;

// What a player taps off the board, by the button's object name: how much it is drawn to it
// when it is there to tap. A window's own buttons are all a finger can reach while it is open,
// so the weights only weigh one window's choices against each other.
const std::map<std::string_view, double>& Weights() {
    static const std::map<std::string_view, double> weights = {
        // The menu: mostly play, now and then its windows.
        {"@Next", 20},
        {"@Play", 20},
        {"@SignIn", 1.5},
        {"@Task", 1.5},
        {"@Shop", 1},
        {"@LuckyGame", 1},
        {"@TX", 0.5},
        {"@Txbtn", 0.3},
        {"@AddCoin", 0.3},
        {"@SetUp", 0.3},
        {"SetUpButton", 0.3},
        // The result window: next level; revive for an ad, restart or let the revive go.
        {"@NextLevel", 20},
        {"@Resurrection", 8},
        {"@Restart", 6},
        {"@Cancel", 1},
        // Rewards, the prop offer and the shop: with an ad, without, buying, closing.
        {"@Clam", 5},
        {"@NoThanks", 4},
        {"@Buy", 3},
        {"@Buy2", 3},
        {"@Close", 4},
        // Sign-in days, tasks, the wheel, the cash windows, settings and the rating window.
        {"Day1", 4},
        {"Day2", 4},
        {"Day3", 4},
        {"Day4", 4},
        {"Day5", 4},
        {"Day6", 4},
        {"Day7", 4},
        {"Claim", 4},
        {"Received", 0.5},
        {"@PassingTasks", 1.5},
        {"@Elimination", 1.5},
        {"@Spin", 4},
        {"@CO", 0.5},
        {"@Cs", 0.5},
        {"@Sound", 0.5},
        {"@BackgroundMusic", 0.5},
        {"@Home", 0.5},
        {"Star1", 0.5},
        {"Star2", 0.5},
        {"Star3", 0.5},
        {"Star4", 0.5},
        {"Star5", 0.5},
        {"@Later", 4},
        // The game screen's props and the extra slot's offer; the tutorial's dimmed overlay.
        {"@Clear", 1},
        {"@Random", 0.6},
        {"@AddInventory", 0.6},
        {"@Free", 4},
        {"@CloseInventory", 1},
        {"Dim", 10},
        {"CashCounter", 0.3},
    };
    return weights;
}

// Buttons that leave the game for the system browser or the store: a soak has no one to close
// them.
bool NeverTapped(std::string_view name) {
    return name == "@PrivacyPolicy" || name == "@Confrm" || name == "MoneuyCashOut";
}

// An errand to the menu's windows: back to the menu, into one of its windows, and back to play.
bool LeadsToMenu(std::string_view name) {
    return name == "@SetUp" || name == "SetUpButton" || name == "@Home";
}
bool MenuWindow(std::string_view name) {
    return name == "@SignIn" || name == "@Task" || name == "@Shop" || name == "@LuckyGame";
}
constexpr double kErrandWeight = 40;
// The share of new boards after which the player runs an errand to the menu.
constexpr float kErrandShare = 0.25f;

constexpr double kUnknownWeight = 1;
constexpr const char* kCloseAd = "@CloseAd";
constexpr const char* kUndo = "@Clear";
constexpr const char* kShuffle = "@Random";
// Off the board while goods are there to pick: the props, the top bar.
constexpr float kOtherButtonShare = 0.05f;
// A second tap in the same frame, this often.
constexpr float kDoubleTapShare = 0.03f;
// A tap at a random point of the screen, this often.
constexpr float kStrayTapShare = 0.02f;
// A board about to be lost is saved by a prop this often.
constexpr float kPropShare = 0.3f;
// An ad is closed before its countdown ends this often, forgoing its reward.
constexpr float kEarlyCloseShare = 0.02f;
// Game seconds between two taps.
constexpr float kMinPause = 0.05f;
constexpr float kMaxPause = 0.3f;
constexpr size_t kRecentActions = 12;
// Where on a button a finger tries, as shares of its rect: the centre first.
constexpr glm::vec2 kSamples[] = {{0.5f, 0.5f}, {0.2f, 0.2f}, {0.8f, 0.2f}, {0.2f, 0.8f}, {0.8f, 0.8f}};

// The shelf a good stands on, or null once it has left it.
ShelfControl* ShelfOf(const ItemControl& good) {
    engine::GameObject* parent = good.gameObject()->parent();
    return parent != nullptr ? parent->GetComponent<ShelfControl>() : nullptr;
}

bool Listed(const std::vector<engine::Ref<ItemControl>>& list, const ItemControl& good) {
    return std::any_of(list.begin(), list.end(),
                       [&](const engine::Ref<ItemControl>& g) { return g.Get() == &good; });
}

bool Tappable(engine::Component& c) {
    if (dynamic_cast<engine::PointerClickHandler*>(&c) == nullptr) {
        return false;
    }
    if (auto* b = dynamic_cast<engine::Behaviour*>(&c); b != nullptr && !b->isActiveAndEnabled()) {
        return false;
    }
    auto* button = dynamic_cast<engine::Button*>(&c);
    return button == nullptr || button->IsInteractable();
}

// The test ad on screen, if one is showing: how many seconds of it are left.
std::optional<float> ShowingAd() {
    auto* network = dynamic_cast<stockroom::TestAdNetwork*>(&stockroom::Sdks::Ads());
    if (network == nullptr || !network->IsShowing()) {
        return std::nullopt;
    }
    return network->RemainingCountdown();
}

}  // namespace

Autoplayer::Autoplayer(engine::World& world, engine::InputModule& input, Settings settings)
    : world_(world),
      input_(input),
      settings_(settings),
      random_(engine::RandomStreams::Get(kRandomStream)),
      levelsPassed_(stockroom::DataControl::GetLevel()) {}

std::string Autoplayer::Summary() const {
    return "autoplay: seed " + std::to_string(settings_.seed) + ", picks " + std::to_string(stats_.picks) +
           ", boards " + std::to_string(stats_.boards) + ", wins " + std::to_string(stats_.wins) +
           ", losses " + std::to_string(stats_.losses) + ", revives " + std::to_string(stats_.revives) +
           ", violations " + std::to_string(stats_.violations);
}

void Autoplayer::AfterFrame() {
    if (finished_) {
        return;
    }
    Observe();
    Check();
    if (finished_) {
        return;
    }
    if (settings_.picks && stats_.picks >= *settings_.picks) {
        finished_ = true;
        return;
    }
    if (world_.unscaledTime() - lastProgress_ > kStallSeconds) {
        Fail("no pick for " + std::to_string(static_cast<int>(kStallSeconds)) + " s: the game is stuck");
        return;
    }
    // Under the input mask nothing can be tapped until the pick's match step.
    GameControl* board = GameControl::I.Get();
    bool masked = board != nullptr && board->mask && board->mask->activeInHierarchy();
    if (!masked && world_.unscaledTime() >= nextAction_) {
        Act();
    }
}

void Autoplayer::Observe() {
    GameControl* board = GameControl::I.Get();
    ConfirmPicks(board);
    if (board != nullptr && board->BoardSerial() > 0 &&
        (board_.Get() != board || board->BoardSerial() != boardSerial_)) {
        board_ = board;
        boardSerial_ = board->BoardSerial();
        ++stats_.boards;
        picksOnBoard_ = 0;
        errand_ = errand_ || random_.RangeFloat(0, 1) < kErrandShare;
        lastProgress_ = world_.unscaledTime();
    }
    int32_t passed = stockroom::DataControl::GetLevel();
    if (passed > levelsPassed_) {
        stats_.wins += passed - levelsPassed_;
    }
    levelsPassed_ = passed;

    engine::Ref<stockroom::SettlSta> result = stockroom::UIFrame::Get<stockroom::SettlSta>();
    bool failShowing = result && result->gameObject()->activeInHierarchy() && result->Data != nullptr &&
                       !result->Data->IsWin;
    if (failShowing && !failShowing_) {
        ++stats_.losses;
        failBoard_ = board_;
        failSerial_ = boardSerial_;
    } else if (!failShowing && failShowing_ && board != nullptr && failBoard_.Get() == board &&
               board->BoardSerial() == failSerial_) {
        // The fail window closed on the same board: the revive undid the last pick.
        ++stats_.revives;
    }
    failShowing_ = failShowing;
}

// The goods tapped after the last frame were picked in this one's input phase, unless a tap did
// not reach its good: a finger's tap on a good it could reach must pick it, unless an earlier tap
// of the same frame got there first.
void Autoplayer::ConfirmPicks(GameControl* board) {
    if (tappedFrame_ < 0 || world_.frameCount() <= tappedFrame_) {
        return;
    }
    tappedFrame_ = -1;
    std::vector<TappedGood> tapped = std::move(tappedGoods_);
    tappedGoods_.clear();
    for (const TappedGood& t : tapped) {
        ItemControl* good = t.good.Get();
        // A pick that emptied the last shelf won the level, and the next board replaced the good.
        bool picked = good == nullptr || good->isRemove || board == nullptr || Listed(board->trains, *good) ||
                      board->BoardSerial() != boardSerial_;
        if (picked) {
            ++stats_.picks;
            ++picksOnBoard_;
            lastProgress_ = world_.unscaledTime();
        } else if (t.mustPick) {
            Fail("a tap on good " + std::to_string(good->itemUniqueId) +
                 ", which a finger could reach, did not pick it");
        }
    }
}

void Autoplayer::Check() {
    std::vector<std::string> faults = Invariants::Economy();
    for (std::string& f : Invariants::Counters()) {
        faults.push_back(std::move(f));
    }
    if (GameControl* board = GameControl::I.Get()) {
        for (std::string& f : Invariants::Board(*board)) {
            faults.push_back(std::move(f));
        }
    }
    for (const std::string& f : faults) {
        Fail(f);
    }
}

void Autoplayer::Fail(const std::string& fault) {
    ++stats_.violations;
    engine::Log::Error("autoplay: invariant violated at frame " + std::to_string(world_.frameCount()) +
                       " (seed " + std::to_string(settings_.seed) + "): " + fault);
    if (!finished_) {
        for (const std::string& action : recent_) {
            engine::Log::Error("autoplay: before it: " + action);
        }
        engine::Log::Error("autoplay: board " + BoardCommand::Answer(world_)["board"].dump());
    }
    finished_ = true;
}

void Autoplayer::Remember(std::string action) {
    recent_.push_back("frame " + std::to_string(world_.frameCount()) + ": " + std::move(action));
    if (recent_.size() > kRecentActions) {
        recent_.pop_front();
    }
}

double Autoplayer::MistakeRate() const {
    // Endless boards are lost only by mistakes: they grow likelier the longer one lasts.
    double rate = settings_.mistakeRate;
    GameControl* board = board_.Get();
    if (board != nullptr && board->_level >= GameControl::kEndlessLevel) {
        rate += static_cast<double>(picksOnBoard_) / 400.0;
    }
    return std::min(rate, 0.9);
}

std::vector<Autoplayer::Target> Autoplayer::Reachable() {
    engine::Canvas::UpdateCanvases(world_);
    GameControl* board = GameControl::I.Get();
    std::vector<Target> candidates;
    std::vector<glm::vec2> points;
    std::vector<size_t> firstPoint;
    const glm::vec2 screen(static_cast<float>(engine::Screen::width()),
                           static_cast<float>(engine::Screen::height()));

    // Canvas::CanvasMatrix, with each object's matrix worked out once for all its descendants.
    std::map<const engine::GameObject*, glm::mat4> matrices;
    std::function<glm::mat4(const engine::GameObject&, const engine::GameObject&)> matrix =
        [&](const engine::GameObject& object, const engine::GameObject& root) -> glm::mat4 {
        if (&object == &root || object.parent() == nullptr) {
            return glm::mat4(1);
        }
        auto it = matrices.find(&object);
        if (it == matrices.end()) {
            it = matrices.emplace(&object, matrix(*object.parent(), root) * object.transform().LocalMatrix())
                     .first;
        }
        return it->second;
    };
    auto consider = [&](engine::GameObject& object, engine::Component& handler) {
        Target t;
        t.handler = &handler;
        t.name = object.name();
        if (NeverTapped(t.name)) {
            return;
        }
        if (auto* good = object.GetComponentInParent<ItemControl>()) {
            ShelfControl* shelf = ShelfOf(*good);
            if (board == nullptr || shelf == nullptr || !shelf->CanPick(*good)) {
                return;
            }
            t.good = good;
        }
        engine::Canvas* root = engine::Canvas::RootCanvasOf(object);
        if (root == nullptr) {
            return;
        }
        engine::Rect rect = object.transform().rect();
        glm::mat4 m = matrix(object, *root->gameObject());
        firstPoint.push_back(points.size());
        size_t samples = t.good != nullptr ? 1 : std::size(kSamples);
        for (size_t i = 0; i < samples; ++i) {
            glm::vec2 local = rect.min() + rect.size() * kSamples[i];
            glm::vec2 p = engine::Canvas::CanvasToScreen(glm::vec2(m * glm::vec4(local, 0, 1)));
            if (p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y) {
                points.push_back(p);
            }
        }
        candidates.push_back(std::move(t));
    };
    std::vector<engine::GameObject*> stack;
    for (size_t i = world_.rootCount(); i-- > 0;) {
        stack.push_back(world_.GetRoot(i));
    }
    while (!stack.empty()) {
        engine::GameObject* object = stack.back();
        stack.pop_back();
        if (!object->activeSelf() || object->IsBeingDestroyed()) {
            continue;
        }
        for (size_t i = 0; i < object->componentCount(); ++i) {
            engine::Component* c = object->GetComponentAt(i);
            if (Tappable(*c)) {
                consider(*object, *c);
                break;
            }
        }
        for (size_t i = object->childCount(); i-- > 0;) {
            stack.push_back(object->GetChild(i));
        }
    }

    std::vector<std::optional<engine::RaycastHit>> hits = engine::Raycaster::RaycastEach(world_, points);
    std::vector<Target> reachable;
    for (size_t c = 0; c < candidates.size(); ++c) {
        size_t end = c + 1 < candidates.size() ? firstPoint[c + 1] : points.size();
        for (size_t p = firstPoint[c]; p < end; ++p) {
            if (hits[p] &&
                engine::InputModule::ClickHandlerOf(hits[p]->gameObject) == candidates[c].handler) {
                Target t = candidates[c];
                t.point = points[p];
                t.path = hits[p]->gameObject->Path();
                reachable.push_back(std::move(t));
                break;
            }
        }
    }
    return reachable;
}

void Autoplayer::Act() {
    // While an ad counts down there is nothing to do but wait for it, or now and then close it.
    if (std::optional<float> left = ShowingAd();
        left && *left > 0 && random_.RangeFloat(0, 1) >= kEarlyCloseShare) {
        nextAction_ = world_.unscaledTime() + std::min(*left, kMaxPause);
        return;
    }
    if (random_.RangeFloat(0, 1) < kStrayTapShare) {
        TapAnywhere();
        nextAction_ = world_.unscaledTime() + random_.RangeFloat(kMinPause, kMaxPause);
        return;
    }
    std::vector<Target> targets = Reachable();
    nextAction_ = world_.unscaledTime() + random_.RangeFloat(kMinPause, kMaxPause);
    if (targets.empty()) {
        return;
    }
    std::vector<const Target*> goods;
    std::vector<const Target*> buttons;
    for (const Target& t : targets) {
        if (t.name == kCloseAd) {
            Tap(t, false);
            return;
        }
        (t.good != nullptr ? goods : buttons).push_back(&t);
    }
    GameControl* board = GameControl::I.Get();
    const Target* choice = nullptr;
    bool toMenu = errand_ && std::any_of(buttons.begin(), buttons.end(),
                                         [](const Target* b) { return LeadsToMenu(b->name); });
    if (!toMenu && !goods.empty() && board != nullptr &&
        (buttons.empty() || random_.RangeFloat(0, 1) >= kOtherButtonShare)) {
        choice = ChooseGood(goods, *board);
        // A last free slot and no triple to complete: an undo or a shuffle may save the board.
        auto sameKind = std::count_if(board->trains.begin(), board->trains.end(), [&](const auto& g) {
            return g && g->cardType == choice->good->cardType;
        });
        if (board->_containerNumber - static_cast<int>(board->trains.size()) <= 1 && sameKind < 2 &&
            random_.RangeFloat(0, 1) < kPropShare) {
            for (const Target* b : buttons) {
                if (b->name == kUndo || b->name == kShuffle) {
                    choice = b;
                    break;
                }
            }
        }
    } else if (!buttons.empty()) {
        choice = ChooseButton(buttons);
    }
    if (choice == nullptr) {
        return;
    }
    Tap(*choice, true);
    // An impatient finger: now and then a second tap lands in the same frame, on anything.
    if (random_.RangeFloat(0, 1) < kDoubleTapShare) {
        Tap(targets[static_cast<size_t>(random_.RangeInt(0, static_cast<int>(targets.size())))], false);
    }
}

const Autoplayer::Target* Autoplayer::ChooseGood(const std::vector<const Target*>& goods,
                                                 const GameControl& board) {
    if (random_.RangeFloat(0, 1) < static_cast<float>(MistakeRate())) {
        return goods[static_cast<size_t>(random_.RangeInt(0, static_cast<int>(goods.size())))];
    }
    std::map<stockroom::CardType, int> inBar;
    for (const auto& g : board.trains) {
        if (g) {
            ++inBar[g->cardType];
        }
    }
    std::map<stockroom::CardType, int> within;
    for (const Target* t : goods) {
        ++within[t->good->cardType];
    }
    int free = board._containerNumber - static_cast<int>(board.trains.size());
    // Complete a triple first, then a pair; a kind new to the bar only while there is room.
    auto score = [&](const Target& t) {
        int bar = inBar[t.good->cardType];
        int same = within[t.good->cardType];
        int s = bar >= 2 ? 100 : bar == 1 ? (same >= 2 ? 60 : 40) : (same >= 3 ? 30 : same == 2 ? 20 : 5);
        if (bar == 0 && free <= 2) {
            s -= 50;
        }
        return s;
    };
    int best = -1000;
    std::vector<const Target*> top;
    for (const Target* t : goods) {
        int s = score(*t);
        if (s > best) {
            best = s;
            top.clear();
        }
        if (s == best) {
            top.push_back(t);
        }
    }
    return top[static_cast<size_t>(random_.RangeInt(0, static_cast<int>(top.size())))];
}

const Autoplayer::Target* Autoplayer::ChooseButton(const std::vector<const Target*>& buttons) {
    std::vector<double> weights;
    double total = 0;
    for (const Target* b : buttons) {
        auto it = Weights().find(b->name);
        double w = it != Weights().end() ? it->second : kUnknownWeight;
        if (errand_ && (LeadsToMenu(b->name) || MenuWindow(b->name))) {
            w = kErrandWeight;
        }
        weights.push_back(w);
        total += w;
    }
    double draw = static_cast<double>(random_.RangeFloat(0, 1)) * total;
    for (size_t i = 0; i < buttons.size(); ++i) {
        draw -= weights[i];
        if (draw <= 0) {
            return buttons[i];
        }
    }
    return buttons.back();
}

// A stray finger: anywhere on the screen, on whatever is there, unless it leaves the game.
void Autoplayer::TapAnywhere() {
    engine::Canvas::UpdateCanvases(world_);
    Target t;
    t.point = {random_.RangeFloat(0, static_cast<float>(engine::Screen::width() - 1)),
               random_.RangeFloat(0, static_cast<float>(engine::Screen::height() - 1))};
    std::optional<engine::RaycastHit> hit = engine::Raycaster::Raycast(world_, t.point);
    t.path = hit && hit->gameObject != nullptr ? hit->gameObject->Path() : "nothing";
    t.handler = hit ? engine::InputModule::ClickHandlerOf(hit->gameObject) : nullptr;
    if (t.handler != nullptr) {
        t.name = t.handler->gameObject()->name();
        if (NeverTapped(t.name)) {
            return;
        }
        t.good = t.handler->gameObject()->GetComponentInParent<ItemControl>();
    }
    Tap(t, false);
}

void Autoplayer::Tap(const Target& target, bool mustPick) {
    if (MenuWindow(target.name)) {
        errand_ = false;
    }
    if (target.good != nullptr) {
        bool again = std::any_of(tappedGoods_.begin(), tappedGoods_.end(),
                                 [&](const TappedGood& t) { return t.good.Get() == target.good; });
        if (!again) {
            tappedGoods_.push_back({target.good, mustPick});
        }
        tappedFrame_ = world_.frameCount();
        Remember("picks good " + std::to_string(target.good->itemUniqueId) + " of kind " +
                 std::to_string(static_cast<int>(target.good->cardType)));
    } else {
        Remember("taps " + target.path);
        engine::Log::Info("autoplay: taps " + target.path);
    }
    input_.Tap(target.point);
}

}  // namespace app
