#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "stockroom: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    const app::Options& options = parsed.options;
    engine::World world;
    engine::GameObject::Create("Demo");
    int frames = options.frames.value_or(60);
    for (int i = 0; i < frames; ++i) {
        world.Step(options.dt);
    }
    std::fprintf(stderr, "stockroom: ran %d frames\n", frames);
    return 0;
}
