#pragma once

namespace app {

// A small scene that shows what the engine draws: pictures, text, a button and a tween. The game
// opens it only when it has no scenes of its own to show.
void BuildDemoScene();

}  // namespace app
