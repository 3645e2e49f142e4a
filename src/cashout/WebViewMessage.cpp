#include "cashout/WebViewMessage.h"

#include <string_view>
#include <utility>

#include "cashout/JsonFields.h"
#include "cashout/TxInfo.h"
#include "engine/serial/JsonDepth.h"
#include "engine/util/Base64.h"
#include "engine/util/Log.h"
#include "services/DataControl.h"
#include "services/StoreDecision.h"

namespace stockroom {
namespace {

// Either hook may be empty, as when no host is awake, so each is tested before it is called.
struct Hooks {
    WebViewMessage::ScriptRunner scriptRunner;
    WebViewMessage::CloseRequest closeRequest;
};

Hooks& State() {
    static Hooks hooks;
    return hooks;
}

void Ignore(std::string_view eventName, const std::string& reason) {
    engine::Log::Warning("WebViewMessage: ignored \"" + std::string(eventName) + "\": " + reason);
}

// Runs one store step; when the store fails, puts the in-memory value back so memory and disk
// keep agreeing, and reports the failure.
template <typename T, typename Save>
bool StoreOrRestore(T& field, T value, Save save, std::string_view eventName) {
    // The save functions read the TxInfo member itself, so the new value must be in place before
    // `save` runs and the old one kept aside for the way back.
    T previous = std::exchange(field, std::move(value));
    try {
        save();
        return true;
    } catch (const std::exception& e) {
        field = std::move(previous);
        engine::Log::Exception("WebViewMessage: \"" + std::string(eventName) + "\" not stored: " + e.what());
        return false;
    }
}

}  // namespace

void WebViewMessage::SetScriptRunner(ScriptRunner runner) {
    State().scriptRunner = std::move(runner);
}

void WebViewMessage::SetCloseRequest(CloseRequest request) {
    State().closeRequest = std::move(request);
}

void WebViewMessage::Decode(const std::string& message) {
    engine::Log::Info("WebView Call Lumo: " + engine::Log::Shortened(message));
    // Checked before parsing, so an oversized text costs no parse. A message of exactly
    // kMaxMessageBytes is still accepted.
    if (message.size() > kMaxMessageBytes) {
        engine::Log::Warning("WebViewMessage: ignored a page message of " + std::to_string(message.size()) +
                             " bytes, more than " + std::to_string(kMaxMessageBytes));
        return;
    }
    nlohmann::json json;
    try {
        json = engine::ParseJsonBounded<nlohmann::json>(message, false);
    } catch (const engine::JsonTooDeep& e) {
        engine::Log::Warning(std::string("WebViewMessage: ignored a page message: ") + e.what());
        return;
    }
    // Searching backwards from position 0 can match only at the very start, so the test below is a
    // prefix test.
    if (json.is_discarded()) {
        // The page's user-agent report after each load is expected and is not JSON.
        if (message.rfind("ua=", 0) == 0) {
            engine::Log::Info("WebViewMessage: page user agent noted, nothing to do");
        } else {
            engine::Log::Warning("WebViewMessage: ignored a page message that is not JSON");
        }
        return;
    }
    if (!json.is_object()) {
        engine::Log::Warning(
            std::string("WebViewMessage: ignored a page message that is not a JSON object (") +
            json.type_name() + ")");
        return;
    }
    std::string eventName;
    std::string error;
    if (!JsonFields::ReadString(json, "eventName", eventName, error)) {
        engine::Log::Warning("WebViewMessage: ignored a page message: " + error);
        return;
    }
    // This runs inside the web view's callback: a failure ends this message only.
    try {
        Dispatch(eventName, json);
    } catch (const std::exception& e) {
        engine::Log::Exception("WebViewMessage: \"" + eventName + "\" failed: " + e.what());
    }
}

// Names must match exactly, including case. The results of the handlers are dropped here because
// each has already logged why it refused.
void WebViewMessage::Dispatch(const std::string& eventName, const nlohmann::json& json) {
    if (eventName == GetCashOutInfoEvent) {
        GetCashOutInfo();
    } else if (eventName == ExchangeItemEvent) {
        ExchangeItem(json);
    } else if (eventName == SaveAccountEvent) {
        SaveAccount(json);
    } else if (eventName == SaveChannelEvent) {
        SaveChannel(json);
    } else if (eventName == CloseWebViewEvent) {
        if (State().closeRequest) {
            State().closeRequest();
        } else {
            engine::Log::Warning("WebViewMessage: \"close_webview\" with no web view host to close");
        }
    } else {
        Ignore(eventName, "unknown event name");
    }
}

void WebViewMessage::Encode(const nlohmann::ordered_json& jsonData) {
    const std::string text = jsonData.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Base64 contains no quote, backslash or line break, so nothing in the data can end the
    // script's string early: {"a":1} is passed as 'eyJhIjoxfQ=='.
    const std::string script = "LumoCallWebView('" + engine::Base64::Encode(text) + "');";
    engine::Log::Info("Lumo Call WebView: " + engine::Log::Shortened(script));
    if (State().scriptRunner) {
        State().scriptRunner(script);
    } else {
        engine::Log::Warning("WebViewMessage: no open web view to run the reply in");
    }
}

void WebViewMessage::GetCashOutInfo() {
    nlohmann::ordered_json reply = nlohmann::ordered_json::object();
    reply["eventName"] = ReceiveCashOutInfoEvent;
    reply["amount"] = TxInfo::Amount;
    reply["channel"] = TxInfo::Channel;
    reply["account"] = TxInfo::Account;
    // Sent as a string that holds JSON text, not as a nested array, so the page has to parse it
    // separately.
    reply["history"] = TxInfo::HistoryJson();
    Encode(reply);
}

bool WebViewMessage::ExchangeItem(const nlohmann::json& jsonData) {
    int32_t amount = 0;
    std::string error;
    if (!JsonFields::ReadInt32(jsonData, "amount", amount, error)) {
        Ignore(ExchangeItemEvent, error);
        return false;
    }
    auto history = jsonData.find("history");
    if (history == jsonData.end()) {
        Ignore(ExchangeItemEvent, "missing key \"history\"");
        return false;
    }
    auto record = Record::FromJson(*history, error);
    if (!record) {
        Ignore(ExchangeItemEvent, "\"history\": " + error);
        return false;
    }
    if (std::string reason = record->OversizedText(); !reason.empty()) {
        Ignore(ExchangeItemEvent, "\"history\": " + reason);
        return false;
    }
    // The page's new amount is the cash left after the exchange: it may lower the balance, never
    // raise it, and an exchange the balance cannot cover is not recorded.
    const int32_t balance = DataControl::GetGoldNumber();
    if (amount < 0 || amount > balance) {
        Ignore(ExchangeItemEvent, "the amount left, " + std::to_string(amount) +
                                      ", is not between 0 and the cash balance " + std::to_string(balance) +
                                      "; nothing is recorded");
        GetCashOutInfo();
        return false;
    }
    const int32_t previousAmount = std::exchange(TxInfo::Amount, amount);
    TxInfo::History.push_back(std::move(*record));
    // The record and the balance it spends are one decision.
    const bool stored = StoreDecision::Run("exchange", [amount, balance] {
        DataControl::SetGold(amount - balance);
        TxInfo::SaveHistory();
    });
    if (!stored) {
        TxInfo::History.pop_back();
        TxInfo::Amount = previousAmount;
        // The page has already shown the exchange as made; it shows the stored state again.
        GetCashOutInfo();
        return false;
    }
    TxInfo::AmountChangeEvent.Invoke(TxInfo::Amount);
    return true;
}

bool WebViewMessage::SaveAccount(const nlohmann::json& jsonData) {
    std::string account;
    std::string error;
    if (!JsonFields::ReadString(jsonData, "account", account, error)) {
        Ignore(SaveAccountEvent, error);
        return false;
    }
    if (std::string reason = Record::TooLong("account", account, Record::kMaxAccountBytes); !reason.empty()) {
        Ignore(SaveAccountEvent, reason);
        return false;
    }
    return StoreOrRestore(TxInfo::Account, std::move(account), TxInfo::SaveAccount, SaveAccountEvent);
}

bool WebViewMessage::SaveChannel(const nlohmann::json& jsonData) {
    std::string channel;
    std::string error;
    if (!JsonFields::ReadString(jsonData, "channel", channel, error)) {
        Ignore(SaveChannelEvent, error);
        return false;
    }
    if (std::string reason = Record::TooLong("channel", channel, Record::kMaxChannelBytes); !reason.empty()) {
        Ignore(SaveChannelEvent, reason);
        return false;
    }
    return StoreOrRestore(TxInfo::Channel, std::move(channel), TxInfo::SaveChannel, SaveChannelEvent);
}

}  // namespace stockroom
