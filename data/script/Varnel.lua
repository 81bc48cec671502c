-- The game's menu scripts.
--
-- The main menu is a small cinema: while it is shown the projector's reels turn, the
-- picture on the screen flickers, the beam of light breathes and the start button
-- throbs. The menu waits for no answer from these functions.

-- Runs the steps on the sprite, then again for as long as the scene is shown: a menu that
-- was left is hidden, and its loops end with it.
local function repeatWhileShown(scene, sprite, steps)
    sprite:beginAnimation()
    for _, step in ipairs(steps) do
        sprite:addSequentialAnimation(0, step)
    end
    sprite:addSequentialAnimation(0, {
        call = function()
            if scene:isVisible() then
                repeatWhileShown(scene, sprite, steps)
            end
        end,
    })
end

-- The reels turn at the speed of the film: the take-up reel a little faster than the feed.
local REELS = {
    { name = "REEL_BACK", turn = 2600 },
    { name = "REEL_FRONT", turn = 2200 },
}

function throbStartButton(button, scene)
    if button == nil or scene == nil then
        return
    end
    repeatWhileShown(scene, button, {
        { scale = 1.06, style = "easeInOut", duration = 450 },
        { scale = 1.0, style = "easeInOut", duration = 450 },
        { delay = 1600 },
    })
end

function moveReels(scene)
    if scene == nil then
        return
    end
    for _, reel in ipairs(REELS) do
        local sprite = scene:child(reel.name)
        if sprite ~= nil then
            sprite:beginAnimation()
            sprite:addSequentialAnimation(0, { rotation = "cw", duration = reel.turn })
        end
    end
end

function animateProjectorScreen(scene)
    if scene == nil then
        return
    end
    local screen = scene:child("PROJECTOR_SCREEN")
    if screen == nil then
        return
    end
    screen:beginAnimation()
    screen:addSequentialAnimation(0, { startframe = 0, frametime = 70, loops = "forever", type = "pingpong" })
end

function animateProjectionLight(scene)
    if scene == nil then
        return
    end
    local light = scene:child("PROJECTION_LIGHT")
    if light == nil then
        return
    end
    light:setAlpha(0.75)
    repeatWhileShown(scene, light, {
        { alpha = 0.9, style = "easeInOut", duration = 1700 },
        { alpha = 0.7, style = "easeInOut", duration = 1900 },
    })
end

-- The story's pages: a new page fades in over the one before it, and its continue button
-- follows once the page can be read. The scene has set both invisible and waits for nothing.
function fadeInVignette(page, button)
    if page ~= nil then
        page:beginAnimation()
        page:addSequentialAnimation(0, { alpha = 1.0, style = "easeInOut", duration = 1200 })
    end
    if button ~= nil then
        button:beginAnimation()
        button:addSequentialAnimation(0, { delay = 900 })
        button:addSequentialAnimation(0, { alpha = 1.0, duration = 400 })
    end
end
