/*
 * Registers the types that data can name with the object factory, each as a type name paired with
 * the function that builds it. RegisterFactoryTypes walks one local table and hands its rows to
 * the factory in order. Naming the OnData functions here also makes the program link the object
 * files that define them, even when those come from a static library. A new type needs its header
 * and one row.
 */
#include "source/main/FactoryTypes.h"

#include "engine/framework/SceneTransitionAlpha.h"
#include "engine/framework/SceneTransitionFadeBlack.h"
#include "engine/io/Blueprint.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/ResourceFont.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/ResourceStream.h"
#include "engine/particles/ResourceParticle.h"
#include "engine/sprite/ButtonURL.h"
#include "engine/sprite/LabelStyle.h"
#include "source/dialogs/DialogHelp.h"
#include "source/dialogs/DialogMedium.h"
#include "source/dialogs/DialogMenu.h"
#include "source/dialogs/DialogPause.h"
#include "source/dialogs/DialogNameInput.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/dialogs/DialogSettings.h"
#include "source/dialogs/DialogVarnel5.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/dialogs/OneFrameButton.h"
#include "source/dialogs/PanelPainter.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/Keepsake.h"
#include "source/scenes/KeepsakeContainer.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneGameBonus.h"
#include "source/scenes/SceneLoad.h"
#include "source/scenes/SceneSelection.h"
#include "source/scenes/SceneSplash.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/scenes/SceneTrophy.h"
#include "source/scenes/SceneVarnel5.h"
#include "source/scenes/SceneVignette.h"
#include "source/scenes/SpriteTrophy.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"

namespace Varnel5 {

namespace {

// One row of the table. It stays a plain aggregate, so a row can be written as a braced list and
// leave out the last member.
struct FactoryType {
    // The type name as the data spells it. For the classes that also have an ObjectInitializer of
    // their own, such as DialogYesNo and PanelPainter, both places must use the same spelling.
    char const* name;
    // A static member function taking the object's data and returning the new object as a
    // BaseObject, so classes with no closer relation can share the table.
    Orv2::ObjectFactory::FactoryFunction function;
    // Only for the types that the user's own files may hold.
    Orv2::RTTI const* builds = nullptr;
};

} // namespace

void RegisterFactoryTypes()
{
    // Only the player and score rows give a third value; the others leave it null. A further type
    // that the user's own files may hold has to give its rtti here too. OneFrameButton needs the
    // engine's namespace although it lives among the game's dialogs.
    FactoryType const types[] = {
        {"Font", &Orv2::ResourceFont::OnData},
        {"Image", &Orv2::ResourceImage::OnData},
        {"Particle", &Orv2::ResourceParticle::OnData},
        {"Sound", &Orv2::ResourceSound::OnData},
        {"Stream", &Orv2::ResourceStream::OnData},
        {"AlphaTransition", &Orv2::SceneTransitionAlpha::OnData},
        {"FadeBlackTransition", &Orv2::SceneTransitionFadeBlack::OnData},
        {"ButtonURL", &Orv2::ButtonURL::OnData},
        {"LabelStyle", &Orv2::LabelStyle::OnData},
        {Orv2::XML_BLUEPRINT, &Orv2::Blueprint::OnData},
        {TYPEDEF_PLAYER_TYPE, &Varnel5Player::OnData, &Varnel5Player::rtti},
        {TYPEDEF_SCORE_TYPE, &Varnel5ScoreEntry::OnData, &Varnel5ScoreEntry::rtti},
        {"SceneVarnel5", &SceneVarnel5::OnData},
        {"DialogVarnel5", &DialogVarnel5::OnData},
        {"DialogMedium", &DialogMedium::OnData},
        {"DialogYesNo", &DialogYesNo::OnData},
        {"PanelPainter", &PanelPainter::OnData},
        {"DialogPause", &DialogPause::OnData},
        {"DialogMenu", &DialogMenu::OnData},
        {"DialogHelp", &DialogHelp::OnData},
        {"SceneSplash", &SceneSplash::OnData},
        {"SceneLoad", &SceneLoad::OnData},
        {"SceneSelection", &SceneSelection::OnData},
        {"FindableItem", &FindableItem::OnData},
        {"SceneBlitzMenu", &SceneBlitzMenu::OnData},
        {"SceneBlitzTimes", &SceneBlitzTimes::OnData},
        {"SceneTransitionTitle", &SceneTransitionTitle::OnData},
        {"SceneGame", &SceneGame::OnData},
        {"SceneGameBonus", &SceneGameBonus::OnData},
        {"SceneAttic", &SceneAttic::OnData},
        {"KeepsakeContainer", &KeepsakeContainer::OnData},
        {"Keepsake", &Keepsake::OnData},
        {"DialogScrapbook", &DialogScrapbook::OnData},
        {"OneFrameButton", &Orv2::OneFrameButton::OnData},
        {"SceneTrophy", &SceneTrophy::OnData},
        {"SpriteTrophy", &SpriteTrophy::OnData},
        {"SceneVignette", &SceneVignette::OnData},
        {"DialogPlayerSelect", &DialogPlayerSelect::OnData},
        {"DialogNameInput", &DialogNameInput::OnData},
        {"DialogSettings", &DialogSettings::OnData},
    };
    Orv2::ObjectFactory* const factory = Orv2::ObjectFactory::Instance();
    // The range loop takes the row count from the array, so adding or removing a row needs no
    // other change. The omitted third member arrives as a null pointer.
    for (FactoryType const& type : types)
        factory->AddFactoryFunction(type.name, type.function, type.builds);
}

} // namespace Varnel5
