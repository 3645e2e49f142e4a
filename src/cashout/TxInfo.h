#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cashout/AmountEvent.h"
#include "cashout/Record.h"

namespace stockroom {

// The cash-out state the page reads and changes. Channel, account and history live in the
// preferences store; the amount on offer lives only for the run. The values keep their static
// names; a world that loaded or stored them puts them back to a fresh run's when it goes. The page
// decides what an exchange is; this class only records what it is told.
class TxInfo {
public:
    static constexpr const char* ChannelKey = "TxInfo_Channel";
    static constexpr const char* AccountKey = "TxInfo_Account";
    static constexpr const char* HistoryKey = "TxInfo_History";
    // A stored history that cannot be read is kept here (then "_2", "_3", ...) before the live
    // key is rewritten, so a player's records are never lost to a damaged value.
    static constexpr const char* HistoryBackupKey = "TxInfo_History_Unreadable";
    static constexpr const char* DefaultChannel = "paypal";

    static inline int32_t Amount = 0;
    static inline std::string Channel = DefaultChannel;
    static inline std::string Account;
    static inline std::vector<Record> History;  // oldest first
    static inline AmountEvent AmountChangeEvent;

    // Reads the three stored values, with their defaults when missing.
    static void LoadInfo();
    // Each writes its value and flushes the store at once.
    static void SaveChannel();
    static void SaveAccount();
    static void SaveHistory();

    // The compact JSON array of History, exactly the text SaveHistory stores.
    static std::string HistoryJson();

    // Back to the values of a fresh run, without listeners (a new launch within one world).
    static void Reset();

private:
    static std::string BackupKeyFor(const std::string& text);
};

}  // namespace stockroom
