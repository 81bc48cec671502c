-- The story round's scripts.
--
-- The round calls these functions by name when something is found and then waits for
-- the command the function sends back (the round's clicks, hints and stars go on only
-- once it arrives). So every function that owes an answer sends it even when a node it
-- would animate is missing, and puts it in the animation itself, never in a callback: an
-- animation that is finished early still sends it, and a node that goes away while the
-- animation runs takes only its own steps with it.
--
-- Positions: a node's screen point is its parent's screen point plus its own position;
-- the rounds neither rotate nor scale their layers, so that sum is exact for them.

-- The middle of the play area, between the bar at the top and the customers at the
-- bottom of the 800 x 600 screen: where a found photo is held up.
local PHOTO_SPOT = { x = 400, y = 280 }

-- The frames of the bar's star picture that the bar's markers show for a served request
-- (bronze from the 10th, silver from the 13th, gold for the 15th).
local function starFrame(served)
    if served >= 15 then
        return 5
    elseif served >= 13 then
        return 4
    elseif served >= 10 then
        return 3
    end
    return 2
end

local function screenX(node)
    return node:parentX() + node:x()
end

local function screenY(node)
    return node:parentY() + node:y()
end

-- The middle of a sprite's picture on screen. For a sprite that turns or scales this
-- holds only once its pivot is its middle (see bringInFrontOf).
local function middle(sprite)
    local x = sprite:parentX() + sprite:left() + sprite:width() / 2
    local y = sprite:parentY() + sprite:top() + sprite:height() / 2
    return x, y
end

-- The scale at which a sprite fits into the box (a margin of 10 on every side), never
-- larger than the scale it has.
local function fitScale(sprite, box)
    local width, height = sprite:width(), sprite:height()
    local fit = sprite:scale().x
    if width > 0 then
        fit = math.min(fit, (box:width() - 20) / width)
    end
    if height > 0 then
        fit = math.min(fit, (box:height() - 20) / height)
    end
    return math.max(fit, 0.01)
end

-- The answer that has nothing to wait for: sent at the next tick, the node itself as
-- sender.
local function answerAtOnce(node, command)
    node:beginAnimation()
    node:addSequentialAnimation(0, { target = node, command = command })
end

local function removeSprite(sprite)
    sprite:setObsolete()
end

-- Takes the sprite out of wherever it lies in the room and puts it in front of the
-- destination, so that nothing of the room or the bar hides its flight, and makes its
-- middle the point it turns and scales about; answers where its middle is on screen.
-- Comes first in the sprite's animation: the step that keeps the sprite where it was on
-- screen runs at the first tick, before the frame is drawn.
local function bringInFrontOf(sprite, destination)
    sprite:relocatePivotPoint("center")
    local x, y = middle(sprite)
    local oldParentX, oldParentY = sprite:parentX(), sprite:parentY()
    sprite:moveInFrontOf(destination)
    local shiftX, shiftY = oldParentX - sprite:parentX(), oldParentY - sprite:parentY()
    if shiftX ~= 0 or shiftY ~= 0 then
        sprite:addSequentialAnimation(0, { dx = shiftX, dy = shiftY })
    end
    return x, y
end

-- A flight from the screen point (x, y) that ends with the sprite's middle on the
-- destination's middle, upright, at the given scale.
local function flyTo(sprite, x, y, destination, scale, duration)
    local toX, toY = middle(destination)
    sprite:addSequentialAnimation(0, {
        dx = toX - x,
        dy = toY - y,
        rotation = 0,
        scale = scale,
        style = "easeInOut",
        duration = duration,
    })
end

-- A found item pops up where it lay and flies into the bubble of its customer; the round
-- takes it over there ("animateFoundItemDone", sent by the item) and fades it out. A
-- blitz round keeps its tempo.
function animateFoundItem(item, bubble, blitz)
    if item == nil or scene == nil then
        return
    end
    local round = scene
    local pop, flight = 150, 550
    if blitz then
        pop, flight = 100, 350
    end
    local scale = item:scale().x
    item:beginAnimation()
    if bubble == nil then
        item:relocatePivotPoint("center")
        item:addSequentialAnimation(0, { scale = scale * 1.2, style = "easeInOut", duration = pop })
    else
        local x, y = bringInFrontOf(item, bubble)
        item:addSequentialAnimation(0, { scale = scale * 1.2, style = "easeInOut", duration = pop })
        flyTo(item, x, y, bubble, fitScale(item, bubble), flight)
    end
    item:addSequentialAnimation(0, { target = round, command = "animateFoundItemDone" })
end

-- A found hint item jumps up and flies into the hint button, where it vanishes; the round
-- counts one more hint once it is there.
function animateFoundHint(hint)
    if scene == nil then
        return
    end
    local round = scene
    if hint == nil then
        answerAtOnce(round, "animateFoundHintDone")
        return
    end
    local scale = hint:scale().x
    local button = round:child("BUTTON_HINT")
    hint:beginAnimation()
    if button == nil then
        hint:relocatePivotPoint("center")
        hint:addSequentialAnimation(0, { scale = scale * 1.4, style = "easeInOut", duration = 200 })
        hint:addSequentialAnimation(0, { alpha = 0, duration = 300 })
    else
        local x, y = bringInFrontOf(hint, button)
        hint:addSequentialAnimation(0, { scale = scale * 1.4, style = "easeInOut", duration = 200 })
        flyTo(hint, x, y, button, scale * 0.5, 600)
    end
    -- Hidden for good: the round's sparkle looks for hint items that are still shown.
    hint:addSequentialAnimation(0, { visible = false, target = round, command = "animateFoundHintDone" })
end

-- One copy of a found thermometer flies to each customer; its bubble starts showing how
-- warm the pointer is once the copy has reached it, and the copy melts away.
function animateThermToBubble(copy, bubble)
    if copy == nil then
        if bubble ~= nil then
            answerAtOnce(bubble, "setThermModeTrue")
        end
        return
    end
    copy:beginAnimation()
    if bubble ~= nil then
        local x, y = bringInFrontOf(copy, bubble)
        flyTo(copy, x, y, bubble, copy:scale().x * 0.6, 600)
        copy:addSequentialAnimation(0, { target = bubble, command = "setThermModeTrue" })
    end
    copy:addSequentialAnimation(0, { alpha = 0, duration = 200 })
    copy:addSequentialAnimation(0, { call = removeSprite })
end

-- An exploding can shivers, bursts open and is gone. The round waits for nothing.
function animateCanOSnakes(can)
    if can == nil then
        return
    end
    local scale = can:scale().x
    can:relocatePivotPoint("bottom")
    can:beginAnimation()
    for _, turn in ipairs({ 10, -20, 20, -20, 10 }) do
        can:addSequentialAnimation(0, { drotation = turn, duration = 60 })
    end
    can:addSequentialAnimation(0, { scale = scale * 1.6, dy = -30, style = "easeInOut", duration = 250 })
    can:addSequentialAnimation(0, { alpha = 0, duration = 200 })
    can:addSequentialAnimation(0, { visible = false })
end

-- A found instant photo is held up in the middle of the room and develops: its black card
-- fades and the picture appears. Then it is put away, and the round takes clicks again
-- ("animatePictureFrameDone").
function animatePictureFrame(photo, card)
    if scene == nil then
        return
    end
    local round = scene
    if photo == nil then
        answerAtOnce(round, "animatePictureFrameDone")
        return
    end
    photo:setScale(0.25)
    photo:beginAnimation()
    photo:addSequentialAnimation(0, {
        x = PHOTO_SPOT.x - photo:parentX(),
        y = PHOTO_SPOT.y - photo:parentY(),
        scale = 1,
        style = "easeInOut",
        duration = 600,
    })
    if card ~= nil then
        photo:addSequentialAnimation(0, { sprite = card, alpha = 0, duration = 1800 })
    end
    photo:addSequentialAnimation(0, { delay = 1200 })
    photo:addSequentialAnimation(0, { scale = 0.2, alpha = 0, dy = -120, style = "easeInOut", duration = 400 })
    photo:addSequentialAnimation(0, { target = round, command = "animatePictureFrameDone" })
    photo:addSequentialAnimation(0, { call = removeSprite })
end

-- A served request from the 10th on sends a star from its bubble to its marker on the
-- bar; the bar shows the star once it is there ("animateStarDone_" and the number, sent
-- by the flying star).
function animateStar(bubble, served)
    if scene == nil or type(served) ~= "number" then
        return
    end
    local round = scene
    local command = string.format("animateStarDone_%d", served)
    local marker = round:child("UIBAR_Star_" .. string.format("%d", served))
    local fromX, fromY
    if bubble ~= nil then
        fromX, fromY = middle(bubble)
    elseif marker ~= nil then
        fromX, fromY = middle(marker)
    else
        answerAtOnce(round, command)
        return
    end
    local star = round:newChildSprite({
        name = "FLYING_STAR",
        image = "UIBAR_Stars",
        section = "scenegame",
        anchorpoint = "center",
        x = fromX - screenX(round),
        y = fromY - screenY(round),
    })
    star:setFrame(starFrame(served))
    star:beginAnimation()
    star:addSequentialAnimation(0, { scale = 2.5, style = "easeInOut", duration = 250 })
    if marker ~= nil then
        local toX, toY = middle(marker)
        star:addSequentialAnimation(0, {
            dx = toX - fromX,
            dy = toY - fromY,
            scale = 1,
            style = "easeInOut",
            duration = 650,
        })
    end
    star:addSequentialAnimation(0, { target = round, command = command })
    star:addSequentialAnimation(0, { call = removeSprite })
end
