#include "board/ShelfGameConfig.h"

namespace stockroom {

UIGameConfig ShelfGameConfig::Generate(int level) {
    struct Shape {
        int rows, elements, maxColumn;
    };
    // Levels 1 to 4 grow the board; every other level, 0 and negatives included, is the full one.
    static constexpr Shape kEarly[] = {{10, 4, 2}, {12, 6, 2}, {14, 8, 3}, {15, 9, 4}};
    static constexpr Shape kFull = {20, 20, 6};
    const Shape& s = level >= 1 && level <= 4 ? kEarly[level - 1] : kFull;

    UIGameConfig c;
    c.Level = level;
    c.Difficulty = level;
    c.MaxCapacity = 6;
    c.MinColumn = 2;
    c.MaxRow = s.rows;
    c.ContainerHigh = s.rows;
    c.ElementNumber = s.elements;
    c.MaxColumn = s.maxColumn;
    return c;
}

}  // namespace stockroom
