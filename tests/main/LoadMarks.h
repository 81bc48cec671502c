#pragma once
// What tells a driven frame that spent itself on loading or changing scenes from one a player
// plays: marks taken before the frame, compared after it.

#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/SceneTransition.h"
#include "engine/io/ResourceManager.h"

#include <cstddef>

namespace GameTest {

/// What tells, after a frame, that it built or entered a scene, began or completed a scene
/// change, let a transition's destination show (the transition, no longer held by loading,
/// activates it and its pictures are drawn for the first time), or loaded resources on the
/// frame's own thread: work a loading frame does, whatever scene it happens in.
struct LoadMarks {
    Orv2::Scene const* main = nullptr;
    Orv2::Scene const* transition = nullptr;
    Orv2::Scene const* lastMade = nullptr;
    std::size_t scenes = 0;
    unsigned int loads = 0;
    bool destinationShown = false;

    static LoadMarks Now()
    {
        LoadMarks marks;
        Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
        if (!manager)
            return marks;
        marks.main = manager->GetCurrentMainScene();
        Orv2::SceneTransition const* const transition = manager->GetTransition();
        marks.transition = transition;
        Orv2::Scene const* const destination = transition ? transition->GetDestinationScene() : nullptr;
        marks.destinationShown = destination && destination->IsVisible();
        marks.scenes = static_cast<std::size_t>(manager->GetScenes().size());
        marks.lastMade = marks.scenes ? manager->GetScenes()[marks.scenes - 1].Get() : nullptr;
        if (Orv2::ResourceManager const* const resources = Orv2::ResourceManager::g_Instance)
            marks.loads = resources->GetLoadsOnAskingThreads();
        return marks;
    }
    bool LoadedSince() const
    {
        LoadMarks const now = Now();
        return now.main != main || now.transition != transition || now.lastMade != lastMade ||
               now.scenes > scenes || now.loads != loads || now.destinationShown != destinationShown;
    }
};

} // namespace GameTest
