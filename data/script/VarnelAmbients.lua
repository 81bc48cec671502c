-- The rooms' ambient animations: lamps that flicker, window light that breathes, signs
-- that sway, steam that drifts, fans that turn.
--
-- A room takes part by naming the pieces that move after what they do: "AMBIENT_" and a
-- kind below, alone or followed by "_1" to "_9" ("AMBIENT_FLICKER", "AMBIENT_SWAY_2"),
-- anywhere in the round's scene. A room without such pieces stays still. The round waits
-- for no answer from this file.

local MAX_PIECES_OF_A_KIND = 9

-- Runs the steps on the sprite, then again for as long as the round is shown: a round
-- that was left is hidden, and its loops end with it.
local function repeatWhileShown(round, sprite, steps)
    sprite:beginAnimation()
    for _, step in ipairs(steps) do
        sprite:addSequentialAnimation(0, step)
    end
    sprite:addSequentialAnimation(0, {
        call = function()
            if round:isVisible() then
                repeatWhileShown(round, sprite, steps)
            end
        end,
    })
end

local KINDS = {
    -- A bulb or a candle: mostly steady, now and then a stutter.
    FLICKER = function(round, piece)
        repeatWhileShown(round, piece, {
            { delay = 2300 },
            { alpha = 0.55, duration = 40 },
            { alpha = 0.95, duration = 60 },
            { alpha = 0.7, duration = 30 },
            { alpha = 1, duration = 90 },
        })
    end,
    -- Light through a window or from a shade: a slow breath.
    GLOW = function(round, piece)
        repeatWhileShown(round, piece, {
            { alpha = 0.65, style = "easeInOut", duration = 2400 },
            { alpha = 1, style = "easeInOut", duration = 2600 },
        })
    end,
    -- Something that hangs: it rocks about its top.
    SWAY = function(round, piece)
        piece:relocatePivotPoint("top")
        repeatWhileShown(round, piece, {
            { drotation = 3, style = "easeInOut", duration = 1400 },
            { drotation = -6, style = "easeInOut", duration = 2800 },
            { drotation = 3, style = "easeInOut", duration = 1400 },
        })
    end,
    -- Steam, smoke or dust: rises, thins out, and comes again from where it started.
    DRIFT = function(round, piece)
        repeatWhileShown(round, piece, {
            { dy = -24, alpha = 0, duration = 3000 },
            { dy = 24, duration = 0 },
            { alpha = 1, duration = 600 },
        })
    end,
    -- A fan, a wheel or a record: turns for as long as the round lasts.
    SPIN = function(round, piece)
        piece:relocatePivotPoint("center")
        piece:beginAnimation()
        piece:addSequentialAnimation(0, { rotation = "cw", duration = 1500 })
    end,
}

-- Starts the ambient pieces of the round's room. The round sets the global scene to
-- itself before it calls. The location's identifier goes unused: the pieces' names say
-- what moves.
function animateAmbient(_)
    if scene == nil then
        return
    end
    local round = scene
    for kind, start in pairs(KINDS) do
        local name = "AMBIENT_" .. kind
        local piece = round:child(name)
        if piece ~= nil then
            start(round, piece)
        end
        for n = 1, MAX_PIECES_OF_A_KIND do
            piece = round:child(name .. "_" .. n)
            if piece ~= nil then
                start(round, piece)
            end
        end
    end
end
