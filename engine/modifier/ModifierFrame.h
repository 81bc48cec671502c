#pragma once

#include "engine/modifier/Modifier.h"

namespace Orv2 {

class AbstractProperty;
class PropertyNode;

enum eFrameDirection : int {
    FRAME_FORWARD = 0,
    FRAME_BACKWARD = 1,
};

/// Loop starts every pass again at the first frame; any other value turns back (ping-pong).
enum eAnimationType : int {
    ANIMATION_LOOP = 0,
    ANIMATION_PINGPONG = 1,
};

/// The data keywords of eFrameDirection, in value order.
extern char const* const g_FrameDirKeywords[2];

/// Shows a range of its client's frames, frame by frame, for a number of passes. The
/// client's frames are those of GameNode::GetFrameCount; frames outside them are clamped.
/// The one modifier that data can build (type name "ModifierFrame").
class ModifierFrame : public Modifier {
    ORV_RTTI("ModifierFrame", &Modifier::rtti)
public:
    /// Shows that one frame and ends.
    explicit ModifierFrame(int frame);
    /// All frames of the client.
    ModifierFrame(int frameTime, int loops, eFrameDirection direction, eAnimationType type);
    /// loops 1 is one pass, n > 1 n passes, 0 or less endless; frameTime 0 shows the first
    /// frame and ends; a first frame below 0 means 0, a last frame below 0 the client's last.
    ModifierFrame(int frameTime, int firstFrame, int lastFrame, int loops, eFrameDirection direction,
                  eAnimationType type);
    /// Endless, 100 ms per frame, all frames, forward, loop; then SetProperties.
    explicit ModifierFrame(AbstractProperty* data);

    /// Factory function of the type name "ModifierFrame".
    static BaseObject* OnData(AbstractProperty* data);

    /// Reads "loopcount", "frametime" and "framedirection", each when present.
    void SetProperties(PropertyNode* node);

    void Tick(int ms) override;
    /// Sets the done bit and shows the last frame.
    void EndModifier() override;

    int GetLoops() const { return m_Loops; }
    int GetFrameTime() const { return m_FrameTime; }
    void SetFrameTime(int frameTime) { m_FrameTime = frameTime; }
    int GetFirstFrame() const { return m_FirstFrame; }
    int GetLastFrame() const { return m_LastFrame; }
    eFrameDirection GetDirection() const { return m_Direction; }
    void SetDirection(eFrameDirection direction) { m_Direction = direction; }
    eAnimationType GetAnimationType() const { return m_AnimationType; }

    /// The modifier text, then "[first -> last]", the passes and the direction's keyword.
    std::string ToString() const override;

private:
    int ImageLast() const;
    int ClampFrame(int frame) const;
    void ShowFrame(int frame);
    /// One frame on; a forward step past the image's last frame goes to forwardWrap.
    int Step(int current, eFrameDirection direction, int forwardWrap, int imageLast) const;

    int m_Loops;
    int m_FrameTime;
    int m_FirstFrame;
    int m_LastFrame;
    int m_Elapsed = 0;
    eFrameDirection m_Direction;
    eAnimationType m_AnimationType;
    bool m_FirstTick = true;
};

} // namespace Orv2
