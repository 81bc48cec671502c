/*
 * Plays a range of frames by moving the client's current frame on as time adds up. The play
 * position is kept in the client, not here: Tick reads it, takes the steps that are due and writes
 * only the resulting frame back. Passes are counted down in m_Loops, and EndModifier settles on
 * the last frame. Settings can also come from a property node through OnData and SetProperties.
 */
#include "engine/modifier/ModifierFrame.h"

#include "engine/core/Utils.h"
#include "engine/framework/GameNode.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace Orv2 {

char const* const g_FrameDirKeywords[2] = {PROP_VAL_FORWARD, PROP_VAL_BACKWARD};

namespace {

ObjectInitializer const g_ObjectInitializer("ModifierFrame", &ModifierFrame::OnData);

} // namespace

// Frame time 0 makes the first Tick end the modifier. First and last are the same, so the frame
// that EndModifier shows is this one too.
ModifierFrame::ModifierFrame(int frame)
    : ModifierFrame(0, frame, frame, 1, FRAME_FORWARD, ANIMATION_LOOP)
{
}

ModifierFrame::ModifierFrame(int frameTime, int loops, eFrameDirection direction, eAnimationType type)
    : ModifierFrame(frameTime, -1, -1, loops, direction, type)
{
}

ModifierFrame::ModifierFrame(int frameTime, int firstFrame, int lastFrame, int loops, eFrameDirection direction,
                             eAnimationType type)
    : m_Loops(loops),
      m_FrameTime(frameTime),
      m_FirstFrame(firstFrame),
      m_LastFrame(lastFrame),
      m_Direction(direction),
      m_AnimationType(type)
{
}

ModifierFrame::ModifierFrame(AbstractProperty* data)
    : ModifierFrame(100, -1, -1, -1, FRAME_FORWARD, ANIMATION_LOOP)
{
    if (data)
        SetProperties(data->ToNode());
}

BaseObject* ModifierFrame::OnData(AbstractProperty* data)
{
    return new ModifierFrame(data);
}

void ModifierFrame::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_LOOP_COUNT))
        m_Loops = node->GetValue(PROP_LOOP_COUNT)->ToInt();
    if (node->HasProperty(PROP_FRAME_TIME))
        m_FrameTime = node->GetValue(PROP_FRAME_TIME)->ToInt();
    if (node->HasProperty(PROP_FRAMEDIRECTION))
        m_Direction = static_cast<eFrameDirection>(
            PropertyStore::ParameterToInt(node, PROP_FRAMEDIRECTION, g_FrameDirKeywords, 2, m_Direction));
}

int ModifierFrame::ImageLast() const
{
    // The result is never below 0, even for a client that reports no frames, which gives
    // std::clamp in ClampFrame a valid range.
    GameNode const* const client = GetClient();
    return client ? std::max(client->GetFrameCount(), 1) - 1 : 0;
}

int ModifierFrame::ClampFrame(int frame) const
{
    return std::clamp(frame, 0, ImageLast());
}

void ModifierFrame::ShowFrame(int frame)
{
    if (GameNode* const client = GetClient())
        client->SetCurrentFrame(frame);
}

int ModifierFrame::Step(int current, eFrameDirection direction, int forwardWrap, int imageLast) const
{
    // With frames 0 to 7, backward from 0 gives 7 and forward from 7 gives forwardWrap.
    if (direction == FRAME_BACKWARD)
        return current <= 0 ? imageLast : current - 1;
    return current >= imageLast ? forwardWrap : current + 1;
}

void ModifierFrame::Tick(int ms)
{
    // Worked out anew at each tick, so the range follows a change of client or of its frame count.
    int const imageLast = ImageLast();
    int const first = ClampFrame(m_FirstFrame);
    int const last = m_LastFrame >= 0 ? ClampFrame(m_LastFrame) : imageLast;
    if (m_FrameTime == 0) {
        ShowFrame(first);
        EndModifier();
        return;
    }
    if (m_FirstTick) {
        ShowFrame(first);
        m_FirstTick = false;
    }
    GameNode const* const client = GetClient();
    // If other code sets the client's frame, playing goes on from there. Without a client, first
    // and last are both 0 and each step counts as a pass.
    int current = client ? ClampFrame(client->GetCurrentFrame()) : first;
    // A frame time below 0 would never use up the elapsed time: one frame per tick instead.
    int steps = 1;
    if (m_FrameTime > 0) {
        long long const elapsed = static_cast<long long>(m_Elapsed) + ms;
        m_Elapsed = elapsed > INT_MAX ? INT_MAX : elapsed < INT_MIN ? INT_MIN : static_cast<int>(elapsed);
        // Whole frame times become steps and the rest is kept: 280 ms at 100 per frame give 2
        // steps and leave 80.
        steps = m_Elapsed >= m_FrameTime ? m_Elapsed / m_FrameTime : 0;
        m_Elapsed -= steps * m_FrameTime;
    }
    for (; steps > 0; --steps) {
        // The last frame is held for its own frame time, as the pass ends only at the step after
        // reaching it. One forward pass over 2 to 4 starts at 2, steps to 3 and 4, and ends at the
        // third step.
        if (current != last) {
            current = Step(current, m_Direction, 0, imageLast);
            continue;
        }
        if (m_Loops == 1) {
            EndModifier();
            return;
        }
        // A count of 0 or less is left alone and so never reaches the 1 that ends the modifier.
        if (m_Loops > 0)
            --m_Loops;
        if (m_AnimationType == ANIMATION_LOOP) {
            current = first;
            continue;
        }
        std::swap(m_FirstFrame, m_LastFrame);
        m_Direction = m_Direction == FRAME_FORWARD ? FRAME_BACKWARD : FRAME_FORWARD;
        // Steps off the end frame at once, so that it is not held for a second frame time: turning
        // back at 4 in a range 2 to 4 gives 3.
        current = Step(current, m_Direction, first, imageLast);
    }
    ShowFrame(current);
}

void ModifierFrame::EndModifier()
{
    Modifier::EndModifier();
    ShowFrame(m_LastFrame >= 0 ? ClampFrame(m_LastFrame) : ImageLast());
}

std::string ModifierFrame::ToString() const
{
    std::string text = Modifier::ToString();
    text += "[" + Utils::ToString(std::max(m_FirstFrame, 0)) + " -> " +
            Utils::ToString(m_LastFrame >= 0 ? m_LastFrame : ImageLast()) + "]";
    // Tick lowers m_Loops, so a running modifier prints the passes left, not the number it was
    // given.
    if (m_Loops > 1)
        text += "x" + Utils::ToString(m_Loops);
    else if (m_Loops < 0)
        text += " looped";
    text += " ";
    text += g_FrameDirKeywords[m_Direction == FRAME_BACKWARD ? 1 : 0];
    return text;
}

} // namespace Orv2
