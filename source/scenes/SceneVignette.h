#pragma once

namespace Varnel5 {

/// The story's pages. For now only the memory of which page is due, which the rounds read
/// when they leave for the attic; the scene that shows the pages comes with the story.
class SceneVignette {
public:
    /// 0 no page, 1 to 3 the opening pages, 4 to 7 the closing pages, 9 the game is finished.
    static int g_EndGameType;
    static constexpr int END_GAME_FINISHED = 9;
};

} // namespace Varnel5
