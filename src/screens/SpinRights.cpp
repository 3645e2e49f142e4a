/*
 * Decides which lucky wheel spin is available from two stored values, the free-spin flag and the
 * count of ad spins. Nothing is cached, so a spin recorded by Take counts in the next query.
 */
#include "screens/SpinRights.h"

#include <algorithm>

#include "services/DataControl.h"

namespace stockroom {

SpinKind SpinRights::Next() {
    if (DataControl::GetIsLuckyFree()) {
        return SpinKind::Free;
    }
    return AdSpinsLeft() > 0 ? SpinKind::Ad : SpinKind::None;
}

int32_t SpinRights::AdSpinsLeft() {
    // Clamped at zero: 2 recorded spins leave 3, and 6 would leave 0, not -1.
    return std::max(0, kAdSpinsPerDay - DataControl::GetLuckyAdSpins());
}

bool SpinRights::Allows(SpinKind kind) {
    switch (kind) {
        case SpinKind::Free:
            return DataControl::GetIsLuckyFree();
        case SpinKind::Ad:
            return AdSpinsLeft() > 0;
        case SpinKind::None:
            return false;
    }
    return false;
}

void SpinRights::Take(SpinKind kind) {
    if (kind == SpinKind::Free) {
        DataControl::SetLuckyFree();
    } else if (kind == SpinKind::Ad) {
        DataControl::SetLuckyAdSpins();
    }
}

}  // namespace stockroom
