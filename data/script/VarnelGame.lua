-- The game's scripts: the story round, the attic and the scrapbook.
--
-- The scenes call these functions by name and some of them then wait for the command a
-- function sends back: the round's clicks, hints and stars go on only once it arrives,
-- and the attic's tutorials, selection, console buttons and container opening are driven
-- by them. So every function that owes an answer sends it even when a node it would
-- animate is missing, and puts it in an animation, never in a callback: an animation that
-- is finished early still sends it, and a node that goes away while the animation runs
-- takes only its own steps with it. Where an answer waits for another node's flight it is
-- kept on a node that lives on (the attic, the scrapbook), so that fading or cancelling
-- the flying node never swallows it.
--
-- What the attic and the scrapbook may rely on. "->" is an answer: the command, the node
-- it goes to, the node that sends it and about when (ms after the call, give or take a
-- few frames; none is sent before the first frame). Functions without "->" answer nothing.
--
--   Attic (the scene SCENE_ATTIC; "attic" is the scene passed, or the current main scene
--   where no attic is passed):
--   delaySelectedKeepsake(attic)                    -> "DelaySelectedKeepsake" to attic from attic, 300
--   delayContainerOpening(attic)                    -> "Update z order" to attic from attic, first frame
--                                                   -> "Delay keepsakecontainer opening", 400
--                                                   -> "Update console titles", 1400 (the keepsakes
--                                                      popped out of the container have landed)
--                                                   -> "ShowTutorial_KeepakeButtonsInAttic", 1500
--   delayUpdateButton(playButton, attic)            -> "DelayUpdateButton" to attic from playButton
--                                                      (from attic without it), 1300
--   delayHowToPlayKeepsakeButtonsDialog(attic)      -> "DelayDialog_HowToPlayKeepsakeButtons" to attic
--                                                      from attic, 500
--   delayHowToPlayScrapbookDialog(attic)            -> "DelayDialog_HowToPlayScrapbook" to attic from
--                                                      attic, 1800 (after the keepsake's flight)
--   sendKeepsakeToScrapbook(keepsake, scrapbookButton, attic)
--                                                   -> "shakeScrapbook" to attic from keepsake (from
--                                                      attic without it), 1300, as it reaches the button;
--                                                      the keepsake is hidden then (the attic ignores
--                                                      Play while it is shown)
--   endOfContainerAnimSequence(keepsake, round, container, attic)
--                                                   -> "callBackHideFirstKeepsakeLocation",
--                                                      "...Second...", "...Third...",
--                                                      "callBackHideFourthKeepsakeLocation" to attic from
--                                                      attic, 1500, 1700, 1900, 2100
--                                                   -> "enablePlayBonusButton" to attic from attic, 2800
--   delayPlayBonusButtonUpdate(bonusButton, attic)  -> "DelayPlayBonusButtonUpdate" to attic from
--                                                      bonusButton (from attic without it), 2600
--   doBonusPlayButtonSparkle(bonusButton, attic)    shows the bonus button at once and pulses it
--                                                   -> "enablePlayBonusButton" to attic from bonusButton
--                                                      (from attic without it), 500
--   delayEnableScrapbookButton(scrapbookButton, attic)
--                                                   -> "DelayScrapbookButtonUpdate" to attic from
--                                                      scrapbookButton (from attic without it), 600
--   animateOpeningScrapbook(attic)                  -> "openScrapbook" to attic from attic, 150
--   animateClosingScrapbook(scrapbookButton, flag, attic)
--                                                   shows the scrapbook button again at once (fading
--                                                   in); with flag 1 (or true):
--                                                   -> "updateAtticConsoleButtons" to attic from
--                                                      scrapbookButton (from attic without it), 400
--   fadeConsoleTitle(titleLabel)                    fades the label out
--                                                   -> "Update console titles" to the current main
--                                                      scene (the attic, whose click asks for it) from
--                                                      titleLabel (from the scene without it), 300
--   fadeConsoleRound(label), fadeTitleSeparator(separator): fade out.
--   fadeInConsoleTitle(label), fadeInConsoleRound(label), fadeInTitleSeparator(separator):
--                                                   show at once and fade in from alpha 0.
--   sparkleWipeTitle(attic, x, y, direction)        a sparkle sweeps over the title at (x, y) of the
--                                                   attic: 1 to the right, 0 to the left, -1 twinkles.
--   sparkleContainer(sparkle, attic, delay, index)  shows the sparkle after the delay and twinkles
--                                                   until the attic is no longer the current scene
--                                                   (the attic takes the animations off to stop it).
--   sparkleContainerSound(sparkle, attic, delay)    plays "SFX_CONTAINER_SPARKLE" of "sceneattic" once
--                                                   after the delay (once for the pair of sparkles).
--   dustCloud(x, y, size)                           a cloud of "DUST_CLOUD" ("sceneattic") about size
--                                                   pixels wide at (x, y) of the current main scene;
--                                                   it billows and is gone within a second.
--   sendKeepsakeToButton(keepsake, container, x, y, index), sendStarToButton(star, x, y):
--                                                   fly from where they are to (x, y) of their parent,
--                                                   growing to their scale; slot index staggers them.
--   showCompletedKeepsakeStar(star)                 shows the star at once and pops it in at its scale.
--   scaleKeepsakeToFullSize(bigButton, keepsake, attic), scaleStarToNormalSize(star):
--                                                   the selected slot grows to scale 1 (the star once
--                                                   it has popped in).
--   fadeOutKeepsakeAndButton(button, item)          both fade out and are hidden (alpha back to 1).
--   fadeInKeepsakeButton(button, container)         fades the button in from alpha 0; its visibility
--                                                   is left alone.
--   shakeScrapbookButton(scrapbookButton)           wiggles the button about its middle.
--
--   Scrapbook (the dialog DIALOG_SCRAPBOOK; its page-turn picture is found as the node named
--   "PAGE_FLIP" under the current main scene):
--   delayUpdateScrapbookTitleAndIcon(dialog)        -> "DelayUpdateScrapbookTitleAndIcon" to dialog
--                                                      from dialog, 300
--   delayScrapbookPageTitle(title, dialog)          -> "DelayScrapbookPageTitle" to dialog from dialog,
--                                                      100; the title fades in then
--   delayScrapbookPageIcon(icon, dialog)            -> "DelayScrapbookPageIcon" to dialog from dialog,
--                                                      100; the icon fades in then
--   delayScrapbookCloseButtonEnabled(dialog)        -> "DelayScrapbookCloseButtonEnabled" to dialog
--                                                      from dialog, 800
--   fadeInOnScrapbook(object, delay)                at once alpha 0; after the delay shown and faded
--                                                   to the alpha it had (the alpha it is shown at
--                                                   when it had none or was midway through a fade).
--                                                   Either fade first stops every animation of the
--                                                   object: page objects carry no others.
--   fadeOutOnScrapbook(object, delay)               after the delay faded out and hidden, unless the
--                                                   object was faded in since, was hidden, or was
--                                                   shown or given another alpha by the code since.
--   flipRightPage(), flipLeftPage()                 play the page-turn picture forward or backward.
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

-- A wait in the node's animation; none at all for no delay, so that the next step is not
-- put off by a frame.
local function pause(node, delay)
    if delay > 0 then
        node:addSequentialAnimation(0, { delay = delay })
    end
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

-- The attic.

-- A command sent after the delay (at least one frame), with the node as sender.
local function answerAfter(node, delay, command, target)
    node:beginAnimation()
    pause(node, delay)
    node:addSequentialAnimation(0, { target = target or node, command = command })
end

-- The node that answers for a node that may be missing.
local function senderOr(node, fallback)
    if node ~= nil then
        return node
    end
    return fallback
end

-- When the answers after a flight come: the keepsakes popping out of a container land by
-- about 1100 ms, the keepsake flying to the scrapbook by about 1300 ms.
local ATTIC = {
    selectionDelay = 300,
    containerOpens = 400,
    keepsakesLanded = 1400,
    keepsakeTutorial = 1500,
    playButtonUpdate = 1300,
    tutorialDelay = 500,
    scrapbookTutorial = 1800,
    scrapbookPause = 400,
    scrapbookFlight = 900,
    slotFadesStart = 1500,
    slotFadesGap = 200,
    bonusButtonUpdate = 2600,
    bonusButtonEnabled = 2800,
    bonusPulse = 250,
    scrapbookButtonEnabled = 600,
    scrapbookOpens = 150,
    consoleButtonsUpdate = 400,
    titleFade = 200,
    titleUpdate = 300,
    titleFadeIn = 400,
    popStagger = 150,
    popFlight = 700,
}

local SLOT_FADE_COMMANDS = {
    "callBackHideFirstKeepsakeLocation",
    "callBackHideSecondKeepsakeLocation",
    "callBackHideThirdKeepsakeLocation",
    "callBackHideFourthKeepsakeLocation",
}

local function atticOr(attic)
    if attic ~= nil then
        return attic
    end
    return scene
end

-- The attic's answer after the delay, sent by the node where there is one and by the attic
-- otherwise; none without an attic.
local function atticAnswerAfter(attic, delay, command, sender)
    attic = atticOr(attic)
    if attic ~= nil then
        answerAfter(senderOr(sender, attic), delay, command, attic)
    end
end

function delaySelectedKeepsake(attic)
    atticAnswerAfter(attic, ATTIC.selectionDelay, "DelaySelectedKeepsake")
end

-- One opening, one call: the keepsake buttons fade in while the keepsakes fly to them,
-- the container shows its open picture behind the dust, and once the keepsakes have
-- landed the selection and titles come up and the first visit's tutorial follows.
function delayContainerOpening(attic)
    attic = atticOr(attic)
    if attic == nil then
        return
    end
    attic:beginAnimation()
    attic:addSequentialAnimation(0, { target = attic, command = "Update z order" })
    attic:addSequentialAnimation(0, { delay = ATTIC.containerOpens })
    attic:addSequentialAnimation(0, { target = attic, command = "Delay keepsakecontainer opening" })
    attic:addSequentialAnimation(0, { delay = ATTIC.keepsakesLanded - ATTIC.containerOpens })
    attic:addSequentialAnimation(0, { target = attic, command = "Update console titles" })
    attic:addSequentialAnimation(0, { delay = ATTIC.keepsakeTutorial - ATTIC.keepsakesLanded })
    attic:addSequentialAnimation(0, { target = attic, command = "ShowTutorial_KeepakeButtonsInAttic" })
end

function delayUpdateButton(playButton, attic)
    atticAnswerAfter(attic, ATTIC.playButtonUpdate, "DelayUpdateButton", playButton)
end

function delayHowToPlayKeepsakeButtonsDialog(attic)
    atticAnswerAfter(attic, ATTIC.tutorialDelay, "DelayDialog_HowToPlayKeepsakeButtons")
end

function delayHowToPlayScrapbookDialog(attic)
    atticAnswerAfter(attic, ATTIC.scrapbookTutorial, "DelayDialog_HowToPlayScrapbook")
end

-- A won keepsake rests a moment on its slot, flies shrinking to the scrapbook button, and
-- the button shakes as it takes it.
function sendKeepsakeToScrapbook(keepsake, scrapbookButton, attic)
    attic = atticOr(attic)
    if attic == nil then
        return
    end
    local arrival = ATTIC.scrapbookPause + ATTIC.scrapbookFlight
    if keepsake == nil then
        answerAfter(attic, arrival, "shakeScrapbook")
        return
    end
    keepsake:beginAnimation()
    keepsake:addSequentialAnimation(0, { delay = ATTIC.scrapbookPause })
    if scrapbookButton ~= nil then
        local toX, toY = middle(scrapbookButton)
        keepsake:addSequentialAnimation(0, {
            x = toX - keepsake:parentX(),
            y = toY - keepsake:parentY(),
            scale = keepsake:scale().x * 0.4,
            style = "easeInOut",
            duration = ATTIC.scrapbookFlight,
        })
    else
        keepsake:addSequentialAnimation(0, { delay = ATTIC.scrapbookFlight })
    end
    keepsake:addSequentialAnimation(0, { target = attic, command = "shakeScrapbook" })
    keepsake:addSequentialAnimation(0, { visible = false })
end

-- The finished container's slots fade away one after the other; then the bonus round is
-- open to the player.
function endOfContainerAnimSequence(keepsake, round, container, attic)
    attic = atticOr(attic)
    if attic == nil then
        return
    end
    attic:beginAnimation()
    attic:addSequentialAnimation(0, { delay = ATTIC.slotFadesStart })
    for slot, command in ipairs(SLOT_FADE_COMMANDS) do
        if slot > 1 then
            attic:addSequentialAnimation(0, { delay = ATTIC.slotFadesGap })
        end
        attic:addSequentialAnimation(0, { target = attic, command = command })
    end
    local lastFade = ATTIC.slotFadesStart + ATTIC.slotFadesGap * (#SLOT_FADE_COMMANDS - 1)
    attic:addSequentialAnimation(0, { delay = ATTIC.bonusButtonEnabled - lastFade })
    attic:addSequentialAnimation(0, { target = attic, command = "enablePlayBonusButton" })
end

function delayPlayBonusButtonUpdate(bonusButton, attic)
    atticAnswerAfter(attic, ATTIC.bonusButtonUpdate, "DelayPlayBonusButtonUpdate", bonusButton)
end

-- The console leaves the bonus button to this sparkle: it shows the button and, once it
-- has drawn the eye, lets it take clicks.
function doBonusPlayButtonSparkle(bonusButton, attic)
    attic = atticOr(attic)
    if bonusButton == nil then
        if attic ~= nil then
            answerAfter(attic, 2 * ATTIC.bonusPulse, "enablePlayBonusButton")
        end
        return
    end
    bonusButton:setVisible(true)
    bonusButton:relocatePivotPoint("center")
    bonusButton:beginAnimation()
    bonusButton:addSequentialAnimation(0, { scale = 1.15, style = "easeInOut", duration = ATTIC.bonusPulse })
    bonusButton:addSequentialAnimation(0, { scale = 1, style = "easeInOut", duration = ATTIC.bonusPulse })
    if attic ~= nil then
        bonusButton:addSequentialAnimation(0, { target = attic, command = "enablePlayBonusButton" })
    end
    bonusButton:addSequentialAnimation(0, { scale = 1.15, style = "easeInOut", duration = ATTIC.bonusPulse })
    bonusButton:addSequentialAnimation(0, { scale = 1, style = "easeInOut", duration = ATTIC.bonusPulse })
end

function delayEnableScrapbookButton(scrapbookButton, attic)
    atticAnswerAfter(attic, ATTIC.scrapbookButtonEnabled, "DelayScrapbookButtonUpdate", scrapbookButton)
end

function animateOpeningScrapbook(attic)
    atticAnswerAfter(attic, ATTIC.scrapbookOpens, "openScrapbook")
end

-- The attic tells the scrapbook is open by its hidden button, so the button comes back
-- here whatever the flag; with the flag the console's buttons follow once the book has
-- gone.
function animateClosingScrapbook(scrapbookButton, flag, attic)
    attic = atticOr(attic)
    local update = flag ~= nil and flag ~= false and flag ~= 0
    if scrapbookButton ~= nil then
        scrapbookButton:setAlpha(0)
        scrapbookButton:setVisible(true)
        scrapbookButton:beginAnimation()
        scrapbookButton:addSequentialAnimation(0, { alpha = 1, duration = ATTIC.consoleButtonsUpdate - 100 })
        if update and attic ~= nil then
            scrapbookButton:addSequentialAnimation(0, { delay = 100 })
            scrapbookButton:addSequentialAnimation(0, { target = attic, command = "updateAtticConsoleButtons" })
        end
    elseif update and attic ~= nil then
        answerAfter(attic, ATTIC.consoleButtonsUpdate, "updateAtticConsoleButtons")
    end
end

function shakeScrapbookButton(scrapbookButton)
    if scrapbookButton == nil then
        return
    end
    scrapbookButton:relocatePivotPoint("center")
    scrapbookButton:beginAnimation()
    for _, turn in ipairs({ 6, -12, 12, -12 }) do
        scrapbookButton:addSequentialAnimation(0, { drotation = turn, duration = 60 })
    end
    scrapbookButton:addSequentialAnimation(0, { rotation = 0, duration = 60 })
end

-- The console titles. A new selection fades them out; once they are gone the attic is
-- asked to write and bring in the new ones.
function fadeConsoleTitle(title)
    local attic = scene
    if title == nil then
        if attic ~= nil then
            answerAfter(attic, ATTIC.titleUpdate, "Update console titles")
        end
        return
    end
    title:beginAnimation()
    title:addSequentialAnimation(0, { alpha = 0, duration = ATTIC.titleFade })
    if attic ~= nil then
        title:addSequentialAnimation(0, { delay = ATTIC.titleUpdate - ATTIC.titleFade })
        title:addSequentialAnimation(0, { target = attic, command = "Update console titles" })
    end
end

local function fadeOutNow(node)
    if node ~= nil then
        node:beginAnimation()
        node:addSequentialAnimation(0, { alpha = 0, duration = ATTIC.titleFade })
    end
end

function fadeConsoleRound(title)
    fadeOutNow(title)
end

function fadeTitleSeparator(separator)
    fadeOutNow(separator)
end

local function fadeInNow(node, delay)
    if node == nil then
        return
    end
    node:setAlpha(0)
    node:setVisible(true)
    node:beginAnimation()
    pause(node, delay)
    node:addSequentialAnimation(0, { alpha = 1, style = "easeInOut", duration = ATTIC.titleFadeIn })
end

function fadeInConsoleTitle(title)
    fadeInNow(title, 0)
end

function fadeInTitleSeparator(separator)
    fadeInNow(separator, 0)
end

function fadeInConsoleRound(title)
    fadeInNow(title, 150)
end

-- A sparkle of the container's sort sweeps along the title separator.
function sparkleWipeTitle(attic, x, y, direction)
    attic = atticOr(attic)
    if attic == nil or type(x) ~= "number" or type(y) ~= "number" then
        return
    end
    local sweep = 0
    if direction == 1 then
        sweep = 120
    elseif direction == 0 then
        sweep = -120
    end
    local sparkle = attic:newChildSprite({
        name = "TITLE_SPARKLE",
        image = "CONTAINER_SPARKLE",
        section = "sceneattic",
        anchorpoint = "center",
        x = x - sweep,
        y = y,
        alpha = 0,
    })
    sparkle:setScale(0.5)
    sparkle:beginAnimation()
    sparkle:addSequentialAnimation(0, { alpha = 1, scale = 0.8, duration = 150 })
    sparkle:addSequentialAnimation(0, { dx = 2 * sweep, drotation = 180, style = "easeInOut", duration = 500 })
    sparkle:addSequentialAnimation(0, { alpha = 0, scale = 0.3, duration = 200 })
    sparkle:addSequentialAnimation(0, { call = removeSprite })
end

-- Sparkles twinkle over the lock of the container that waits for the key, again and again
-- for as long as the attic is shown; the attic takes their animations off to stop them.
local function twinkle(sparkle, attic, delay, index)
    sparkle:beginAnimation()
    sparkle:addSequentialAnimation(0, { delay = delay })
    sparkle:addSequentialAnimation(0, { visible = true, alpha = 0, scale = 0.4 })
    sparkle:addSequentialAnimation(0, { alpha = 1, drotation = 90, scale = 1.1, style = "easeInOut", duration = 400 })
    sparkle:addSequentialAnimation(0, { alpha = 0, drotation = 90, scale = 0.4, style = "easeInOut", duration = 400 })
    sparkle:addSequentialAnimation(0, {
        call = function()
            if scene == attic then
                twinkle(sparkle, attic, 700 + 300 * index, index)
            end
        end,
    })
end

function sparkleContainer(sparkle, attic, delay, index)
    attic = atticOr(attic)
    if sparkle == nil or attic == nil then
        return
    end
    if type(index) ~= "number" then
        index = 0
    end
    twinkle(sparkle, attic, math.max(tonumber(delay) or 0, 0) + 200 * index, index)
end

-- The attic asks for the sound once for each of the two sparkles; the first one plays it.
local sparkleSoundOwner = setmetatable({}, { __mode = "k" })

function sparkleContainerSound(sparkle, attic, delay)
    attic = atticOr(attic)
    if sparkle == nil or attic == nil then
        return
    end
    local owner = sparkleSoundOwner[attic]
    if owner == nil then
        sparkleSoundOwner[attic] = sparkle
    elseif owner ~= sparkle then
        return
    end
    sparkle:beginAnimation()
    sparkle:addSequentialAnimation(0, { delay = math.max(tonumber(delay) or 0, 0) })
    sparkle:addSequentialAnimation(0, { sound = "SFX_CONTAINER_SPARKLE:sceneattic" })
end

function dustCloud(x, y, size)
    local attic = scene
    if attic == nil or type(x) ~= "number" or type(y) ~= "number" then
        return
    end
    local cloud = attic:newChildSprite({
        name = "DUST_CLOUD",
        image = "DUST_CLOUD",
        section = "sceneattic",
        anchorpoint = "center",
        x = x,
        y = y,
        alpha = 0.9,
    })
    local scale = 1
    if type(size) == "number" and cloud:width() > 0 then
        scale = size / cloud:width()
    end
    cloud:setScale(scale * 0.6)
    cloud:beginAnimation()
    cloud:addSequentialAnimation(0, { scale = scale * 1.5, dy = -20, alpha = 0, style = "easeInOut", duration = 900 })
    cloud:addSequentialAnimation(0, { call = removeSprite })
end

-- The keepsakes of a new container pop out of it one after the other and fly to their
-- slots, growing to the scale the attic gave them.
local function popTo(item, x, y, wait)
    if item == nil or type(x) ~= "number" or type(y) ~= "number" then
        return
    end
    local scale = item:scale().x
    item:setScale(scale * 0.3)
    item:beginAnimation()
    pause(item, wait)
    item:addSequentialAnimation(0, { x = x, y = y, scale = scale, style = "easeInOut", duration = ATTIC.popFlight })
end

function sendKeepsakeToButton(keepsake, container, x, y, index)
    local wait = 0
    if type(index) == "number" and index > 0 then
        wait = ATTIC.popStagger * index
    end
    popTo(keepsake, x, y, wait)
end

function sendStarToButton(star, x, y)
    popTo(star, x, y, 0)
end

local STAR_POP = 300

function showCompletedKeepsakeStar(star)
    if star == nil then
        return
    end
    local scale = star:scale().x
    star:setAlpha(0)
    star:setScale(scale * 0.3)
    star:setVisible(true)
    star:beginAnimation()
    star:addSequentialAnimation(0, { alpha = 1, scale = scale, style = "easeInOut", duration = STAR_POP })
end

function scaleKeepsakeToFullSize(bigButton, keepsake, attic)
    if bigButton ~= nil then
        bigButton:setScale(0.8)
        bigButton:beginAnimation()
        bigButton:addSequentialAnimation(0, { scale = 1, style = "easeInOut", duration = 250 })
    end
    if keepsake ~= nil then
        keepsake:beginAnimation()
        keepsake:addSequentialAnimation(0, { scale = 1, style = "easeInOut", duration = 250 })
    end
end

-- The star of the selected slot is often still popping in (showCompletedKeepsakeStar comes
-- just before): it grows once that is done.
function scaleStarToNormalSize(star)
    if star ~= nil then
        star:beginAnimation()
        star:addSequentialAnimation(0, { delay = STAR_POP })
        star:addSequentialAnimation(0, { scale = 1, style = "easeInOut", duration = 250 })
    end
end

-- Hidden at the end with their alpha back, so that showing them again shows them.
function fadeOutKeepsakeAndButton(button, item)
    for _, node in pairs({ button, item }) do
        node:beginAnimation()
        node:addSequentialAnimation(0, { alpha = 0, duration = 400 })
        node:addSequentialAnimation(0, { visible = false })
        node:addSequentialAnimation(0, { alpha = 1 })
    end
end

function fadeInKeepsakeButton(button, container)
    if button == nil then
        return
    end
    button:setAlpha(0)
    button:beginAnimation()
    button:addSequentialAnimation(0, { alpha = 1, style = "easeInOut", duration = 500 })
end

-- The scrapbook.
--
-- A page refresh first fades out everything a page can show and then fades in what the
-- new page shows, often the same objects with new pictures and texts, and sometimes shows
-- one at once that it has just asked to fade out. So a new fade stops the object's
-- earlier one (page objects carry no other animations and no answers), every fade is
-- numbered per object and takes its effect only while it is the object's latest, and a
-- fade-out yields to the code showing the object or giving it an alpha in the meantime.

local SCRAPBOOK = {
    fade = 250,
    titleAndIcon = 300,
    titleOrIcon = 100,
    closeButton = 800,
    flip = 350,
}

-- Per object: the number of its latest fade, the alpha it is shown at, and whether one of
-- its fades is under way ("in" or "out").
local fades = setmetatable({}, { __mode = "k" })

local function fadeOf(object)
    local state = fades[object]
    if state == nil then
        state = { latest = 0 }
        fades[object] = state
    end
    return state
end

local function whenLatest(state, number, action)
    return function()
        if state.latest == number then
            action()
        end
    end
end

local function runFade(object, state, number, target, finish)
    object:beginAnimation()
    object:addSequentialAnimation(0, { alpha = target, style = "easeInOut", duration = SCRAPBOOK.fade })
    object:addSequentialAnimation(0, {
        call = whenLatest(state, number, function()
            state.running = nil
            if finish then
                finish()
            end
        end),
    })
end

local function waitThen(object, delay, action)
    object:beginAnimation()
    pause(object, tonumber(delay) or 0)
    object:addSequentialAnimation(0, { call = action })
end

function fadeInOnScrapbook(object, delay)
    if object == nil then
        return
    end
    local state = fadeOf(object)
    state.latest = state.latest + 1
    local number = state.latest
    object:cancelAnimations()
    local target = object:alpha()
    -- Midway through one of its fades the alpha says nothing of the alpha it is shown at.
    if state.running ~= nil or target < 0.01 then
        target = state.shown or 1
    end
    state.shown = target
    state.running = nil
    object:setAlpha(0)
    waitThen(object, delay, whenLatest(state, number, function()
        state.running = "in"
        object:setVisible(true)
        runFade(object, state, number, target)
    end))
end

function fadeOutOnScrapbook(object, delay)
    if object == nil then
        return
    end
    local state = fadeOf(object)
    state.latest = state.latest + 1
    local number = state.latest
    object:cancelAnimations()
    local shownAtCall = object:isVisible()
    local alphaAtCall = object:alpha()
    local ownFadeAtCall = state.running == "in"
    waitThen(object, delay, whenLatest(state, number, function()
        if not shownAtCall or not object:isVisible() then
            return
        end
        local ownFade = ownFadeAtCall or state.running == "in"
        if not ownFade and math.abs(object:alpha() - alphaAtCall) > 0.001 then
            return
        end
        if not ownFade and object:alpha() >= 0.01 then
            state.shown = object:alpha()
        end
        state.running = "out"
        runFade(object, state, number, 0, function()
            object:setVisible(false)
        end)
    end))
end

-- The page-turn picture plays its frames once, forward for a turn to a higher page and
-- backward for a lower one. Without the dialog's own picture a passing one stands in.
local function flipPage(direction)
    if scene == nil then
        return
    end
    local flip = scene:child("PAGE_FLIP")
    local passing = false
    if flip == nil then
        local dialog = scene:child("DIALOG_SCRAPBOOK")
        if dialog == nil then
            return
        end
        flip = dialog:newChildSprite({
            name = "PAGE_FLIP",
            image = "PAGE_FLIP",
            section = "dialogscrapbook",
            x = -40,
            y = 0,
        })
        passing = true
    end
    local frames = math.max(flip:frameCount(), 1)
    flip:setAlpha(1)
    flip:beginAnimation()
    flip:addSequentialAnimation(0, { visible = true })
    flip:addSequentialAnimation(0, {
        startframe = 0,
        endframe = frames - 1,
        frametime = math.max(math.floor(SCRAPBOOK.flip / frames), 1),
        direction = direction,
    })
    flip:addSequentialAnimation(0, { visible = false })
    if passing then
        flip:addSequentialAnimation(0, { call = removeSprite })
    end
end

function flipRightPage()
    flipPage("forward")
end

function flipLeftPage()
    flipPage("backward")
end

function delayUpdateScrapbookTitleAndIcon(dialog)
    if dialog ~= nil then
        answerAfter(dialog, SCRAPBOOK.titleAndIcon, "DelayUpdateScrapbookTitleAndIcon")
    end
end

-- The dialog shows the title or icon on the command; they fade in with it.
local function delayPageHeading(object, dialog, command)
    if dialog == nil then
        return
    end
    fadeInOnScrapbook(object, SCRAPBOOK.titleOrIcon)
    answerAfter(dialog, SCRAPBOOK.titleOrIcon, command)
end

function delayScrapbookPageTitle(title, dialog)
    delayPageHeading(title, dialog, "DelayScrapbookPageTitle")
end

function delayScrapbookPageIcon(icon, dialog)
    delayPageHeading(icon, dialog, "DelayScrapbookPageIcon")
end

function delayScrapbookCloseButtonEnabled(dialog)
    if dialog ~= nil then
        answerAfter(dialog, SCRAPBOOK.closeButton, "DelayScrapbookCloseButtonEnabled")
    end
end
