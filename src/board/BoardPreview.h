#pragma once

namespace stockroom {

// Builds, in the current world, a phone-shaped game screen that lays out the board of `level`
// on its first frame: background, board frame, rows of shelves from the board's templates, the
// slot bar and the props. The board reads its level from the player's data, so the preview
// swaps in a store of its own that lives only in memory: the player's saved data is never read
// or changed.
void BuildBoardPreviewScene(int level);

}  // namespace stockroom
