#include "cashout/TxInfo.h"

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/JsonDepth.h"
#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"

namespace stockroom {
namespace {

// Whether a world still alive has claimed the reset: worlds nest, so it is the outermost of them.
bool worldClaimed = false;

// Puts the cash-out state back when the run's context goes, so that a world's end leaves a fresh
// run's values. The state keeps its static names, which callers read and assign directly. A world
// made inside one that has claimed it shares the outer world's values and leaves them to the outer
// world's end; the process's own context goes at exit, when nothing is left to start afresh.
class RunReset {
public:
    RunReset() {
        const bool inWorld = &engine::EngineContext::Current() != &engine::EngineContext::Process();
        resets_ = inWorld && !worldClaimed;
        worldClaimed = worldClaimed || resets_;
    }
    ~RunReset() {
        if (resets_) {
            worldClaimed = false;
            TxInfo::Reset();
        }
    }
    RunReset(const RunReset&) = delete;
    RunReset& operator=(const RunReset&) = delete;

private:
    bool resets_;
};

// Every way the run fills or stores the state passes here.
void Claim() {
    engine::EngineContext::Current().Slot<RunReset>();
}

// Reads a stored history. Returns false when any of it is unreadable; `records` then holds the
// records that could be read, in order.
bool ParseHistory(const std::string& text, std::vector<Record>& records, std::string& error) {
    nlohmann::json json;
    try {
        // Malformed text comes back as a discarded value and too much nesting as an exception, so
        // both need handling.
        json = engine::ParseJsonBounded<nlohmann::json>(text, false);
    } catch (const engine::JsonTooDeep& e) {
        error = e.what();
        return false;
    }
    if (json.is_discarded()) {
        error = "not JSON";
        return false;
    }
    if (!json.is_array()) {
        error = std::string("not a JSON array (") + json.type_name() + ")";
        return false;
    }
    bool complete = true;
    // Goes on past a bad record to save the ones after it. For good, bad, good, `records` receives
    // two, `error` names record 1 and the result is false.
    for (size_t i = 0; i < json.size(); ++i) {
        std::string reason;
        if (auto record = Record::FromJson(json[i], reason)) {
            records.push_back(std::move(*record));
        } else if (complete) {
            error = "record " + std::to_string(i) + ": " + reason;
            complete = false;
        }
    }
    return complete;
}

}  // namespace

void TxInfo::LoadInfo() {
    Claim();
    using engine::PlayerPrefs;
    Channel = PlayerPrefs::GetString(ChannelKey, DefaultChannel);
    Account = PlayerPrefs::GetString(AccountKey, "");
    const std::string stored = PlayerPrefs::GetString(HistoryKey, "[]");
    std::vector<Record> records;
    std::string error;
    if (ParseHistory(stored, records, error)) {
        History = std::move(records);
        return;
    }
    const std::string backupKey = BackupKeyFor(stored);
    PlayerPrefs::SetString(backupKey, stored);
    History = std::move(records);
    SaveHistory();
    engine::Log::Warning(std::string("TxInfo: the stored history under \"") + HistoryKey +
                         "\" is unreadable (" + error + "); its text is kept under \"" + backupKey +
                         "\" and the history starts with " + std::to_string(History.size()) +
                         " readable record(s)");
}

void TxInfo::SaveChannel() {
    Claim();
    engine::PlayerPrefs::SetString(ChannelKey, Channel);
    engine::PlayerPrefs::Save();
}

void TxInfo::SaveAccount() {
    Claim();
    engine::PlayerPrefs::SetString(AccountKey, Account);
    engine::PlayerPrefs::Save();
}

void TxInfo::SaveHistory() {
    Claim();
    engine::PlayerPrefs::SetString(HistoryKey, HistoryJson());
    engine::PlayerPrefs::Save();
}

std::string TxInfo::HistoryJson() {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& record : History) {
        array.push_back(record.ToJson());
    }
    // Texts from the page arrive as parsed JSON and are valid UTF-8; the replacement handler only
    // guards against a value a tool wrote into the store by hand.
    return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void TxInfo::Reset() {
    Amount = 0;
    Channel = DefaultChannel;
    Account.clear();
    History.clear();
    AmountChangeEvent.Clear();
}

// Returns a key that is unused or already holds this very text, so meeting the same damaged value
// again adds no second copy. If the base key holds another text, "_2" is tried, then "_3".
std::string TxInfo::BackupKeyFor(const std::string& text) {
    std::string key = HistoryBackupKey;
    for (int n = 2; engine::PlayerPrefs::HasKey(key); ++n) {
        if (engine::PlayerPrefs::GetString(key, "") == text) {
            break;
        }
        key = std::string(HistoryBackupKey) + "_" + std::to_string(n);
    }
    return key;
}

}  // namespace stockroom
