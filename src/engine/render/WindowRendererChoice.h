#pragma once

#include <string>
#include <string_view>

namespace engine {

// How a window draws its frames.
enum class WindowRenderer {
    Auto,     // chosen by the machine: see WindowRendererChoice
    Gl,       // SDL's accelerated renderer (GL, GL ES), into a texture that keeps its pixels
    Surface,  // SDL's software renderer straight into the window's surface, with no GL at all
};

// Picks a window's renderer before any GL is loaded, so that a start on a machine without a GPU
// does not pay for a GL stack it would then leave: the accelerated renderer where there is a GPU,
// the window's surface where GL would rasterise on the processor (Mesa's llvmpipe draws the
// game's frames slower than our own software drawing, and loading it more than doubles the start).
class WindowRendererChoice {
public:
    // What the machine tells of its GL before one is loaded.
    struct Environment {
        std::string libglAlwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE; empty when unset
        std::string galliumDriver;        // GALLIUM_DRIVER
        std::string renderDriver;         // SDL_HINT_RENDER_DRIVER: a renderer picked by hand
        bool renderNode = false;          // a GPU render node (/dev/dri/renderD*) is there

        static Environment Current();
    };

    struct Decision {
        WindowRenderer renderer = WindowRenderer::Surface;  // Gl or Surface
        std::string reason;
        // The GL renderer, once made, is left for the surface if it turns out to draw on the
        // processor after all.
        bool checkMadeRenderer = false;
    };

    static Decision Choose(WindowRenderer asked, const Environment& environment);
    // Why a made renderer draws on the processor (`glRenderer` is GL's GL_RENDERER, empty for a
    // renderer that is not GL); empty when it does not.
    static std::string ProcessorRasteriser(std::string_view rendererName, std::string_view glRenderer,
                                           bool accelerated);
    // "auto", "gl" and "surface"; false for anything else.
    static bool Parse(std::string_view text, WindowRenderer& out);
    static const char* NameOf(WindowRenderer renderer);
};

}  // namespace engine
