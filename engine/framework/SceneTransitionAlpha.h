#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/SceneTransition.h"
#include "engine/sprite/Sprite.h"

namespace Orv2 {

/// Cross-fades: a picture of the source scene fades out over the destination, which is
/// drawn but stays suspended until the scene manager enters it.
class SceneTransitionAlpha : public SceneTransition {
    ORV_RTTI("SceneTransitionAlpha", &SceneTransition::rtti)
public:
    /// Reads "time" (ms, default 1000) and "wait" (default true) when present.
    explicit SceneTransitionAlpha(AbstractProperty* description);

    /// Factory function of the type name "AlphaTransition".
    static BaseObject* OnData(AbstractProperty* data);

    /// Starts the fade on the first frame on which loading allows it.
    void Tick(int ms) override;

    Sprite* GetSnapshotSprite() const { return m_SnapshotSprite; }
    int GetFadeTime() const { return m_FadeTime; }
    bool GetWaitForLoading() const { return m_WaitForLoading; }

private:
    SmartPtr<Sprite> m_SnapshotSprite;
    int m_FadeTime = 1000;
    bool m_WaitForLoading = true;
};

} // namespace Orv2
