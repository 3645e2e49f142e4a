#include "board/GenerateRulesExpand.h"

#include <cmath>

namespace stockroom {
namespace {

// The product is taken in single precision on purpose: 45 goods give 15 × 0.2f = 3.0000002f, 3 triples.
int Share(int number, float share) {
    float product = static_cast<float>(number / 3) * share;
    return static_cast<int>(std::floor(product));
}

}  // namespace

int GenerateRulesExpand::GCR(int number) {
    return Share(number, Cp);
}
int GenerateRulesExpand::GYR(int number) {
    return Share(number, Ymx);
}

}  // namespace stockroom
