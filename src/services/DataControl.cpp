#include "services/DataControl.h"

#include <cstdio>
#include <ctime>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"

namespace stockroom {
namespace {

using engine::PlayerPrefs;
using std::chrono::system_clock;

DataControl::Clock& TheClock() {
    static DataControl::Clock clock = [] { return system_clock::now(); };
    return clock;
}

int32_t Get(const char* key, int32_t fallback = 0) {
    return PlayerPrefs::GetInt(key, fallback);
}

// Adding setters store whatever sum results; the callers check balances before spending. The sum
// wraps like the 32-bit integers it is stored as, rather than being undefined.
void Add(const char* key, int32_t amount, int32_t fallback = 0) {
    auto sum = static_cast<uint32_t>(Get(key, fallback)) + static_cast<uint32_t>(amount);
    PlayerPrefs::SetInt(key, static_cast<int32_t>(sum));
}

void Flip(const char* key) {
    PlayerPrefs::SetInt(key, Get(key) == 0 ? 1 : 0);
}

constexpr long long kSecondsPerDay = 24 * 60 * 60;

// A date and time on the local clock, with the UTC offset it was read at.
struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    long long offsetSeconds = 0;
};

// Seconds of the civil date and time counted from 1970-01-01 00:00 on the same clock, whatever
// the machine's time zone: the difference of two is their wall-clock span.
long long LocalSeconds(const LocalTime& t) {
    int y = t.year - (t.month <= 2 ? 1 : 0);
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    return days * kSecondsPerDay + t.hour * 3600LL + t.minute * 60LL + t.second;
}

LocalTime ToLocal(system_clock::time_point t) {
    std::time_t seconds = system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,  local.tm_hour,
                     local.tm_min,         local.tm_sec,     local.tm_gmtoff};
}

LocalTime NowLocal() {
    return ToLocal(TheClock()());
}

bool ParseLocal(const std::string& text, LocalTime& out) {
    int year, month, day, hour, minute, second, offsetHours, offsetMinutes;
    char sign;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d%n", &year, &month, &day, &hour, &minute,
                    &second, &sign, &offsetHours, &offsetMinutes, &consumed) != 9 ||
        consumed != static_cast<int>(text.size()) || (sign != '+' && sign != '-') || month < 1 ||
        month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return false;
    }
    long long offset = (offsetHours * 60LL + offsetMinutes) * 60 * (sign == '-' ? -1 : 1);
    out = LocalTime{year, month, day, hour, minute, second, offset};
    return true;
}

// The instant a stored local time names, in seconds since 1970-01-01 UTC.
long long Instant(const LocalTime& t) {
    return LocalSeconds(t) - t.offsetSeconds;
}

long long NowInstant() {
    return std::chrono::duration_cast<std::chrono::seconds>(TheClock()().time_since_epoch()).count();
}

// Whether at least one whole day has passed since the local date and time stored under `key`
// (true while it is absent). Local date and time minus local date and time: a day is due at the
// same wall-clock time the next day, so across a daylight-saving change it comes 23 or 25 hours
// after the last one. A negative span, the clock having been set back, gives false. The stored
// time carries its UTC offset, so the span is also measured between instants and must be a day
// too: moving the time zone forward moves the local clock, not the instant.
bool DayPassedSince(const char* key, const char* what, const char* consequence) {
    if (!PlayerPrefs::HasKey(key)) {
        return true;
    }
    std::string text = PlayerPrefs::GetString(key);
    LocalTime last;
    if (!ParseLocal(text, last)) {
        // A time we cannot read must not lock the player out for good.
        engine::Log::Warning(std::string("stored ") + what + " '" + text + "' is unreadable; " + consequence);
        return true;
    }
    long long span = LocalSeconds(NowLocal()) - LocalSeconds(last);
    long long elapsed = NowInstant() - Instant(last);
    return span / kSecondsPerDay > 0 && elapsed >= kSecondsPerDay;  // whole days, toward zero
}

// The local date, "YYYY-MM-DD": it compares in order as text.
std::string Today() {
    LocalTime now = NowLocal();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year, now.month, now.day);
    return text;
}

}  // namespace

const std::array<int32_t, 20> DataControl::LevelReward = {3,  3,  3,   5,   10,  15,  15,  30,  45,  45,
                                                          45, 90, 125, 125, 125, 250, 300, 300, 300, 500};
const std::array<int32_t, 20> DataControl::EliminationTarget = {10,   40,   100,  180,  280,  400,  540,
                                                                700,  880,  1080, 1300, 1540, 1800, 2080,
                                                                2380, 2700, 3040, 3400, 3780, 4180};

int32_t DataControl::GetCoinsNumber() {
    return Get("Coins");
}
void DataControl::SetCoins(int32_t coins) {
    Add("Coins", coins);
}
int32_t DataControl::GetGoldNumber() {
    return Get("Money");
}
void DataControl::SetGold(int32_t money) {
    Add("Money", money);
}
int32_t DataControl::GetLevel() {
    return Get("Level");
}
void DataControl::SetLevel() {
    Add("Level", 1);
}
int32_t DataControl::GetEliminationNumber() {
    return Get("EliminationNumber");
}
void DataControl::SetEliminationNumber() {
    Add("EliminationNumber", 1);
}
int32_t DataControl::GetTaskState(const std::string& taskName) {
    return PlayerPrefs::GetInt(taskName, 0);
}
void DataControl::SetTaskState(const std::string& taskName) {
    PlayerPrefs::SetInt(taskName, 1);
}
int32_t DataControl::GetRandomPropsNumber() {
    return Get("RandomProps");
}
void DataControl::SetRandomPropsNumber(int32_t num) {
    Add("RandomProps", num);
}
int32_t DataControl::GetWithdrawPropsNumber() {
    return Get("WithdrawProps");
}
void DataControl::SetWithdrawPropsNumber(int32_t num) {
    Add("WithdrawProps", num);
}
int32_t DataControl::GetSignin() {
    return Get("Signin");
}
bool DataControl::GetIsGuide() {
    return PlayerPrefs::HasKey("IsGuide");
}
int32_t DataControl::GetTxCardNumber() {
    return Get("TxCardNumber");
}
void DataControl::SetTxCardNumber() {
    Add("TxCardNumber", 1);
}
int32_t DataControl::GetSound() {
    return Get("Sound");
}
void DataControl::SetSound() {
    Flip("Sound");
}
int32_t DataControl::GetMusic() {
    return Get("Music");
}
void DataControl::SetMusic() {
    Flip("Music");
}
int32_t DataControl::GetCpExhibit() {
    return Get("CpExhibit", 1);
}
void DataControl::SetCpExhibit() {
    Add("CpExhibit", 1, 1);
}
int32_t DataControl::GetCpReceive() {
    return Get("CpReceive", 1);
}
void DataControl::SetCpReceive() {
    Add("CpReceive", 1, 1);
}
int32_t DataControl::GetCpCgReceive() {
    return Get("CpCgReceive", 1);
}
void DataControl::SetCpCgReceive() {
    Add("CpCgReceive", 1, 1);
}
int32_t DataControl::GetJbExhibit() {
    return Get("JbExhibit", 1);
}
void DataControl::SetJbExhibit() {
    Add("JbExhibit", 1, 1);
}
int32_t DataControl::GetJbReceive() {
    return Get("JbReceive", 1);
}
void DataControl::SetJbReceive() {
    Add("JbReceive", 1, 1);
}
int32_t DataControl::GetJbCgReceive() {
    return Get("JbCgReceive", 1);
}
void DataControl::SetJbCgReceive() {
    Add("JbCgReceive", 1, 1);
}

void DataControl::SetSignin() {
    PlayerPrefs::SetString("IsSignin", FormatTime(TheClock()()));
    PlayerPrefs::SetInt("Signin", GetSignin() + 1);
    if (GetSignin() > 6) {
        PlayerPrefs::SetInt("Signin", 0);
    }
}

bool DataControl::GetIsSignin() {
    return DayPassedSince("IsSignin", "sign-in time", "the sign-in is due");
}

bool DataControl::GetIsLuckyFree() {
    return DayPassedSince("LuckyFreeSpin", "free spin time", "the free spin is due");
}

void DataControl::SetLuckyFree() {
    PlayerPrefs::SetString("LuckyFreeSpin", FormatTime(TheClock()()));
}

int32_t DataControl::GetLuckyAdSpins() {
    std::string day = PlayerPrefs::GetString("LuckyAdSpinDay");
    LocalTime unused;
    if (!ParseLocal(day + "T00:00:00+00:00", unused)) {
        return 0;
    }
    // A stored day later than today means the clock was set back: that day's count still holds,
    // so turning the clock back gives no extra spins.
    if (day >= Today()) {
        return Get("LuckyAdSpins");
    }
    // A later local date starts a new count only once the counted day has also lasted a day of
    // instants from its local midnight, so a change of time zone cannot skip ahead to tomorrow.
    LocalTime first;
    if (ParseLocal(PlayerPrefs::GetString("LuckyAdSpinTime"), first)) {
        LocalTime midnight{first.year, first.month, first.day, 0, 0, 0, first.offsetSeconds};
        if (NowInstant() - Instant(midnight) < kSecondsPerDay) {
            return Get("LuckyAdSpins");
        }
    }
    return 0;
}

void DataControl::SetLuckyAdSpins() {
    // The count goes first: a stop between the writes counts one spin too few, never locks a day.
    int32_t taken = GetLuckyAdSpins();
    PlayerPrefs::SetInt("LuckyAdSpins", taken + 1);
    if (taken == 0) {
        const system_clock::time_point now = TheClock()();
        PlayerPrefs::SetString("LuckyAdSpinDay", FormatTime(now).substr(0, 10));
        PlayerPrefs::SetString("LuckyAdSpinTime", FormatTime(now));
    }
}

void DataControl::SetClock(Clock clock) {
    TheClock() = clock ? std::move(clock) : Clock([] { return system_clock::now(); });
}

std::string DataControl::FormatTime(system_clock::time_point t) {
    LocalTime local = ToLocal(t);
    long long offset = local.offsetSeconds / 60;
    char sign = offset < 0 ? '-' : '+';
    offset = offset < 0 ? -offset : offset;
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02lld:%02lld", local.year, local.month,
                  local.day, local.hour, local.minute, local.second, sign, offset / 60, offset % 60);
    return text;
}

bool DataControl::ParseTime(const std::string& text, system_clock::time_point& out) {
    LocalTime local;
    if (!ParseLocal(text, local)) {
        return false;
    }
    out = system_clock::time_point(std::chrono::seconds(LocalSeconds(local) - local.offsetSeconds));
    return true;
}

}  // namespace stockroom
