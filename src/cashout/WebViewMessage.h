#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace stockroom {

// The message protocol of the cash-out page. The page sends the text of one JSON object whose
// "eventName" picks the handling; the game answers by running LumoCallWebView('<Base64 of the
// UTF-8 JSON>'); in the page. An exchange spends from the cash balance: the page's new amount
// becomes the balance, stored with the record, and only when it lies between 0 and the balance.
class WebViewMessage {
public:
    static constexpr const char* GetCashOutInfoEvent = "get_cash_out_info";
    static constexpr const char* ExchangeItemEvent = "exchange_item";
    static constexpr const char* SaveAccountEvent = "save_account";
    static constexpr const char* SaveChannelEvent = "save_channel";
    static constexpr const char* CloseWebViewEvent = "close_webview";
    static constexpr const char* ReceiveCashOutInfoEvent = "receive_cash_out_info";
    // A page message longer than this is logged shortened and ignored: no account, channel or
    // record the page sends needs more.
    static constexpr size_t kMaxMessageBytes = 64 * 1024;

    // How a reply reaches the page: the web view host runs the script in its open page. Without a
    // runner (no page open) replies are logged and dropped.
    using ScriptRunner = std::function<void(const std::string& script)>;
    // How "close_webview" reaches the host.
    using CloseRequest = std::function<void()>;
    static void SetScriptRunner(ScriptRunner runner);
    static void SetCloseRequest(CloseRequest request);

    // Handles one message from the page. Text that is not a JSON object, an unknown "eventName"
    // (names are case-sensitive) and a message whose keys are missing or of another type are
    // logged and ignored: nothing is stored.
    static void Decode(const std::string& message);
    // Sends one JSON object to the page.
    static void Encode(const nlohmann::ordered_json& jsonData);

    static void GetCashOutInfo();
    // Each returns false, having changed nothing, when a key it reads is missing or mistyped, a text
    // is longer than its bound (Record), or the store refuses the write. An exchange is also
    // refused when its new amount is below 0 or above the stored cash balance; a refused exchange
    // answers with "receive_cash_out_info", so the page shows what is stored.
    static bool ExchangeItem(const nlohmann::json& jsonData);
    static bool SaveAccount(const nlohmann::json& jsonData);
    static bool SaveChannel(const nlohmann::json& jsonData);

private:
    static void Dispatch(const std::string& eventName, const nlohmann::json& json);
};

}  // namespace stockroom
