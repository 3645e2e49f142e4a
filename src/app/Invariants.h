#pragma once

#include <string>
#include <vector>

namespace stockroom {
class GameControl;
}

namespace app {

// What must hold of the game between frames, however it is played: the board's lists agree with
// each other and with its shelves, the slot bar keeps its rules, no balance or stock is below
// zero, and the top bar's counters show the store once their counts end. Each check returns one
// line per fault it finds; none when all is well.
class Invariants {
public:
    static constexpr int kBoardColumns = 6;

    static std::vector<std::string> Board(const stockroom::GameControl& board);
    static std::vector<std::string> Economy();
    static std::vector<std::string> Counters();
};

}  // namespace app
