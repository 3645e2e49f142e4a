#pragma once

namespace stockroom {

// Shares of special goods among a board's triples.
class GenerateRulesExpand {
public:
    static constexpr float Cp = 0.2f;   // cash goods
    static constexpr float Ymx = 0.1f;  // gift-card goods

    // Cash and gift-card triples for a list of `number` goods.
    static int GCR(int number);
    static int GYR(int number);
};

}  // namespace stockroom
