/*
 * Decides whether a window draws through GL or through its own surface, from what can be learned
 * before any GL is loaded. Current() gathers environment variables, SDL's driver hint and the
 * presence of a render node into an Environment, and Choose() turns that and the caller's wish
 * into a Decision with its reason. ProcessorRasteriser() is the later half, judging a renderer
 * that has been made by its name and flags. No state is kept between calls.
 */
#include "engine/render/WindowRendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/util/Log.h"

namespace engine {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Mesa reads its switches so: "1", "true", "y" and "yes" turn one on.
bool MesaSwitchOn(std::string_view value) {
    std::string v = Lower(value);
    return v == "1" || v == "true" || v == "y" || v == "yes";
}

// The error_code overloads keep a missing or unreadable /dev/dri from throwing; the loop then ends
// and the answer is false, the same as for a directory without a match.
bool HasRenderNode() {
    std::error_code error;
    for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}

}  // namespace

WindowRendererChoice::Environment WindowRendererChoice::Environment::Current() {
    Environment e;
    e.libglAlwaysSoftware = Variable("LIBGL_ALWAYS_SOFTWARE");
    e.galliumDriver = Variable("GALLIUM_DRIVER");
    // The hint, or the variable when no hint was set.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    e.renderDriver = driver != nullptr ? driver : "";
    e.renderNode = HasRenderNode();
    return e;
}

// The first test that matches wins, so their order is the priority. With Auto, a galliumDriver of
// "LLVMpipe" and a render node present, the result is Surface, because the driver name is tested
// before the node.
WindowRendererChoice::Decision WindowRendererChoice::Choose(WindowRenderer asked,
                                                            const Environment& environment) {
#ifdef __ANDROID__
    (void)asked;
    (void)environment;
    return {WindowRenderer::Gl, "Android always draws with GL ES", false};
#else
    if (asked == WindowRenderer::Gl) {
        return {WindowRenderer::Gl, "asked for with --renderer gl", false};
    }
    if (asked == WindowRenderer::Surface) {
        return {WindowRenderer::Surface, "asked for with --renderer surface", false};
    }
#ifdef __EMSCRIPTEN__
    // A browser without WebGL makes no GL renderer, and the window falls back to its surface.
    (void)environment;
    return {WindowRenderer::Gl, "the browser draws with WebGL where it has it", false};
#endif
    if (!environment.renderDriver.empty()) {
        return {WindowRenderer::Gl, "SDL_RENDER_DRIVER picks SDL's renderer by hand", false};
    }
    if (MesaSwitchOn(environment.libglAlwaysSoftware)) {
        return {WindowRenderer::Surface, "LIBGL_ALWAYS_SOFTWARE is set, so GL would draw on the processor",
                false};
    }
    std::string gallium = Lower(environment.galliumDriver);
    if (gallium == "llvmpipe" || gallium == "softpipe") {
        return {WindowRenderer::Surface,
                "GALLIUM_DRIVER is " + Log::Shortened(gallium, 32) + ", so GL would draw on the processor",
                false};
    }
    if (!environment.renderNode) {
        return {WindowRenderer::Surface, "no GPU render node in /dev/dri, so GL would draw on the processor",
                false};
    }
    // The only outcome that asks for the made renderer to be checked, since a node alone does not
    // prove that GL will use it.
    return {WindowRenderer::Gl, "a GPU render node is there", true};
#endif
}

std::string WindowRendererChoice::ProcessorRasteriser(std::string_view rendererName,
                                                      std::string_view glRenderer, bool accelerated) {
    if (!accelerated) {
        return "SDL's " + Log::Shortened(rendererName, 64) + " renderer is not accelerated";
    }
    std::string gl = Lower(glRenderer);
    // Searched as substrings of the lowercased text, so "LLVMpipe (256 bits)" matches; an empty
    // GL_RENDERER matches none and yields an empty reason.
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (gl.find(software) != std::string::npos) {
            return "GL draws on the processor (GL_RENDERER \"" + Log::Shortened(glRenderer, 128) + "\")";
        }
    }
    return "";
}

// Compares exactly, case included: "GL" returns false and leaves `out` untouched. A new enumerator
// has to join this list to be parsed.
bool WindowRendererChoice::Parse(std::string_view text, WindowRenderer& out) {
    for (WindowRenderer r : {WindowRenderer::Auto, WindowRenderer::Gl, WindowRenderer::Surface}) {
        if (text == NameOf(r)) {
            out = r;
            return true;
        }
    }
    return false;
}

const char* WindowRendererChoice::NameOf(WindowRenderer renderer) {
    switch (renderer) {
        case WindowRenderer::Auto:
            return "auto";
        case WindowRenderer::Gl:
            return "gl";
        case WindowRenderer::Surface:
            return "surface";
    }
    return "auto";
}

}  // namespace engine
