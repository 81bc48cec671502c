/*
 * Drives switches with pointer and key messages and checks their frames, sounds, callbacks and
 * radio groups. Switches are built directly, through the object factory or inside dialogs; Click
 * sends a press and a release, Record notes who reported a click, and the SwitchSounds fixture
 * turns the samples that were started back into names. Both g_Senders and the engine's list of
 * live switches outlast a single test, so a test reading the senders must start with them cleared,
 * and the list is compared by difference or filtered by group.
 */
#include "engine/sprite/Switch.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/Message.h"
#include "engine/graphics/Image.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/sound/Sound.h"
#include "engine/sprite/Dialog.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/DataTestFolder.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Orv2;

namespace {

/// Frames of 40 x 30 side by side.
SmartPtr<Image> Frames(int count)
{
    // Eight frames, for example, make a picture 320 x 30.
    return new Image(new GraphicsTest::MemoryImageData(40 * count, 30), count, count);
}

MouseMessageData Pointer(float x, float y, bool left)
{
    return MouseMessageData(x, y, BitFlags_t<eMouseState>(left ? MOUSE_LEFT : 0u), false);
}

/// Presses and releases the left button at (x, y); whether the release was taken.
bool Click(Switch& target, float x, float y)
{
    // The press carries the left button as held and the release carries it as up. The answer to
    // the press is dropped, so a caller who cares about it has to send the press alone.
    target.OnMouseLeftDown(Pointer(x, y, true));
    return target.OnMouseLeftUp(Pointer(x, y, false));
}

/// The senders of the clicks reported, in order.
std::vector<BaseObject*> g_Senders;

void Record(BaseObject*, BaseObject* sender)
{
    // These are plain pointers that keep no switch alive; they serve for comparing and counting,
    // not for use after the switch is gone.
    g_Senders.push_back(sender);
}

using Keys = std::vector<std::pair<char const*, char const*>>;

// Builds a property node of the given type with one property per pair, in the order of the pairs.
// Each value is passed on as a std::string made here, so the caller's value pointers need only
// last through the call.
SmartPtr<PropertyNode> Description(char const* type, Keys const& keys)
{
    SmartPtr<PropertyNode> node(new PropertyNode("node", type));
    for (auto const& key : keys)
        node->InsertProperty(new PropertyValue(key.first, std::string(key.second), true));
    return node;
}

/// A 40 x 30 switch of group 1 at (x, 0) built from data through the factory.
SmartPtr<Switch> InGroupOne(float x, bool checked)
{
    // A named string, because the table below holds only its c_str() pointer, which must stay
    // valid until Description returns. For x = 50 it reads "50.000000".
    std::string const left = std::to_string(x);
    SmartPtr<PropertyNode> const node = Description(
        "Switch", {{"x", left.c_str()}, {"width", "40"}, {"height", "30"}, {"groupid", "1"},
                   {"checked", checked ? "true" : "false"}});
    // The factory picks the class from the node's type. CheckCast yields null if the object is no
    // Switch, hence the test before the callback is set and the null check in a caller.
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(node));
    SmartPtr<Switch> const built(CheckCast<Switch>(made));
    if (built)
        built->SetTargetAndMethod(nullptr, &Record);
    return built;
}

/// The sounds "on", "off" and "disabled" of section "ui", heard through a recording kit.
class SwitchSounds : public testing::Test {
protected:
    void SetUp() override
    {
        // The senders are global, so those of an earlier test are dropped before this one starts.
        g_Senders.clear();
        // Remembered before the path changes, so that TearDown can put it back.
        m_Work = GetWorkPath();
        // The path moves first, because tone.ogg is written and later named by a relative path.
        ASSERT_TRUE(SetWorkPath(m_Folder / "."));
        OggFiles::Write("tone.ogg", OggFiles::Encode(OggFiles::Tone{}));
        ResourceManager* const resources = ResourceManager::CreateInstance();
        SmartPtr<ResourceSection> const section(new ResourceSection("ui", false));
        // The three resources share one sound file and differ only in name, so what was heard
        // cannot be told from the file.
        for (char const* const name : {"on", "off", "disabled"})
            section->AddResource(name, new ResourceSound("tone.ogg", 1, 1, 1));
        resources->AddSection(section);
        for (char const* const name : {"on", "off", "disabled"}) {
            auto* const sound = CheckCast<Sound>(resources->GetResource(name, "ui"));
            ASSERT_NE(sound, nullptr);
            // Each resource's sample number leads back to its name. This relies on the three
            // having different samples; with a shared one the later name would replace the earlier
            // and Heard would report the wrong sound.
            m_Names[static_cast<std::uint32_t>(sound->GetSample())] = name;
        }
    }
    void TearDown() override
    {
        // The resource manager goes before the work path leaves the folder its sound file was
        // found in.
        ResourceManager::RemoveInstance();
        SetWorkPath(m_Work);
    }

    /// Gives the switch the three sounds.
    static void Voice(Switch& target)
    {
        // The same word serves as the switch's sound slot and as the resource name, so a name
        // returned by Heard also tells which slot was played.
        for (char const* const name : {"on", "off", "disabled"})
            target.SetSoundId(name, name);
        target.SetSoundSection("ui");
    }

    /// The sounds started since the last call, in order.
    std::string Heard()
    {
        // Names are joined with single spaces, so two sounds would read "on off" and silence is
        // the empty string. A sample SetUp did not register adds an empty name instead of failing.
        std::string heard;
        for (auto const& channel : m_Sounds.kit.channels)
            heard += (heard.empty() ? "" : " ") + m_Names[channel.second.sample];
        // Forgetting the channels makes the next call report only what starts after this one.
        m_Sounds.kit.channels.clear();
        return heard;
    }

    DataTestFolder m_Folder;
    // The work path in force before the test.
    std::string m_Work;
    SoundTesting::RecordingManager m_Sounds;
    // Resource names by sample number, filled in SetUp and read by Heard.
    std::map<std::uint32_t, std::string> m_Names;
};

} // namespace

TEST(Switch, CheckedFramesFollowTheUncheckedOnesInBothLayouts)
{
    // With eight frames a checked switch adds 4 to its unchecked frame, with six it adds 3. Over
    // or pressed alone shows the second frame of a half and both together the third, so a checked
    // switch with both shows 4 + 2 = 6 or 3 + 2 = 5. Disabled outranks both: it has a fourth frame
    // in the layout of eight and falls back to the first in that of six.
    const struct {
        bool disabled, pressed, over;
        int eight[2], six[2]; // unchecked, checked
    } cases[] = {
        {false, false, false, {0, 4}, {0, 3}}, {false, false, true, {1, 5}, {1, 4}},
        {false, true, false, {1, 5}, {1, 4}},  {false, true, true, {2, 6}, {2, 5}},
        {true, false, false, {3, 7}, {0, 3}},  {true, true, true, {3, 7}, {0, 3}},
    };
    for (int const frames : {8, 6}) {
        for (auto const& c : cases) {
            for (bool const checked : {false, true}) {
                SmartPtr<Switch> const box(new Switch(0, 0, Frames(frames), nullptr, nullptr));
                box->SetChecked(checked);
                box->SetState(SPRITESTATE_OVER, c.over);
                box->SetState(SPRITESTATE_PRESSED, c.pressed);
                box->SetEnabled(!c.disabled);
                // The bool picks the column, false the unchecked frame and true the checked one.
                EXPECT_EQ(box->GetCurrentFrame(), (frames == 8 ? c.eight : c.six)[checked])
                    << frames << " frames; checked " << checked << " disabled " << c.disabled << " pressed "
                    << c.pressed << " over " << c.over;
                EXPECT_NE(box->GetPolygon(), nullptr) << "a frame that exists keeps the shape";
            }
        }
    }
    SmartPtr<Switch> const box(new Switch(0, 0, Frames(8), nullptr, nullptr));
    for (auto const& valid : {std::pair(5, false), {6, true}, {7, false}, {8, true}, {12, true}})
        EXPECT_EQ(box->IsValidFrameCount(valid.first), valid.second) << valid.first;
}

TEST_F(SwitchSounds, AStandAloneSwitchTogglesReportsAndSounds)
{
    // With frames of 40 x 30 the switch covers x from 100 to 140 and y from 50 to 80, so (110, 60)
    // hits it and (10, 10) misses.
    SmartPtr<Switch> const box(new Switch(100, 50, Frames(8), nullptr, &Record));
    Voice(*box);
    const struct {
        bool checked;
        char const* sound;
    } clicks[] = {{true, "on"}, {false, "off"}, {true, "on"}};
    for (auto const& c : clicks) {
        EXPECT_TRUE(Click(*box, 110, 60));
        EXPECT_EQ(box->IsChecked(), c.checked);
        EXPECT_EQ(Heard(), c.sound);
        EXPECT_FALSE(box->IsStateSet(SPRITESTATE_OVER)) << "dark until the pointer moves";
        EXPECT_FALSE(box->IsStateSet(SPRITESTATE_PRESSED));
    }
    EXPECT_EQ(g_Senders, std::vector<BaseObject*>(3, box.Get()));
    // After three clicks the switch is checked, and with neither over nor pressed set it shows the
    // first checked frame, 0 + 4.
    EXPECT_EQ(box->GetCurrentFrame(), 4);

    // Without a press before it the release neither toggles nor reports, but it still marks the
    // switch as under the pointer.
    EXPECT_FALSE(box->OnMouseLeftUp(Pointer(110, 60, false))) << "a release without its press";
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(box->IsStateSet(SPRITESTATE_OVER));
    EXPECT_FALSE(Click(*box, 10, 10)) << "outside";
    EXPECT_EQ(g_Senders.size(), 3u);
    EXPECT_EQ(Heard(), "");
}

TEST_F(SwitchSounds, ADisabledSwitchRefusesAndStaysAsItIs)
{
    SmartPtr<Switch> const box(new Switch(100, 50, Frames(8), nullptr, &Record));
    Voice(*box);
    box->SetEnabled(false);
    EXPECT_FALSE(box->OnMouseLeftDown(Pointer(110, 60, true)));
    // Heard empties the record, so the second "disabled" below can only come from the release.
    EXPECT_EQ(Heard(), "disabled");
    EXPECT_FALSE(box->OnMouseLeftUp(Pointer(110, 60, false)));
    EXPECT_EQ(Heard(), "disabled") << "the release refuses once more";
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(g_Senders.empty());
}

TEST_F(SwitchSounds, ARadioGroupKeepsOneSwitchChecked)
{
    // The switch checked by data stands between two unchecked ones, so the checks below show that
    // neither an earlier nor a later unchecked member disturbs it.
    SmartPtr<Switch> const first = InGroupOne(0, false);
    SmartPtr<Switch> const second = InGroupOne(50, true);
    SmartPtr<Switch> const third = InGroupOne(100, false);
    ASSERT_NE(third, nullptr);
    SmartPtr<Switch> const elsewhere(new Switch(200, 0, Frames(8), nullptr, nullptr));
    elsewhere->SetChecked(true);
    for (Switch* const box : {first.Get(), second.Get(), third.Get()})
        Voice(*box);
    EXPECT_FALSE(first->IsChecked());
    EXPECT_TRUE(second->IsChecked());
    EXPECT_FALSE(third->IsChecked());

    EXPECT_TRUE(Click(*third, 110, 10));
    // Only the clicked switch reports and only "on" is heard: the second one loses its check
    // without a callback and without its "off" sound.
    EXPECT_EQ(g_Senders, std::vector<BaseObject*>{third.Get()});
    EXPECT_EQ(Heard(), "on");
    EXPECT_FALSE(second->IsChecked());
    EXPECT_TRUE(third->IsChecked());
    EXPECT_TRUE(elsewhere->IsChecked()) << "a switch of no group is nobody's radio";

    EXPECT_TRUE(Click(*third, 110, 10)) << "a checked radio button takes the click";
    EXPECT_TRUE(third->IsChecked());
    EXPECT_EQ(g_Senders.size(), 1u) << "and reports nothing";
    EXPECT_EQ(Heard(), "");
    EXPECT_FALSE(third->IsStateSet(SPRITESTATE_PRESSED));

    // A click cannot empty a group, but SetChecked can, so a group may have no checked switch at
    // all.
    third->SetChecked(false);
    EXPECT_FALSE(first->IsChecked() || second->IsChecked() || third->IsChecked()) << "unchecking checks no other";
    EXPECT_EQ(Heard(), "") << "SetChecked is silent";
}

TEST_F(SwitchSounds, AFireKeyTogglesLikeAClick)
{
    SmartPtr<Switch> const alone(new Switch(0, 0, Frames(8), nullptr, &Record));
    SmartPtr<Switch> const radio = InGroupOne(100, true);
    KeyboardMessageData const key('a', SYSKEY_NONE, false, KEY_LOCATION_STANDARD, SYSKEY_NONE);
    for (Switch* const box : {alone.Get(), radio.Get()}) {
        Voice(*box);
        box->AddFireKeyCode('a');
    }
    // The rows run in order on the same two switches, and reports is the running total of senders:
    // 1, then 2, and still 2 after the radio button, which takes the key without toggling.
    const struct {
        Switch* target;
        bool checked;
        char const* sound;
        std::size_t reports;
    } presses[] = {
        {alone, true, "on", 1},
        {alone, false, "off", 2},
        {radio, true, "", 2}, // a checked radio button stays as it is
    };
    for (auto const& p : presses) {
        // Both halves of the key press must be taken, even by the radio button that has nothing to
        // change.
        EXPECT_TRUE(p.target->OnKeyDown(key));
        EXPECT_TRUE(p.target->OnKeyUp(key));
        EXPECT_EQ(p.target->IsChecked(), p.checked);
        EXPECT_EQ(Heard(), p.sound);
        EXPECT_EQ(g_Senders.size(), p.reports);
    }
}

TEST(Switch, OnlyACheckedSwitchBuiltLaterUnchecksTheGroup)
{
    // A plain TEST has no fixture to clear the senders for it.
    g_Senders.clear();
    SmartPtr<Switch> const early = InGroupOne(0, true);
    SmartPtr<Switch> const late = InGroupOne(50, false);
    EXPECT_TRUE(early->IsChecked());
    SmartPtr<Switch> const checkedLate = InGroupOne(100, true);
    EXPECT_FALSE(early->IsChecked());
    EXPECT_TRUE(checkedLate->IsChecked());
    // The early switch already had its callback when the later one took its check, so the empty
    // list also shows that losing a check this way is not reported.
    EXPECT_TRUE(g_Senders.empty()) << "data checks without a callback";

    // Other switches are alive here, among them the three above, so the size is compared with this
    // starting value and not with a fixed number.
    std::size_t const live = Switch::g_GlobalSwitches.size();
    {
        SmartPtr<Switch> const passing = InGroupOne(150, false);
        EXPECT_EQ(Switch::g_GlobalSwitches.size(), live + 1);
    }
    EXPECT_EQ(Switch::g_GlobalSwitches.size(), live) << "a dead switch leaves the list";
}

TEST(Switch, ItsExtraLabelTakesClicksForIt)
{
    g_Senders.clear();
    SmartPtr<Switch> const box(new Switch(100, 50, Frames(8), nullptr, &Record));
    // The label covers x from 150 to 230, beside the switch that ends at 140, so a click at x =
    // 200 can reach the switch only through its label.
    SmartPtr<Sprite> label(new Sprite(150, 50, 80, 30));
    box->SetExtraLabel(label);
    EXPECT_TRUE(Click(*box, 200, 60));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(g_Senders.size(), 1u);

    // Gives up the test's own reference, leaving the one held by the switch.
    label = nullptr;
    EXPECT_TRUE(box->IsInside(200, 60)) << "the switch holds its label";
    box->SetExtraLabel(nullptr);
    EXPECT_FALSE(box->IsInside(200, 60));
    EXPECT_TRUE(box->IsInside(110, 60));
}

namespace {

/// One frame of the input handler with one pointer message.
void Send(int id, float x, float y)
{
    // Each message gets an update of its own, so a move, a press and a release sent in a row are
    // handled one after the other.
    InputHandler::g_Instance->ProcessMessage(
        Message(id, new MouseMessageData(x, y, BitFlags_t<eMouseState>(id == MSG_MOUSE_LEFT_DOWN ? MOUSE_LEFT : 0u),
                                         false)));
    InputHandler::g_Instance->OnUpdate(16);
}

/// A dialog remembering the commands it was sent.
struct Commands : Dialog {
    using Dialog::Dialog;
    // Records the command without passing it on to Dialog, so a click has no effect here beyond
    // the entry.
    void HandleCommand(std::string const& command, BaseObject*) override { received.push_back(command); }
    std::vector<std::string> received;
};

/// A 300 x 100 dialog at (x, 0) holding two switches of group 7 at its own (10, 10) and
/// (60, 10), named after the dialog.
SmartPtr<Commands> RadioDialog(char const* name, float x)
{
    std::string const left = std::to_string(x);
    SmartPtr<PropertyNode> const description =
        Description("Dialog", {{"x", left.c_str()}, {"width", "300"}, {"height", "100"}});
    auto* const components = new PropertyVector("components");
    for (char const* const at : {"10", "60"}) {
        // The position doubles as the end of the name, so the dialog "BACK" gets the switches
        // BACK10 and BACK60.
        std::string const switchName = std::string(name) + at;
        components->InsertProperty(Description("Switch", {{"name", switchName.c_str()},
                                                          {"x", at},
                                                          {"y", "10"},
                                                          {"width", "40"},
                                                          {"height", "30"},
                                                          {"groupid", "7"}}));
    }
    // The switches must be in the description before the dialog is constructed from it.
    description->InsertProperty(components);
    SmartPtr<Commands> dialog(new Commands(description));
    dialog->OnActivate();
    return dialog;
}

} // namespace

TEST(Switch, ARadioGroupSpansDialogs)
{
    SmartPtr<GameTree> const tree(new GameTree());
    SmartPtr<Commands> const back = RadioDialog("BACK", 0);
    SmartPtr<Commands> const front = RadioDialog("FRONT", 400);
    GameTree::LinkNodeUnder(tree, back);
    GameTree::LinkNodeUnder(tree, front);
    InputHandler::CreateInstance(tree.Get());
    // Removes the handler however the test ends, including the early return of a failed ASSERT.
    // Being declared after the tree, it is destroyed first, so the handler goes while the tree it
    // was given still exists.
    struct Remove {
        ~Remove() { InputHandler::RemoveInstance(); }
    } const removeHandler;
    auto* const backSwitch = CheckCast<Switch>(back->GetChild("BACK60", true));
    auto* const frontSwitch = CheckCast<Switch>(front->GetChild("FRONT10", true));
    ASSERT_NE(backSwitch, nullptr);
    ASSERT_NE(frontSwitch, nullptr);
    // Gives the group a checked member in the other dialog, which the click below has to uncheck.
    backSwitch->SetChecked(true);

    // The front dialog starts at x = 400, so its first switch covers 410 to 450 across and 10 to
    // 40 down, and (420, 20) lies on it. The move comes first to bring the pointer there before
    // the press.
    for (int const id : {MSG_MOUSE_MOVE, MSG_MOUSE_LEFT_DOWN, MSG_MOUSE_LEFT_UP})
        Send(id, 420, 20);
    EXPECT_EQ(front->received, std::vector<std::string>{"FRONT10"});
    EXPECT_TRUE(frontSwitch->IsChecked());
    EXPECT_FALSE(backSwitch->IsChecked()) << "the group reaches into the dialog behind";
    // Counts over the list of live switches, so the four switches of both dialogs are covered and
    // not just the two looked up by name.
    int checked = 0;
    for (Switch const* const box : Switch::g_GlobalSwitches)
        checked += box->GetGroupId() == 7 && box->IsChecked();
    EXPECT_EQ(checked, 1);
}
