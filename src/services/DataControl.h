#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace stockroom {

// Every persistent player value, by name. No state of its own: each getter reads the preferences
// store and each setter writes it at once, so two readers never disagree.
class DataControl {
public:
    // Gift-card pieces that make one gift card.
    static constexpr int32_t kPiecesPerGiftCard = 100;

    static int32_t GetCoinsNumber();
    static void SetCoins(int32_t coins);  // adds; a negative argument spends
    static int32_t GetGoldNumber();
    static void SetGold(int32_t money);
    static int32_t GetLevel();  // levels passed; the level being played is GetLevel() + 1
    static void SetLevel();
    static int32_t GetEliminationNumber();
    static void SetEliminationNumber();
    static int32_t GetTaskState(const std::string& taskName);
    static void SetTaskState(const std::string& taskName);
    static int32_t GetRandomPropsNumber();
    static void SetRandomPropsNumber(int32_t num);
    static int32_t GetWithdrawPropsNumber();
    static void SetWithdrawPropsNumber(int32_t num);
    static int32_t GetSignin();
    static void SetSignin();
    // A sign-in is due: a whole day has passed since the last one on the local clock and 24 hours
    // between the instants, so a change of time zone earns nothing.
    static bool GetIsSignin();
    static bool GetIsGuide();  // the tutorial is over
    // The lucky wheel: its free spin is due 24 hours after the last one, measured like the
    // sign-in; ad spins are counted per local day, a day that also lasts 24 hours of instants
    // from its local midnight ("LuckyAdSpinTime" keeps when its count began).
    static bool GetIsLuckyFree();
    static void SetLuckyFree();
    static int32_t GetLuckyAdSpins();  // ad spins taken today
    static void SetLuckyAdSpins();     // one more ad spin today
    static int32_t GetTxCardNumber();
    static void SetTxCardNumber();
    static int32_t GetSound();  // 0 = on
    static void SetSound();
    static int32_t GetMusic();  // 0 = on
    static void SetMusic();
    static int32_t GetCpExhibit();
    static void SetCpExhibit();
    static int32_t GetCpReceive();
    static void SetCpReceive();
    static int32_t GetCpCgReceive();
    static void SetCpCgReceive();
    static int32_t GetJbExhibit();
    static void SetJbExhibit();
    static int32_t GetJbReceive();
    static void SetJbReceive();
    static int32_t GetJbCgReceive();
    static void SetJbCgReceive();

    static const std::array<int32_t, 20> LevelReward;
    static const std::array<int32_t, 20> EliminationTarget;

    // The wall clock the sign-in reads; tests set their own.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static void SetClock(Clock clock);

    // The stored form of a sign-in time: ISO 8601 local time with its UTC offset, so it reads back
    // whatever the locale. Exposed for tests.
    static std::string FormatTime(std::chrono::system_clock::time_point t);
    static bool ParseTime(const std::string& text, std::chrono::system_clock::time_point& out);
};

}  // namespace stockroom
