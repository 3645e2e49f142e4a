#pragma once

#include <string>

namespace stockroom {

// What the mediation SDK tells about one ad impression.
struct AdInfo {
    std::string adUnitId;
    std::string format;  // "REWARDED" or "INTER"
    std::string networkName;
    std::string placement;
    double revenue = 0;  // US dollars
    std::string revenuePrecision;
};

}  // namespace stockroom
