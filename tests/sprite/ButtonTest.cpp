/*
 * Checks Button by sending mouse and key messages straight to its handlers and reading back what
 * they leave behind: the return value, the frame shown, the cursor type, the clicks reported and
 * the sounds started. Plain tests build their button in code through small helpers, while the
 * ButtonData fixture adds a resource section and a recording sound kit, and ButtonScript drives
 * the same object from Lua. The tables named steps run on a single button, so each row starts from
 * the state the row before it left and rows cannot be reordered freely. Click counts and the
 * cursor type are static state, shared beyond one button.
 */
#include "engine/sprite/Button.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Mask.h"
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
#include "tests/io/PictureFiles.h"
#include "tests/script/LuaFixture.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Orv2;
using GraphicsTest::MemoryImageData;

namespace {

/// An image of `frames` frames of 40 x 30 pixels side by side, fully transparent.
SmartPtr<Image> Strip(int frames)
{
    // The strip is as wide as all its frames together: 4 frames give 160 x 30 pixels, cut into 40
    // x 30 each.
    return new Image(new MemoryImageData(40 * frames, 30), frames, frames);
}

// Writes to frame 0 of the strip, in the frame's own coordinates. The alpha goes into the top byte
// over white, so 128 gives 0x80FFFFFF; the colour plays no part in a hit test.
void SetAlpha(Image& image, int x, int y, unsigned alpha)
{
    *image.GetFrame(0)->GetPixelData<unsigned>(x, y) = alpha << 24 | 0xFFFFFFu;
}

/// The clicks reported through the callback slot.
struct Clicks {
    // Static, so that its address can be passed as a plain function pointer. The target is
    // expected to be null because the buttons that report here are built with a null in front of
    // the callback.
    static void Count(BaseObject* target, BaseObject* sender)
    {
        ++count;
        EXPECT_EQ(target, nullptr);
        last = sender;
    }
    // Static, so the count runs on from one button to the next until MakeButton sets it back to
    // zero.
    static inline int count = 0;
    // A bare pointer that does not keep the sender alive: compare it while the button still
    // exists, and do not dereference it later.
    static inline BaseObject* last = nullptr;
};

/// A 4-frame button covering (100, 50) .. (140, 80), reporting to Clicks.
SmartPtr<Button> MakeButton(int frames = 4)
{
    // The reset comes with the new button, so a test that makes a second one here loses the clicks
    // of the first.
    Clicks::count = 0;
    Clicks::last = nullptr;
    return new Button(100, 50, Strip(frames), nullptr, &Clicks::Count);
}

// The flag says whether the left button is held at the time of the message, so a press passes true
// and its release passes false. A move with true is a drag.
MouseMessageData Mouse(float x, float y, bool left)
{
    return MouseMessageData(x, y, BitFlags_t<eMouseState>(left ? MOUSE_LEFT : 0u), false);
}

// Without a type this is an ordinary key known by its code alone. Return needs both, its code 13
// and SYSKEY_RETURN, to look like a system key.
KeyboardMessageData Key(unsigned code, eSysKey type = SYSKEY_NONE)
{
    return KeyboardMessageData(code, type, false, KEY_LOCATION_STANDARD, type);
}

using Keys = std::vector<std::pair<char const*, std::string>>;

// Builds a description as a data file would give it: every value is text, numbers and booleans
// included, so the object under test has to convert them itself.
SmartPtr<PropertyNode> Node(char const* type, Keys const& keys)
{
    SmartPtr<PropertyNode> node(new PropertyNode("node", type));
    for (auto const& key : keys)
        node->InsertProperty(new PropertyValue(key.first, key.second, true));
    return node;
}

// Takes the route of real data, through the factory and the type name "Button", rather than
// calling a constructor. The result is wrapped in its own SmartPtr before the local one goes, so
// the object stays held. Clicks is not reset on this path.
SmartPtr<Button> FromData(Keys const& keys)
{
    SmartPtr<PropertyNode> const node = Node("Button", keys);
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(node));
    return SmartPtr<Button>(CheckCast<Button>(made));
}

/// A recording sound kit and a resource manager whose section "ui" holds the sounds
/// SFX_click, SFX_over and SFX_disabled and the mask MASK: 40 x 30, transparent but for
/// (10, 5) at alpha 128 and (11, 5) at 127.
class ButtonData : public testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the first assertion: TearDown runs even when SetUp stops early, and it
        // needs the old path to go back to.
        m_Work = GetWorkPath();
        // The resources below are named by bare file names, so the work path has to point at the
        // folder before any of them is written or loaded.
        ASSERT_TRUE(SetWorkPath(m_Folder / "."));
        OggFiles::Write("tone.ogg", OggFiles::Encode(OggFiles::Tone{}));
        PictureFiles::Bytes pixels(40 * 30, 0);
        // One byte per pixel, row by row: row 5 of width 40 plus column 10 is index 210. The two
        // neighbours 128 and 127 lie on either side of a threshold of 0.5, as 0.5 x 255 is 127.5.
        pixels[5 * 40 + 10] = 128;
        pixels[5 * 40 + 11] = 127;
        PictureFiles::Bytes const png =
            PictureFiles::EncodePng(PictureFiles::MakePng(40, 30, PNG_COLOR_TYPE_GRAY, 8, pixels));
        m_Folder.Write("mask.png", std::string(png.begin(), png.end()));

        resources = ResourceManager::CreateInstance();
        SmartPtr<ResourceSection> const section(new ResourceSection("ui", false));
        for (char const* const id : {"SFX_click", "SFX_over", "SFX_disabled"})
            section->AddResource(id, new ResourceSound("tone.ogg", 1, 1, 1));
        // Kept in a member as well as in the section, so that tests can compare it with the mask a
        // button found by its id.
        mask = new Mask("mask.png", MASKTYPE_ALPHA, Mask::NODE_THRESHOLD);
        section->AddResource("MASK", mask);
        resources->AddSection(section);
        // Fetches each sound once to learn its sample handle, which is what the kit records when a
        // channel starts. Skipping four characters turns "SFX_click" into "click", the name Played
        // returns.
        for (char const* const id : {"SFX_click", "SFX_over", "SFX_disabled"}) {
            auto* const sound = CheckCast<Sound>(resources->GetResource(id, "ui"));
            ASSERT_NE(sound, nullptr);
            m_Names[static_cast<std::uint32_t>(sound->GetSample())] = id + 4;
        }
        // Drops the calls recorded while the sounds were being set up, so that Played looks at
        // those of the test itself.
        sounds.kit.calls.clear();
    }
    void TearDown() override
    {
        // The fixture lets go of its mask before the manager is removed, and the work path leaves
        // the test folder before m_Folder is destroyed with the fixture.
        mask = nullptr;
        ResourceManager::RemoveInstance();
        SetWorkPath(m_Work);
    }

    /// The sounds started since the last call, by name, in order; each played plainly once.
    std::string Played()
    {
        std::string names;
        for (auto const& channel : sounds.kit.channels) {
            // Names are joined by single blanks, so two sounds read "click over" and none gives an
            // empty string.
            names += (names.empty() ? "" : " ") + m_Names[channel.second.sample];
            EXPECT_EQ(channel.second.volume, SoundTesting::RecordingSoundKit::MAX_LEVEL);
            EXPECT_EQ(channel.second.pan, SoundTesting::RecordingSoundKit::PAN_CENTRE);
            EXPECT_EQ(channel.second.frequency, 44100);
        }
        for (std::string const& call : sounds.kit.calls) {
            // A match at position 0 makes this a prefix test, so other calls in the log are passed
            // over.
            if (call.rfind("SampleSetMode", 0) == 0)
                EXPECT_EQ(call, "SampleSetMode(1)") << "not looped";
        }
        // Emptying both lists makes the next call report new sounds alone. Calling Played twice in
        // a row therefore gives an empty string the second time.
        sounds.kit.channels.clear();
        sounds.kit.calls.clear();
        return names;
    }

    // Each key is paired with the resource of the same name, "over" with "SFX_over", so the text
    // from Played is also the key that was triggered.
    SmartPtr<Button> WithSounds()
    {
        SmartPtr<Button> button = MakeButton();
        for (char const* const key : {"click", "over", "disabled"})
            button->SetSoundId(key, std::string("SFX_") + key);
        button->SetSoundSection("ui");
        return button;
    }

    // Declared first and so destroyed last, after the members that may still use files in it.
    DataTestFolder m_Folder;
    std::string m_Work;
    SoundTesting::RecordingManager sounds;
    // Not owned: it is valid from SetUp until TearDown removes the instance.
    ResourceManager* resources = nullptr;
    SmartPtr<Mask> mask;
    // Sample handle to short sound name, filled in SetUp and read by Played.
    std::map<std::uint32_t, std::string> m_Names;
};

} // namespace

// The state asks for a frame: 3 when disabled, whatever else is set, 2 when pressed and lit, 1 for
// either alone, 0 for neither. The image then limits it to its last frame, so a disabled button
// shows 3, 2 and 1 with 4, 3 and 2 frames. Without an image nothing limits it and it stays 3.
TEST(Button, TheFrameFollowsTheStateWithinTheImagesFrames)
{
    const struct {
        bool disabled, pressed, over;
        int frame[4]; // with 4, 3 and 2 frames and without image
    } cases[] = {
        {true, true, true, {3, 2, 1, 3}},    {true, false, false, {3, 2, 1, 3}}, {false, true, true, {2, 2, 1, 2}},
        {false, true, false, {1, 1, 1, 1}},  {false, false, true, {1, 1, 1, 1}}, {false, false, false, {0, 0, 0, 0}},
    };
    int const frameCounts[4] = {4, 3, 2, 0};
    for (auto const& c : cases) {
        for (int i = 0; i < 4; ++i) {
            // The temporary strip lives until the whole declaration is done, so the button can
            // take its own hold on the image before the strip's SmartPtr lets go.
            SmartPtr<Button> const button(
                new Button(0, 0, frameCounts[i] ? Strip(frameCounts[i]).Get() : nullptr, nullptr, nullptr));
            button->SetState(SPRITESTATE_OVER, c.over);
            button->SetState(SPRITESTATE_PRESSED, c.pressed);
            button->SetEnabled(!c.disabled);
            EXPECT_EQ(button->GetCurrentFrame(), c.frame[i])
                << frameCounts[i] << " frames; disabled " << c.disabled << " pressed " << c.pressed << " over "
                << c.over;
        }
    }
    SmartPtr<Button> const button = MakeButton();
    // Two frames are not a valid count, yet the two-frame image set below is still shown, with the
    // frame limited as in the table.
    EXPECT_FALSE(button->IsValidFrameCount(2));
    EXPECT_TRUE(button->IsValidFrameCount(3));
    button->SetState(SPRITESTATE_OVER, true);
    button->SetImage(Strip(2));
    EXPECT_EQ(button->GetCurrentFrame(), 1) << "a new image shows the state's frame";
}

// Follows a whole click. The release puts out the light even though the pointer is still inside,
// which is why the next move lights the button and plays "over" a second time. Moves are never
// consumed, the press and the release over the button are.
TEST_F(ButtonData, AClickLightsPressesFiresAndPlaysItsSounds)
{
    SmartPtr<Button> const button = WithSounds();
    const struct {
        char const* step;
        bool (Button::*handler)(MouseMessageData const&);
        float x, y;
        bool left;
        bool consumed;
        int frame;
        eCursorType cursor;
        int clicks;
        char const* sounds;
    } steps[] = {
        {"move over", &Button::OnMouseMoved, 110, 60, false, false, 1, CURSOR_POINTING_HAND, 0, "over"},
        {"move on", &Button::OnMouseMoved, 111, 61, false, false, 1, CURSOR_POINTING_HAND, 0, ""},
        {"press", &Button::OnMouseLeftDown, 111, 61, true, true, 2, CURSOR_POINTING_HAND, 0, "click"},
        {"release", &Button::OnMouseLeftUp, 112, 61, false, true, 0, CURSOR_ARROW, 1, ""},
        {"move again", &Button::OnMouseMoved, 112, 62, false, false, 1, CURSOR_POINTING_HAND, 1, "over"},
        {"move away", &Button::OnMouseMoved, 10, 10, false, false, 0, CURSOR_ARROW, 1, ""},
        {"press outside", &Button::OnMouseLeftDown, 10, 10, true, false, 0, CURSOR_ARROW, 1, ""},
    };
    for (auto const& s : steps) {
        // The handler is a pointer to member, so one loop can send moves, presses and releases.
        // Played must be asked in every row, or a sound would be counted in a later one.
        EXPECT_EQ(((*button).*s.handler)(Mouse(s.x, s.y, s.left)), s.consumed) << s.step;
        EXPECT_EQ(button->GetCurrentFrame(), s.frame) << s.step;
        EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), s.cursor) << s.step;
        EXPECT_EQ(Clicks::count, s.clicks) << s.step;
        EXPECT_EQ(Played(), s.sounds) << s.step;
    }
    EXPECT_EQ(Clicks::last, static_cast<BaseObject*>(button.Get()));
}

// A click needs both ends on the button. First the press is inside and the release outside, then
// the drag starts outside and is released inside; neither fires.
TEST(Button, AReleaseOutsideOrAPressFromElsewhereDoesNotFire)
{
    SmartPtr<Button> const button = MakeButton();
    EXPECT_TRUE(button->OnMouseLeftDown(Mouse(110, 60, true)));
    EXPECT_FALSE(button->OnMouseMoved(Mouse(10, 10, true)));
    EXPECT_EQ(button->GetCurrentFrame(), 1) << "pressed, not lit";
    EXPECT_FALSE(button->IsStateSet(SPRITESTATE_OVER));
    EXPECT_FALSE(button->OnMouseLeftUp(Mouse(10, 10, false)));
    EXPECT_EQ(button->GetCurrentFrame(), 0);
    EXPECT_EQ(Clicks::count, 0);

    // The left button is held but this button never saw the press, so it neither lights nor shows
    // the hand until the release.
    EXPECT_FALSE(button->OnMouseMoved(Mouse(110, 60, true))) << "a press that began elsewhere";
    EXPECT_EQ(button->GetCurrentFrame(), 0);
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), CURSOR_ARROW);
    EXPECT_FALSE(button->OnMouseLeftUp(Mouse(110, 60, false)));
    EXPECT_EQ(Clicks::count, 0);
    EXPECT_EQ(button->GetCurrentFrame(), 1) << "lit once released over it";
    // Puts out the light and gives back the hand cursor without any mouse message, which also
    // leaves the shared cursor state as it was found.
    button->ResetInputState();
    EXPECT_FALSE(button->IsStateSet(SPRITESTATE_OVER));
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), CURSOR_ARROW);
}

TEST_F(ButtonData, ADisabledButtonSoundsItsRefusalAndTakesNoClick)
{
    SmartPtr<Button> const button = WithSounds();
    button->OnMouseMoved(Mouse(110, 60, false));
    ASSERT_EQ(MouseCursorCounter::GetSelectedCursorType(), CURSOR_POINTING_HAND);
    // Called for its side effect: it discards the "over" sound of the move above.
    Played();
    button->SetEnabled(false);
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), CURSOR_ARROW) << "the hand goes at once";
    EXPECT_EQ(button->GetCurrentFrame(), 3);

    // Leaves and comes back, since a move within the button would be silent in any state and prove
    // nothing.
    button->OnMouseMoved(Mouse(10, 10, false));
    EXPECT_FALSE(button->OnMouseMoved(Mouse(110, 60, false)));
    EXPECT_EQ(Played(), "") << "no over sound while disabled";
    // The refusal is heard, but the message is not consumed.
    EXPECT_FALSE(button->OnMouseLeftDown(Mouse(110, 60, true)));
    EXPECT_EQ(Played(), "disabled");
    EXPECT_FALSE(button->OnMouseLeftUp(Mouse(110, 60, false)));
    EXPECT_EQ(Clicks::count, 0);
    EXPECT_EQ(button->GetCurrentFrame(), 3);
    EXPECT_EQ(MouseCursorCounter::GetSelectedCursorType(), CURSOR_ARROW);
}

// Goes through the conditions one at a time on the same button. A missing section or resource
// gives silence, not an error, and restoring the id before clearing the section shows that the
// section alone is enough to stop the sound.
TEST_F(ButtonData, ASoundPlaysOnlyWithItsSectionAndAResource)
{
    SmartPtr<Button> const button = MakeButton();
    button->SetSoundId("click", "SFX_click");
    button->PlaySound("click");
    EXPECT_EQ(Played(), "") << "no section";
    button->SetSoundSection("ui");
    button->PlaySound("click");
    EXPECT_EQ(Played(), "click");
    button->SetSoundId("click", "SFX_none");
    button->PlaySound("click");
    EXPECT_EQ(Played(), "") << "no such resource";
    button->SetSoundId("click", "SFX_click");
    button->SetSoundSection("");
    button->PlaySound("click");
    EXPECT_EQ(Played(), "") << "an empty section removes it";
}

// The click count is a running total. Letters match in either case, as 'A' fires the registered
// 'a'. Firing hangs on the key going up, even when no press came before, whereas a system key is
// ignored on its way down and still fires on its code when released.
TEST(Button, FireKeysPressOnDownAndFireOnUp)
{
    SmartPtr<Button> const button = MakeButton();
    button->AddFireKeyCode('a');
    button->AddFireKeyCode(13);
    const struct {
        char const* step;
        bool down;
        KeyboardMessageData key;
        bool enabled;
        bool consumed;
        int frame;
        int clicks;
    } steps[] = {
        {"an upper-case A goes down", true, Key('A'), true, true, 1, 0},
        {"and up", false, Key('A'), true, true, 0, 1},
        {"another key", true, Key('b'), true, false, 0, 1},
        {"another key up", false, Key('b'), true, false, 0, 1},
        {"up without its press", false, Key('a'), true, true, 0, 2},
        {"Return goes down as a system key", true, Key(13, SYSKEY_RETURN), true, false, 0, 2},
        {"and fires on its code", false, Key(13, SYSKEY_RETURN), true, true, 0, 3},
        {"down while disabled", true, Key('a'), false, false, 3, 3},
        {"up while disabled", false, Key('a'), false, false, 3, 3},
    };
    for (auto const& s : steps) {
        // Set before the key is sent, so the disabled rows show frame 3 and neither take the key
        // nor add to the count.
        button->SetEnabled(s.enabled);
        EXPECT_EQ(s.down ? button->OnKeyDown(s.key) : button->OnKeyUp(s.key), s.consumed) << s.step;
        EXPECT_EQ(button->GetCurrentFrame(), s.frame) << s.step;
        EXPECT_EQ(Clicks::count, s.clicks) << s.step;
    }
}

// The press arrives without a move before it and still gives frame 2, so pressing lights the
// button too. Both messages are consumed although nobody is told of the click.
TEST(Button, WithoutACallbackItLightsAndPressesButReportsNothing)
{
    SmartPtr<Button> const button(new Button(100, 50, Strip(4), nullptr, nullptr));
    EXPECT_TRUE(button->OnMouseLeftDown(Mouse(110, 60, true)));
    EXPECT_EQ(button->GetCurrentFrame(), 2);
    EXPECT_TRUE(button->OnMouseLeftUp(Mouse(110, 60, false)));
    EXPECT_EQ(button->GetCurrentFrame(), 0);
}

// The button stands at (100, 50), so the point (110, 55) falls on pixel (10, 5). Fractions are cut
// off, not rounded: (110.99, 55.99) is still that pixel, and 109.5 belongs to column 9, which is
// transparent.
TEST(Button, HitTestsGoThroughTheAlphaMaskAtTheThresholdsEdge)
{
    SmartPtr<Button> const button = MakeButton();
    SetAlpha(*button->GetImage(), 10, 5, 128);
    SetAlpha(*button->GetImage(), 11, 5, 127);
    const struct {
        float threshold;
        float x, y;
        bool inside;
    } cases[] = {
        {-1.0f, 111.5f, 55.5f, true}, // no mask test: the whole shape
        {-1.0f, 140.5f, 55.5f, false},
        {0.5f, 110.0f, 55.0f, true},  // alpha 128 reaches 0.5 x 255 rounded
        {0.5f, 110.99f, 55.99f, true},
        {0.5f, 111.0f, 55.0f, false}, // alpha 127
        {0.5f, 109.5f, 55.5f, false},
        {0.0f, 100.0f, 50.0f, true},  // alpha 0 passes a zero threshold
    };
    for (auto const& c : cases) {
        button->SetHitMaskThreshold(c.threshold);
        EXPECT_EQ(button->IsInside(c.x, c.y), c.inside) << c.threshold << " at " << c.x << ", " << c.y;
    }
    button->SetHitMaskThreshold(0.5f);
    EXPECT_FALSE(button->OnMouseLeftDown(Mouse(111, 55, true))) << "a transparent pixel takes no click";
    EXPECT_TRUE(button->OnMouseLeftDown(Mouse(110, 55, true)));

    // The threshold stays at 0.5, but the new strip is transparent everywhere, so a point that was
    // inside a moment ago no longer is.
    button->SetImage(Strip(4));
    EXPECT_FALSE(button->IsInside(110, 55)) << "the mask follows a new image";
    // With no image the button has no extent, and even its own corner is outside.
    SmartPtr<Button> const shapeless(new Button(0, 0, nullptr, nullptr, nullptr));
    EXPECT_FALSE(shapeless->IsInside(0, 0));
}

// The fire key list is split at the comma and trimmed; "#0D" is a code in hexadecimal, 13, and "a"
// stands for its own character code.
TEST_F(ButtonData, BuiltFromDataWithItsKeys)
{
    SmartPtr<Button> const button = FromData({{"x", "100"},
                                              {"y", "50"},
                                              {"width", "40"},
                                              {"height", "30"},
                                              {"enabled", "false"},
                                              {"clicksound", "SFX_click"},
                                              {"disabledsound", "SFX_disabled"},
                                              {"soundsection", "ui"},
                                              {"firekey", " #0D , a "},
                                              {"hitmask", "MASK"},
                                              {"section", "ui"},
                                              {"hitmaskthreshold", "0.5"}});
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(button->GetCurrentFrame(), 3);
    ASSERT_EQ(button->GetFireKeys().size(), 2);
    EXPECT_EQ(button->GetFireKeys()[0].code, 13u);
    EXPECT_EQ(button->GetFireKeys()[1].code, unsigned('a'));
    EXPECT_EQ(button->GetHitMask(), mask.Get());

    // This point passes the mask, so the disabled button answers with its sound. The masked-out
    // point further down gives neither a click nor a sound.
    EXPECT_FALSE(button->OnMouseLeftDown(Mouse(110, 55, true)));
    EXPECT_EQ(Played(), "disabled");
    button->SetEnabled(true);
    EXPECT_FALSE(button->OnMouseLeftDown(Mouse(111, 55, true))) << "alpha 127 of the mask resource";
    EXPECT_EQ(Played(), "");
    EXPECT_TRUE(button->OnMouseLeftDown(Mouse(110, 55, true)));
    EXPECT_EQ(Played(), "click");

    // Pixel (20, 20) of the mask is transparent, so the point would be outside if the mask were
    // consulted.
    SmartPtr<Button> const unmasked =
        FromData({{"width", "40"}, {"height", "30"}, {"hitmask", "MASK"}, {"section", "ui"}});
    EXPECT_EQ(unmasked->GetHitMask(), mask.Get()) << "the mask is held";
    EXPECT_TRUE(unmasked->IsInside(20, 20)) << "but a threshold of -1 never consults it";
}

// A button converts the mask to its own bits at its first hit test. Two buttons from the same data
// tell the cases apart: one is asked before the section is unloaded and keeps its answers, the
// other is not and finds nothing until the mask is loaded again.
TEST_F(ButtonData, ConvertedMaskBitsOutliveTheUnloadedSection)
{
    Keys const keys = {{"width", "40"}, {"height", "30"}, {"hitmask", "MASK"}, {"section", "ui"},
                       {"hitmaskthreshold", "0.5"}};
    SmartPtr<Button> const button = FromData(keys);
    SmartPtr<Button> const unconverted = FromData(keys);
    // More than a check: this first query is what makes the button convert the mask while its data
    // is still there.
    ASSERT_TRUE(button->IsInside(10, 5));
    resources->UnloadSection("ui");
    EXPECT_TRUE(button->IsInside(10, 5));
    EXPECT_FALSE(button->IsInside(11, 5));
    EXPECT_FALSE(unconverted->IsInside(10, 5)) << "no data yet";
    resources->LoadResource("MASK", "ui");
    EXPECT_TRUE(unconverted->IsInside(10, 5));
}

TEST(Button, InADialogItsClickReachesTheDialogsCommandHandler)
{
    // A dialog that notes the commands it receives, in order, instead of acting on them.
    struct Commands : Dialog {
        using Dialog::Dialog;
        void HandleCommand(std::string const& command, BaseObject*) override { received.push_back(command); }
        std::vector<std::string> received;
    };
    SmartPtr<PropertyNode> const description(new PropertyNode("dialog", "Dialog"));
    auto* const components = new PropertyVector("components");
    // The first button has no "command" key and reports its name; the second has one and reports
    // "back" in place of its name.
    components->InsertProperty(Node("Button", {{"name", "BUTTON_OK"}, {"width", "40"}, {"height", "30"}}));
    components->InsertProperty(
        Node("Button", {{"name", "BUTTON_BACK"}, {"command", "back"}, {"x", "50"}, {"width", "40"}, {"height", "30"}}));
    description->InsertProperty(components);
    SmartPtr<Commands> const dialog(new Commands(description));
    // The buttons cover 0 to 40 and 50 to 90 across, so 10 hits the first and 60 the second.
    for (float const x : {10.0f, 60.0f}) {
        char const* const name = x < 50 ? "BUTTON_OK" : "BUTTON_BACK";
        auto* const button = CheckCast<Button>(dialog->GetComponentsNode()->GetChild(name, false));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->OnMouseLeftDown(Mouse(x, 10, true)));
        EXPECT_TRUE(button->OnMouseLeftUp(Mouse(x, 10, false)));
    }
    EXPECT_EQ(dialog->received, (std::vector<std::string>{"BUTTON_OK", "back"}));
}

namespace {

// Publishes a button and a plain sprite to Lua as globals. The sprite is there to be refused where
// a Button is required.
class ButtonScript : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        Write("script/Sprite.lua", "orvx.Sprite = {} orvx.Button = {}");
        button = MakeButton();
        sprite = new Sprite(0, 0, 10, 10);
        // The chunk defines a function and returns nothing, which Run reports as "none". Without a
        // local declaration, button and sprite become globals that later chunks can see.
        ASSERT_EQ(Run("function publish(...) button, sprite = ... end"), "none");
        // Both are passed as the common base GameNode, so telling a Button from another node is
        // left to the bound functions.
        lua->Call("publish", static_cast<GameNode*>(button.Get()), static_cast<GameNode*>(sprite.Get()));
    }

    SmartPtr<Button> button;
    SmartPtr<Sprite> sprite;
};

} // namespace

// The argument is taken by Lua's idea of truth: 1 enables, while nil or no argument at all
// disables. The state is also read from the C++ object, so a getter and setter that merely agree
// with each other would not pass.
TEST_F(ButtonScript, ReadsAndSetsTheEnabledState)
{
    const struct {
        char const* code;
        char const* result;
        bool enabled;
    } steps[] = {
        {"return button:enabled()", "true", true},
        {"button:setEnabled(false)", "none", false},
        {"return button:isEnabled()", "false", false},
        {"button:setEnabled(1)", "none", true},
        {"button:setEnabled()", "none", false},
        {"button:setEnabled(true) return button:enabled()", "true", true},
        {"button:setEnabled(nil)", "none", false},
    };
    for (auto const& s : steps) {
        EXPECT_EQ(Run(s.code), s.result) << s.code;
        EXPECT_EQ(button->IsEnabled(), s.enabled) << s.code;
    }
    // Called with a dot, the functions take their object as the first argument, so a wrong one can
    // be put in its place: a node of another class, a table or a number.
    const struct {
        char const* code;
        char const* error;
    } errors[] = {
        {"return button.enabled(sprite)", "bad argument #1 to 'enabled' (not a Button)"},
        {"button.setEnabled(sprite, true)", "bad argument #1 to 'setEnabled' (not a Button)"},
        {"return button.isEnabled({})", "bad argument #1 to 'isEnabled'"},
        {"return button.isEnabled(1)", "bad argument #1 to 'isEnabled'"},
    };
    for (auto const& e : errors) {
        std::string const result = Run(e.code);
        // Looks for the text anywhere in the result, as the message may carry more around it.
        EXPECT_NE(result.find(e.error), std::string::npos) << e.code << " -> " << result;
    }
    EXPECT_TRUE(boxes.empty()) << "the class table comes from the sprite class script";
}
