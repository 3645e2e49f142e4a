#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Color.h"
#include "engine/render/PixelImage.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/RichText.h"

namespace engine {

class Font;

struct TextLayoutSettings {
    const Font* font = nullptr;
    float fontSize = 14;  // reference units
    float scale = 1;      // pixels per unit
    int baseStyle = 0;    // TTF_STYLE_* flags
    Color color = Color::White();
    Alignment alignment = Alignment::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;
    bool truncate = true;      // drop lines that do not fit the rect's height
    glm::vec2 rectSize{0, 0};  // reference units
};

// One stretch of a line in one face and colour, placed in pixels from the rect's upper-left corner.
struct PlacedRun {
    std::string text;
    TTF_Font* face = nullptr;
    Color color;
    float x = 0;
    float y = 0;  // top of the run's face, placed so that baselines of one line agree
    float width = 0;
};

struct TextLayoutResult {
    std::vector<PlacedRun> runs;
    std::vector<float> lineWidths;  // pixels
    float width = 0;                // widest line, pixels
    float height = 0;               // all kept lines, pixels
    bool truncated = false;
};

// Breaks rich text into lines inside a rect: words wrap at spaces, a word wider than the rect breaks
// between characters, "\n" starts a line; lines are aligned inside the rect.
class TextLayout {
public:
    static TextLayoutResult Layout(const std::vector<TextSpan>& spans, const TextLayoutSettings& s);

    // Draws the laid-out runs into a picture covering them; `origin` receives the picture's upper-left
    // corner in pixels from the rect's upper-left corner. Null when nothing shows.
    static std::shared_ptr<PixelImage> Rasterize(const TextLayoutResult& layout, glm::vec2& origin);
};

}  // namespace engine
