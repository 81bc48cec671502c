/*
 * Waits for loading, then in a single frame takes the picture of the source, starts its fade,
 * swaps the active scenes and shows the destination beneath. The function modifier linked under
 * the fade calls OnLoaded when the fade is over, and that ends the transition.
 */
#include "engine/framework/SceneTransitionAlpha.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierFunction.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("AlphaTransition", &SceneTransitionAlpha::OnData);

} // namespace

SceneTransitionAlpha::SceneTransitionAlpha(AbstractProperty* description) : SceneTransition(description)
{
    PropertyNode* const node = description ? description->ToNode() : nullptr;
    if (!node)
        return;
    if (node->HasProperty(PROP_TIME))
        m_FadeTime = node->GetValue(PROP_TIME)->ToInt();
    if (node->HasProperty(PROP_WAIT))
        m_WaitForLoading = node->GetValue(PROP_WAIT)->ToBoolean();
}

BaseObject* SceneTransitionAlpha::OnData(AbstractProperty* data)
{
    return new SceneTransitionAlpha(data);
}

void SceneTransitionAlpha::Tick(int ms)
{
    SceneTransition::Tick(ms);
    // The sprite doubles as the mark that the fade has started, so the steps below run once.
    if (m_SnapshotSprite)
        return;
    if (m_WaitForLoading && IsHeldByLoading())
        return;
    SmartPtr<Image> const picture(CreateSceneImage(GetSourceScene()));
    // Without a picture an empty sprite of size 0 stands in: the fade still needs a target, and
    // its end is what leads to the destination.
    m_SnapshotSprite = picture ? new Sprite(0.0f, 0.0f, picture) : new Sprite(0.0f, 0.0f, 0.0f, 0.0f);
    GameTree::LinkNodeUnder(this, m_SnapshotSprite);
    Modifier* const fade = AnimTree::LinkNodeUnder(GetModifierContainer(), new ModifierAlpha(1.0f, 0.0f, m_FadeTime),
                                                   m_SnapshotSprite);
    AnimTree::LinkNodeUnder(fade, new ModifierFunction(this, &SceneTransition::OnLoaded, std::string()));
    // Has to follow the picture, since it deactivates the source.
    ActivateNextScene();
    if (Scene* const destination = GetDestinationScene())
        destination->SetVisible(true);
}

} // namespace Orv2
