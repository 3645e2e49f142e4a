#include "cashout/Record.h"

#include "cashout/JsonFields.h"

namespace stockroom {

nlohmann::ordered_json Record::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["account"] = account;
    json["channel"] = channel;
    json["dollar"] = dollar;
    json["state"] = state;
    json["timestamp"] = timestamp;
    return json;
}

std::optional<Record> Record::FromJson(const nlohmann::json& value, std::string& error) {
    if (!value.is_object()) {
        error = std::string("a record is not a JSON object (") + value.type_name() + ")";
        return std::nullopt;
    }
    Record record;
    // Reading stops at the first bad key, which is the one `error` names, and the half-filled
    // record is dropped. Keys beyond these five are ignored.
    if (!JsonFields::ReadString(value, "account", record.account, error) ||
        !JsonFields::ReadString(value, "channel", record.channel, error) ||
        !JsonFields::ReadString(value, "dollar", record.dollar, error) ||
        !JsonFields::ReadInt32(value, "state", record.state, error) ||
        !JsonFields::ReadInt64(value, "timestamp", record.timestamp, error)) {
        return std::nullopt;
    }
    return record;
}

std::string Record::OversizedText() const {
    for (std::string reason :
         {TooLong("account", account, kMaxAccountBytes), TooLong("channel", channel, kMaxChannelBytes),
          TooLong("dollar", dollar, kMaxDollarBytes)}) {
        if (!reason.empty()) {
            return reason;
        }
    }
    return {};
}

std::string Record::TooLong(const char* what, const std::string& text, size_t bound) {
    if (text.size() <= bound) {
        return {};
    }
    return std::string("\"") + what + "\" is " + std::to_string(text.size()) + " bytes, more than " +
           std::to_string(bound);
}

}  // namespace stockroom
