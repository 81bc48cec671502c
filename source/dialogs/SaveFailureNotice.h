#pragma once

#include "engine/framework/iTask.h"

#include <string>
#include <vector>

namespace Orv2 {
class Scene;
} // namespace Orv2

namespace Varnel5 {

/// Tells the player, in the game's own message box, of the folders where saving the players,
/// the best times or the settings began to fail (Orv2::SaveFailures tells which, once for
/// each stretch of failures): that the progress can't be saved there, and that the game goes
/// on and tries again at its next save. The box waits for a scene the player is in charge of,
/// so that no scene change takes it away unread and no running round's clock runs under it.
/// A task of the main loop; saves made at the end of the game are told only in the output.
class SaveFailureNotice : public Orv2::iTask {
    ORV_RTTI("SaveFailureNotice", &Orv2::iTask::rtti)
public:
    static constexpr char MESSAGE_BOX_TEMPLATE[] = "DIALOG_MEDIUM";
    static constexpr char TEXT_HEADER[] = "SAVE_FAILED_HEADER";
    static constexpr char TEXT_BODY[] = "SAVE_FAILED_BODY";
    static constexpr char TEXT_GOES_ON[] = "SAVE_FAILED_GOES_ON";

    /// Shows the box on the current main scene when a folder is to be told of and the scene
    /// can show it.
    void OnUpdate(int ms) override;

    /// Whether the box can show on the scene now: one of the game's scenes other than the
    /// loading screen, entered, taking input, with no scene change on the way, no round
    /// running on it and no such box open already.
    static bool CanTellOn(Orv2::Scene* scene);
    /// The box's message: what failed, each folder on a line of its own, and that the game
    /// goes on.
    static std::string Message(std::vector<std::string> const& folders);
};

} // namespace Varnel5
