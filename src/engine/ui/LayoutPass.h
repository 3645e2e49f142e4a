#pragma once

#include <vector>

namespace engine {

class Canvas;

// Brings every layout under the given canvases up to date: safe areas and aspect fitters, then size
// fitters and layout groups, parents before children, all widths first and then all heights (so a
// text's height follows the width its group gave it); then scroll views pull their content back
// inside its limits.
class LayoutPass {
public:
    static void Run(const std::vector<Canvas*>& roots);
};

}  // namespace engine
