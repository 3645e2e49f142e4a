#pragma once

#include "ads/AdRevenueSdk.h"

namespace stockroom {

// Ad-revenue tracking that stays on the machine: each record becomes a line of events.jsonl.
class LocalAdRevenueSdk : public AdRevenueSdk {
public:
    void Track(const AdRevenueRecord& record) override;
};

}  // namespace stockroom
