/*
 * Checks that RegisterFactoryTypes is enough for the object factory to build every type listed in
 * one table. The table pairs each type name with the class that the built object must derive from.
 * The test hands the factory a null function for each name, calls RegisterFactoryTypes, and then
 * walks the table twice: first building from the name alone, then asking for an object of a
 * required kind. Both walks depend on that order and on a blueprint loaded at the start.
 */
#include "source/main/FactoryTypes.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/SceneTransitionAlpha.h"
#include "engine/framework/SceneTransitionFadeBlack.h"
#include "engine/io/Blueprint.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/ResourceFont.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/ResourceStream.h"
#include "engine/particles/ResourceParticle.h"
#include "engine/sprite/ButtonURL.h"
#include "engine/sprite/LabelStyle.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogHelp.h"
#include "source/dialogs/DialogMedium.h"
#include "source/dialogs/DialogMenu.h"
#include "source/dialogs/DialogPause.h"
#include "source/dialogs/DialogNameInput.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/dialogs/DialogSettings.h"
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
#include "source/scenes/SceneLoad.h"
#include "source/scenes/SceneSelection.h"
#include "source/scenes/SceneSplash.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"
#include "tests/io/DataTestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(FactoryTypes, EveryTypeTheDataNamesIsBuiltWhateverTheLinkKept)
{
    // A name added to RegisterFactoryTypes is covered only once it has a row here, since the loops
    // below take their names from this table.
    const struct {
        char const* type;
        // Held by reference, because the second walk tells the rows apart by the address of this
        // object.
        Orv2::RTTI const& rtti;
    } cases[] = {
        {"Font", Orv2::ResourceFont::rtti},
        {"Image", Orv2::ResourceImage::rtti},
        {"Particle", Orv2::ResourceParticle::rtti},
        {"Sound", Orv2::ResourceSound::rtti},
        {"Stream", Orv2::ResourceStream::rtti},
        {"AlphaTransition", Orv2::SceneTransitionAlpha::rtti},
        {"FadeBlackTransition", Orv2::SceneTransitionFadeBlack::rtti},
        {"ButtonURL", Orv2::ButtonURL::rtti},
        {"LabelStyle", Orv2::LabelStyle::rtti},
        {"Blueprint", Orv2::Sprite::rtti},   // builds the blueprint of its name
        {"Varnel5Player", Varnel5::Varnel5Player::rtti},
        {"Varnel5Score", Varnel5::Varnel5ScoreEntry::rtti},
        {"SceneVarnel5", Varnel5::SceneVarnel5::rtti},
        {"DialogVarnel5", Varnel5::DialogVarnel5::rtti},
        {"DialogMedium", Varnel5::DialogMedium::rtti},
        {"DialogYesNo", Varnel5::DialogYesNo::rtti},
        {"PanelPainter", Varnel5::PanelPainter::rtti},
        {"DialogPause", Varnel5::DialogPause::rtti},
        {"DialogMenu", Varnel5::DialogMenu::rtti},
        {"DialogHelp", Varnel5::DialogHelp::rtti},
        {"SceneSplash", Varnel5::SceneSplash::rtti},
        {"SceneLoad", Varnel5::SceneLoad::rtti},
        {"SceneSelection", Varnel5::SceneSelection::rtti},
        {"FindableItem", Varnel5::FindableItem::rtti},
        {"SceneBlitzMenu", Varnel5::SceneBlitzMenu::rtti},
        {"SceneBlitzTimes", Varnel5::SceneBlitzTimes::rtti},
        {"SceneTransitionTitle", Varnel5::SceneTransitionTitle::rtti},
        {"SceneGame", Varnel5::SceneGame::rtti},
        {"SceneAttic", Varnel5::SceneAttic::rtti},
        {"KeepsakeContainer", Varnel5::KeepsakeContainer::rtti},
        {"Keepsake", Varnel5::Keepsake::rtti},
        {"DialogScrapbook", Varnel5::DialogScrapbook::rtti},
        {"OneFrameButton", Orv2::OneFrameButton::rtti},
        {"DialogPlayerSelect", Varnel5::DialogPlayerSelect::rtti},
        {"DialogNameInput", Varnel5::DialogNameInput::rtti},
        {"DialogSettings", Varnel5::DialogSettings::rtti},
    };
    DataTestFolder data;
    // The id "built" is also the name of each description made below. The Blueprint row finds this
    // sprite by it, which is why that row expects Sprite.
    Orv2::DataManager::CreateInstance()->AddFile(
        data.Write("blueprints.xml", R"(<root><Node id="blueprints"><Sprite id="built"/></Node></root>)"));
    // Comes after AddFile, so that the blueprint is loaded before the first object is asked for.
    Orv2::DataManager::g_Instance->Reload();
    Orv2::ObjectFactory* const factory = Orv2::ObjectFactory::Instance();
    // What a link that dropped the classes' own registrations would leave.
    for (auto const& c : cases)
        factory->AddFactoryFunction(c.type, nullptr);

    // Has to follow the loop that sets the names to null: what is built below then comes from this
    // call and not from a registration made before the test.
    Varnel5::RegisterFactoryTypes();

    for (auto const& c : cases) {
        Orv2::SmartPtr<Orv2::PropertyNode> const description(new Orv2::PropertyNode("built", c.type));
        Orv2::SmartPtr<Orv2::BaseObject> const object(factory->CreateObject(description));
        // Ends the test at the first name that builds nothing, because the next check reads
        // through the pointer.
        ASSERT_NE(object, nullptr) << c.type;
        EXPECT_TRUE(object->GetRTTI().DerivesFrom(c.rtti)) << c.type << " built a " << object->GetRTTI().GetName();
    }
    // The players and score files build only what is registered as a player or an entry.
    for (auto const& c : cases) {
        Orv2::SmartPtr<Orv2::PropertyNode> const description(new Orv2::PropertyNode("built", c.type));
        // True for two rows, the player and the score entry; each class has a single static rtti,
        // so equal addresses mean the same class.
        bool const userFileType = &c.rtti == &Varnel5::Varnel5Player::rtti || &c.rtti == &Varnel5::Varnel5ScoreEntry::rtti;
        // The player row is asked for as a player and each other row as a score entry. "Font", for
        // example, is requested as a HighScoreEntry and has to give null.
        Orv2::RTTI const& kind = &c.rtti == &Varnel5::Varnel5Player::rtti ? Orv2::AbstractPlayer::rtti
                                                                          : Orv2::HighScoreEntry::rtti;
        Orv2::SmartPtr<Orv2::BaseObject> const object(factory->CreateObject(description, kind));
        // Checks both directions: the two user file types must be built, and the rest must be
        // refused although the first walk built them.
        EXPECT_EQ(object != nullptr, userFileType) << c.type;
    }
    // The manager is a global instance, so it is removed here to keep this blueprint file out of
    // later tests.
    Orv2::DataManager::RemoveInstance();
}

} // namespace
