#pragma once

#include <cstdint>

namespace stockroom {

enum class SpinKind { Free, Ad, None };

// Which spin of the lucky wheel the player may take: the free one when it is due, then ad spins
// up to a daily limit, then none until the next day.
class SpinRights {
public:
    static constexpr int32_t kAdSpinsPerDay = 5;

    static SpinKind Next();
    static int32_t AdSpinsLeft();
    // Whether a spin of that kind may be taken now (an ad spin also while the free one is due:
    // the player has watched the ad).
    static bool Allows(SpinKind kind);
    // Records the spin as taken.
    static void Take(SpinKind kind);
};

}  // namespace stockroom
