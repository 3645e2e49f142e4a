// libFuzzer target for the cash-out page protocol: the page's messages, the stored history the
// game reads at start-up and the Base64 codec. Build and run: see README.md beside this file.
//
// Input: lines. A first line that starts with '#' is stored (without the '#') as the history text
// and loaded as a launch would; every other line is one page message. After the messages the
// harness asks for the cash-out info and checks the reply and the store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cashout/Record.h"
#include "cashout/TxInfo.h"
#include "cashout/WebViewMessage.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Base64.h"
#include "engine/util/Log.h"

using engine::Base64;
using engine::PlayerPrefs;
using stockroom::TxInfo;
using stockroom::WebViewMessage;

namespace {

std::string lastScript;
int scriptsRun = 0;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckBase64(std::string_view bytes) {
    const std::string encoded = Base64::Encode(bytes);
    Check(encoded.size() == (bytes.size() + 2) / 3 * 4);
    Check(Base64::Decode(encoded) == bytes);
    // Anything the strict decoder accepts must be exactly what the encoder writes for its bytes.
    std::string decoded;
    if (Base64::TryDecode(bytes, decoded)) {
        Check(Base64::Encode(decoded) == bytes);
    }
}

void CheckReply() {
    const std::string head = "LumoCallWebView('";
    const std::string tail = "');";
    Check(lastScript.size() >= head.size() + tail.size());
    Check(lastScript.compare(0, head.size(), head) == 0);
    Check(lastScript.compare(lastScript.size() - tail.size(), tail.size(), tail) == 0);
    const std::string payload = lastScript.substr(head.size(), lastScript.size() - head.size() - tail.size());
    std::string text;
    Check(Base64::TryDecode(payload, text));
    const auto reply = nlohmann::ordered_json::parse(text, nullptr, false);
    Check(reply.is_object() && reply.size() == 5);
    auto it = reply.begin();
    for (const char* key : {"eventName", "amount", "channel", "account", "history"}) {
        Check(it.key() == key);
        ++it;
    }
    Check(reply["eventName"] == "receive_cash_out_info");
    Check(reply["amount"] == TxInfo::Amount);
    Check(reply["history"].is_string());
    const std::string historyText = reply["history"].get<std::string>();
    Check(historyText == TxInfo::HistoryJson());
    // The store holds the same records (a hand-written but readable text may differ in spacing).
    const auto stored =
        nlohmann::json::parse(PlayerPrefs::GetString(TxInfo::HistoryKey, "[]"), nullptr, false);
    Check(stored.is_array() && stored.size() == TxInfo::History.size());
    const auto history = nlohmann::json::parse(historyText, nullptr, false);
    Check(history.is_array() && history.size() == TxInfo::History.size());
    for (size_t i = 0; i < history.size(); ++i) {
        std::string error;
        auto record = stockroom::Record::FromJson(history[i], error);
        Check(record.has_value() && *record == TxInfo::History[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialised = [] {
        engine::Log::SetStderrEnabled(false);
        PlayerPrefs::OpenInMemory();
        WebViewMessage::SetScriptRunner([](const std::string& script) {
            lastScript = script;
            ++scriptsRun;
        });
        WebViewMessage::SetCloseRequest([] {});
        return true;
    }();
    (void)initialised;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckBase64(input);

    PlayerPrefs::DeleteAll();
    TxInfo::Reset();
    size_t start = 0;
    if (!input.empty() && input[0] == '#') {
        const size_t end = std::min(input.find('\n'), input.size());
        try {
            PlayerPrefs::SetString(TxInfo::HistoryKey, std::string(input.substr(1, end - 1)));
        } catch (const std::invalid_argument&) {
            return 0;  // the store takes only UTF-8, so no launch can find such a history
        }
        start = end + 1;
    }
    TxInfo::LoadInfo();
    while (start <= input.size()) {
        const size_t end = std::min(input.find('\n', start), input.size());
        WebViewMessage::Decode(std::string(input.substr(start, end - start)));
        start = end + 1;
    }

    // Whatever the page sent, only the cash-out records may have been written.
    for (const auto& entry : PlayerPrefs::All()) {
        Check(entry.key.rfind("TxInfo_", 0) == 0);
    }
    const int before = scriptsRun;
    WebViewMessage::GetCashOutInfo();
    Check(scriptsRun == before + 1);
    CheckReply();
    return 0;
}
