#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Version.h"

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
    if (parsed.options.version) {
        std::printf("%s %s\n", app::kGameName, app::kGameVersion);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // The page's frame loop runs the game after main returns, so the game lives as long as the page.
    auto* game = new app::App(parsed.options);
    return game->RunInBrowser();
#else
    app::App game(parsed.options);
    return game.Run();
#endif
}
