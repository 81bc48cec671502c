/*
 * Checks how a Slider maps pointer positions to values, moves its thumb, steps through its buttons
 * and reports changes. The helpers build a slider either in code from pictures or through the
 * object factory from a description, with Report() as its callback, which appends values to the
 * shared g_Reports. Creating a slider through Horizontal() or FromData() empties that list, so
 * build the sliders before counting reports. The first tests call the mouse handlers directly,
 * while the SliderInput fixture sends messages through the input handler and a game tree, where
 * the order of listeners matters too.
 */
#include "engine/sprite/Slider.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/Message.h"
#include "engine/graphics/Image.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace Orv2;

namespace {

// Only the size matters here: a slider built in code takes the sizes of its track and thumb from
// its pictures.
SmartPtr<Image> Picture(int width, int height)
{
    return new Image(new GraphicsTest::MemoryImageData(width, height), 1, 1);
}

// The flag is the state of the left button at the time of the message, so presses and drags pass
// true, while releases keep the default because the button is already up.
MouseMessageData At(float x, float y, bool left = false)
{
    return MouseMessageData(x, y, BitFlags_t<eMouseState>(left ? MOUSE_LEFT : 0u), false);
}

/// The values reported through the callback slot, in order.
std::vector<float> g_Reports;

// The list is global because a plain function pointer carries no state. A failed ASSERT only
// leaves this function, not the test that caused the call.
void Report(BaseObject*, BaseObject* sender)
{
    Slider const* const slider = CheckCast<Slider>(sender);
    ASSERT_NE(slider, nullptr) << "the slider reports itself";
    g_Reports.push_back(slider->GetValue());
}

/// A 200 x 20 track at (100, 50) with a 20 x 20 thumb, range 0..1: the segment runs from
/// its own (10, 10) to (190, 10).
SmartPtr<Slider> Horizontal()
{
    g_Reports.clear();
    return new Slider(100, 50, Picture(200, 20), Picture(20, 20), nullptr, &Report);
}

Point_t<float> ThumbAt(Slider const& slider)
{
    // The holder's position is in the slider's own coordinates, like its start and end points. A
    // thumb at (10, 10) on the slider at (100, 50) is at (110, 60) for the pointer.
    return Point_t<float>(slider.GetThumbHolder()->GetX(), slider.GetThumbHolder()->GetY());
}

using Keys = std::vector<std::pair<char const*, char const*>>;

SmartPtr<PropertyNode> Description(char const* name, char const* type, Keys const& keys)
{
    SmartPtr<PropertyNode> node(new PropertyNode(name, type));
    for (auto const& key : keys)
        node->InsertProperty(new PropertyValue(key.first, std::string(key.second), true));
    return node;
}

/// A slider's description: a track 200 x 20 unless the keys size it, a centred 20 x 20
/// thumb and, when asked, 30 x 20 step buttons.
SmartPtr<PropertyNode> SliderDescription(Keys keys, bool stepButtons)
{
    // The keys are taken by value so that missing sizes can be added. They go in front of the
    // caller's keys, and a size the caller gave is left alone.
    for (auto const& size : {std::pair("width", "200"), {"height", "20"}}) {
        // Compares as std::string, since == on two char pointers would compare addresses.
        auto const given = [&](auto const& key) { return std::string(key.first) == size.first; };
        if (std::none_of(keys.begin(), keys.end(), given))
            keys.insert(keys.begin(), size);
    }
    SmartPtr<PropertyNode> const node = Description("slider", "Slider", keys);
    // The centred anchor puts the middle of the thumb on its holder, which runs along the segment.
    // The parts come after the slider's own keys, so those are read by the time a part is built.
    node->InsertProperty(
        Description("button", "Button", {{"width", "20"}, {"height", "20"}, {"anchorpoint", "center"}}));
    if (stepButtons) {
        for (char const* const part : {"incbutton", "decbutton"})
            node->InsertProperty(Description(part, "Button", {{"width", "30"}, {"height", "20"}}));
    }
    return node;
}

/// The slider of SliderDescription, built through the factory, reporting its values.
SmartPtr<Slider> FromData(Keys const& keys, bool stepButtons)
{
    g_Reports.clear();
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(SliderDescription(keys, stepButtons)));
    SmartPtr<Slider> const slider(CheckCast<Slider>(made));
    // The cast gives null if the factory made something else, and the caller gets that null. The
    // callback is attached only once the slider is finished, so nothing from its construction
    // lands in the list.
    if (slider)
        slider->SetTargetAndMethod(nullptr, &Report);
    return slider;
}

void ExpectPoint(Point_t<float> const& actual, float x, float y, char const* what)
{
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
}

} // namespace

// The ends lie half a thumb inside the track: 20 / 2 = 10 and 200 - 10 = 190. That leaves 180 px
// for the whole range, so a quarter is at 10 + 45 = 55.
TEST(Slider, TheSegmentFollowsTheSizesOfTrackAndThumb)
{
    SmartPtr<Slider> const slider = Horizontal();
    ExpectPoint(slider->GetStartPoint(), 10, 10, "start");
    ExpectPoint(slider->GetEndPoint(), 190, 10, "end");
    slider->SetValue(0.25f);
    ExpectPoint(ThumbAt(*slider), 55, 10, "a quarter along");
    // The holder is at (155, 60) on screen. The point lies up and to the left of it, so a thumb
    // hanging from its top left corner would miss it.
    EXPECT_TRUE(slider->GetThumb()->IsInside(150, 55)) << "the thumb is centred on its holder";

    SmartPtr<Slider> const upright = FromData({{"vertical", "true"}, {"width", "20"}, {"height", "200"}}, false);
    ASSERT_NE(upright, nullptr);
    ExpectPoint(upright->GetStartPoint(), 10, 10, "vertical start");
    ExpectPoint(upright->GetEndPoint(), 10, 190, "vertical end");

    // One coordinate from data replaces the computed point as a whole: the other coordinate of
    // that end becomes 0, not 10.
    SmartPtr<Slider> const given = FromData({{"minx", "30"}, {"maxy", "5"}}, false);
    ExpectPoint(given->GetStartPoint(), 30, 0, "start from data");
    ExpectPoint(given->GetEndPoint(), 0, 5, "end from data");
}

TEST(Slider, APressOnTheTrackMovesTheThumbThere)
{
    SmartPtr<Slider> const slider = Horizontal();
    // Pointer x 250 is 150 on the slider, 140 px past the start. The y of 53 has no effect, as the
    // thumb stays on the segment.
    EXPECT_TRUE(slider->OnMouseLeftDown(At(250, 53, true)));
    ExpectPoint(ThumbAt(*slider), 150, 10, "thumb");
    EXPECT_NEAR(slider->GetValue(), 140.0f / 180.0f, 1e-6);
    EXPECT_EQ(g_Reports.size(), 1u);
    EXPECT_TRUE(slider->GetThumb()->IsStateSet(SPRITESTATE_PRESSED));
    // The thumb has jumped under the pointer, so it counts as hovered without a move in between.
    EXPECT_TRUE(slider->GetThumb()->IsStateSet(SPRITESTATE_OVER));

    EXPECT_FALSE(slider->OnMouseLeftUp(At(250, 53)));
    EXPECT_FALSE(slider->GetThumb()->IsStateSet(SPRITESTATE_PRESSED));
    EXPECT_EQ(g_Reports.size(), 1u) << "a release reports nothing";
    EXPECT_FALSE(slider->OnMouseLeftDown(At(99, 60, true))) << "beside the track";
    EXPECT_EQ(g_Reports.size(), 1u);
}

TEST(Slider, TheHeldThumbFollowsThePointerWithinTheEnds)
{
    SmartPtr<Slider> const slider = Horizontal();
    slider->SetValue(0.25f);
    // The thumb's centre is at 155 on screen. The distance of 5 is kept for the whole drag, so the
    // thumb does not jump to the pointer.
    ASSERT_TRUE(slider->OnMouseLeftDown(At(160, 58, true))) << "on the thumb, 5 px right of its centre";
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f) << "the thumb stays where it was grabbed";
    // Moving from 160 to 178 shifts the thumb by 18, from 55 to 73, and (73 - 10) / 180 = 0.35.
    const struct {
        float x, y;
        float thumbX, value;
    } moves[] = {
        {178, 58, 73, 0.35f}, // 18 px right
        {178, 0, 73, 0.35f},  // off the track: only the projection counts
        {500, 58, 190, 1.0f}, // past the end
        {-50, 58, 10, 0.0f},  // before the start
    };
    for (auto const& m : moves) {
        EXPECT_FALSE(slider->OnMouseMoved(At(m.x, m.y, true)));
        EXPECT_FLOAT_EQ(ThumbAt(*slider).x, m.thumbX) << m.x;
        EXPECT_NEAR(slider->GetValue(), m.value, 1e-6) << m.x;
    }
    // SetValue() above added nothing, while the press and the second move are reported although
    // neither changed the value.
    EXPECT_EQ(g_Reports.size(), 5u) << "the press and every move";
    slider->OnMouseLeftUp(At(-50, 58));
    // The thumb was left at its start, 110 on screen, so this move passes over it with the button
    // up.
    slider->OnMouseMoved(At(110, 60));
    EXPECT_EQ(g_Reports.size(), 5u) << "a free move only lights the thumb";
    EXPECT_TRUE(slider->GetThumb()->IsStateSet(SPRITESTATE_OVER));
    EXPECT_FLOAT_EQ(ThumbAt(*slider).x, 10);
}

TEST(Slider, ValuesPastTheEndsAreClampedNotMirrored)
{
    // The negative rows tell clamping from a distance taken without its sign: mirrored, -1 would
    // end up at 1 instead of 0.
    const struct {
        float value, clamped, thumbX;
    } cases[] = {
        {1.5f, 1.0f, 190}, {-0.5f, 0.0f, 10}, {-1.0f, 0.0f, 10}, {1.0f, 1.0f, 190}, {0.0f, 0.0f, 10},
    };
    SmartPtr<Slider> const slider = Horizontal();
    for (auto const& c : cases) {
        slider->SetValue(c.value);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.clamped) << c.value;
        EXPECT_FLOAT_EQ(ThumbAt(*slider).x, c.thumbX) << c.value;
    }
    SmartPtr<Slider> const ranged = FromData({{"minvalue", "10"}, {"maxvalue", "20"}}, false);
    EXPECT_FLOAT_EQ(ranged->GetValue(), 10.0f) << "the first value lies below the range from data";
    EXPECT_FLOAT_EQ(ThumbAt(*ranged).x, 10);
    // The maximum is 1 by default, so the range has no length, and a plain (value - min) / (max -
    // min) would be 0 / 0.
    SmartPtr<Slider> const empty = FromData({{"minvalue", "1"}}, false);
    EXPECT_FLOAT_EQ(empty->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(ThumbAt(*empty).x, 10) << "an empty range places the thumb at the start";
}

TEST(Slider, StepButtonsStepByATenthWithinTheRange)
{
    SmartPtr<Slider> const slider = FromData({}, true);
    ASSERT_NE(slider->GetIncreaseButton(), nullptr);
    ASSERT_NE(slider->GetDecreaseButton(), nullptr);
    // The track's 200 plus two buttons of 30. They lie outside the track, from -30 to 0 and from
    // 200 to 230, so -15 and 215 are their middles.
    EXPECT_FLOAT_EQ(slider->GetTotalWidth(), 260);
    EXPECT_FLOAT_EQ(slider->GetTotalHeight(), 20);
    // Before the track and after it, centred on its height.
    EXPECT_TRUE(slider->GetDecreaseButton()->IsInside(-15, 10));
    EXPECT_FALSE(slider->GetDecreaseButton()->IsInside(1, 10));
    EXPECT_TRUE(slider->GetIncreaseButton()->IsInside(215, 1));
    const struct {
        float from;
        Button* button;
        float to;
    } steps[] = {
        {0.95f, slider->GetIncreaseButton(), 1.0f},
        {1.0f, slider->GetIncreaseButton(), 1.0f},
        {0.5f, slider->GetIncreaseButton(), 0.6f},
        {0.05f, slider->GetDecreaseButton(), 0.0f},
        {0.5f, slider->GetDecreaseButton(), 0.4f},
    };
    for (auto const& s : steps) {
        slider->SetValue(s.from);
        // Cleared for each row, so the count below covers one click. A click at the end of the
        // range is still reported once, though the value stays at 1.
        g_Reports.clear();
        float const x = s.button == slider->GetIncreaseButton() ? 215 : -15;
        // A step takes a full click, the press and the release on the same button.
        EXPECT_TRUE(s.button->OnMouseLeftDown(At(x, 10, true)));
        EXPECT_TRUE(s.button->OnMouseLeftUp(At(x, 10)));
        EXPECT_NEAR(slider->GetValue(), s.to, 1e-6) << s.from;
        EXPECT_EQ(g_Reports.size(), 1u);
        EXPECT_NEAR(ThumbAt(*slider).x, 10 + 180 * s.to, 1e-4) << s.from;
    }
}

TEST(Slider, AMinimumAboveItsMaximumIsOrdered)
{
    // The default range is 0 to 1, so a single key can already put the minimum above the maximum:
    // 5 alone gives 1 to 5. The last row shows that ordering has to wait for both keys. Swapping
    // as soon as 10 met the default maximum of 1 would end in 1 to 20.
    const struct {
        Keys keys;
        float min, max, first;
    } ranges[] = {
        {{{"minvalue", "20"}, {"maxvalue", "10"}}, 10, 20, 10},
        {{{"maxvalue", "-1"}}, -1, 0, 0},
        {{{"minvalue", "5"}}, 1, 5, 1},
        {{{"minvalue", "10"}, {"maxvalue", "20"}}, 10, 20, 10},
    };
    for (auto const& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.keys.front().first << " " << r.keys.front().second);
        SmartPtr<Slider> const slider = FromData(r.keys, false);
        EXPECT_FLOAT_EQ(slider->GetMinValue(), r.min);
        EXPECT_FLOAT_EQ(slider->GetMaxValue(), r.max);
        EXPECT_FLOAT_EQ(slider->GetValue(), r.first) << "0 within the range";
    }

    SmartPtr<Slider> const slider = FromData(ranges[0].keys, true);
    // A tenth of the range from 10 to 20 is 1. With the ends left in the wrong order the step
    // would be negative.
    const struct {
        Button* button;
        float to;
    } steps[] = {{slider->GetIncreaseButton(), 16}, {slider->GetDecreaseButton(), 14}};
    for (auto const& s : steps) {
        slider->SetValue(15);
        float const x = s.button == slider->GetIncreaseButton() ? 215 : -15;
        s.button->OnMouseLeftDown(At(x, 10, true));
        s.button->OnMouseLeftUp(At(x, 10));
        EXPECT_NEAR(slider->GetValue(), s.to, 1e-5) << "one step, not to an end";
    }
    slider->OnMouseLeftDown(At(190, 10, true));
    EXPECT_FLOAT_EQ(slider->GetValue(), 20) << "the track's end is the maximum";
}

TEST(Slider, StepButtonsSitAtTheEndsOfAVerticalTrack)
{
    SmartPtr<Slider> const slider = FromData({{"vertical", "true"}, {"width", "20"}, {"height", "200"}}, true);
    // Across its length the slider counts only the track, so the total width is 20 although the
    // buttons are 30 wide. Along it the buttons add 20 each.
    EXPECT_FLOAT_EQ(slider->GetTotalWidth(), 20);
    EXPECT_FLOAT_EQ(slider->GetTotalHeight(), 240);
    // The buttons are centred across the track, from x -5 to 25, and touch its ends, covering y
    // -20 to 0 and 200 to 220. The points at x -4 and 24 check that they stick out on both sides.
    const struct {
        Button* button;
        float x, y;
        bool inside;
    } points[] = {
        {slider->GetDecreaseButton(), 10, -10, true},  {slider->GetDecreaseButton(), 10, 1, false},
        {slider->GetDecreaseButton(), -4, -1, true},   {slider->GetIncreaseButton(), 10, 210, true},
        {slider->GetIncreaseButton(), 10, 199, false}, {slider->GetIncreaseButton(), 24, 219, true},
    };
    for (auto const& p : points)
        EXPECT_EQ(p.button->IsInside(p.x, p.y), p.inside) << p.x << ", " << p.y;
}

TEST(Slider, DisabledItIgnoresPressesButLetsGoOfTheThumb)
{
    SmartPtr<Slider> const slider = Horizontal();
    // Grabs the thumb at its centre, which gives the one report expected at the end.
    ASSERT_TRUE(slider->OnMouseLeftDown(At(110, 60, true)));
    slider->SetEnabled(false);
    EXPECT_FALSE(slider->GetThumb()->IsEnabled());
    EXPECT_FALSE(slider->OnMouseLeftDown(At(250, 60, true)));
    slider->OnMouseMoved(At(250, 60, true));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
    // The release has to reach a disabled slider too, or the thumb would stay pressed and carry on
    // with the drag once enabled again.
    slider->OnMouseLeftUp(At(250, 60));
    EXPECT_FALSE(slider->GetThumb()->IsStateSet(SPRITESTATE_PRESSED));
    EXPECT_EQ(g_Reports.size(), 1u);

    SmartPtr<Slider> const fromData = FromData({{"enabled", "false"}}, true);
    EXPECT_FALSE(fromData->IsEnabled());
    for (Button* const part : {fromData->GetThumb(), fromData->GetIncreaseButton(), fromData->GetDecreaseButton()})
        EXPECT_FALSE(part->IsEnabled()) << "parts built after the key follow the slider";
    // A full click on a disabled step button leaves the value alone.
    fromData->GetIncreaseButton()->OnMouseLeftDown(At(215, 10, true));
    fromData->GetIncreaseButton()->OnMouseLeftUp(At(215, 10));
    EXPECT_FLOAT_EQ(fromData->GetValue(), 0.0f);
    fromData->SetEnabled(true);
    EXPECT_TRUE(fromData->GetIncreaseButton()->IsEnabled());
}

TEST(Slider, PartsThatAreNoButtonsAreLeftOut)
{
    SmartPtr<PropertyNode> const node = Description("slider", "Slider", {{"width", "200"}, {"height", "20"}});
    // A part of the wrong class is dropped, and so is a part given as a plain value rather than a
    // node, even if its text is "Button".
    node->InsertProperty(Description("button", "Sprite", {{"width", "20"}, {"height", "20"}}));
    node->InsertProperty(new PropertyValue("incbutton", std::string("Button"), true));
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(node));
    auto* const slider = CheckCast<Slider>(made);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetThumb(), nullptr);
    EXPECT_EQ(slider->GetIncreaseButton(), nullptr);
    EXPECT_TRUE(slider->OnMouseLeftDown(At(100, 10, true))) << "the track still takes presses";
    // 100 is the middle of the track, so the value is a half whether or not the ends are moved in
    // by a thumb.
    EXPECT_NEAR(slider->GetValue(), 0.5f, 1e-6);
    // With no thumb there is nothing to hold, so a move or release after the press must also cope
    // with the missing part.
    EXPECT_FALSE(slider->OnMouseMoved(At(150, 10, true)));
    EXPECT_FALSE(slider->OnMouseLeftUp(At(150, 10)));
    EXPECT_NE(slider->QueryInterface(iInputListener::rtti), nullptr);
    EXPECT_NE(slider->QueryInterface(iGuiMethod::rtti), nullptr);
}

namespace {

/// A tree holding one slider, fed through the input handler.
class SliderInput : public testing::Test {
protected:
    void SetUp() override
    {
        // The tree comes first because the handler is given a plain pointer to it. TearDown()
        // removes the handler before the fixture's members, and with them the tree, are destroyed.
        tree = new GameTree();
        InputHandler::CreateInstance(tree.Get());
    }
    void TearDown() override { InputHandler::RemoveInstance(); }

    void Hold(GameNode* node) { GameTree::LinkNodeUnder(tree, node); }

    /// One frame carrying one pointer message.
    void Send(int id, float x, float y)
    {
        // The button state is carried from one message to the next: a press sets it, moves keep it
        // and a release clears it before the message is built. A move between press and release
        // therefore arrives as a drag.
        bool const left = id == MSG_MOUSE_LEFT_DOWN || pressed;
        pressed = left && id != MSG_MOUSE_LEFT_UP;
        InputHandler::g_Instance->ProcessMessage(Message(
            id, new MouseMessageData(x, y, BitFlags_t<eMouseState>(pressed ? MOUSE_LEFT : 0u), false)));
        // The update is the frame in which the message takes effect, so results can be checked as
        // soon as Send() returns.
        InputHandler::g_Instance->OnUpdate(16);
    }

    SmartPtr<GameTree> tree;
    bool pressed = false;
};

} // namespace

TEST_F(SliderInput, ItsThumbIsDraggedWhereverTheSliderWasBuilt)
{
    // Both thumbs start at x 110, one at y 60 and the other at y 160. The press at 115 is off
    // centre, and 18 px of movement is 18 / 180 = 0.1.
    SmartPtr<Slider> const inCode = Horizontal();
    SmartPtr<Slider> const fromData = FromData({{"x", "100"}, {"y", "150"}}, false);
    Hold(inCode);
    Hold(fromData);
    for (float const y : {60.0f, 160.0f}) {
        // Both sliders write to the same list, so each round starts from an empty one.
        g_Reports.clear();
        Send(MSG_MOUSE_MOVE, 115, y);
        Send(MSG_MOUSE_LEFT_DOWN, 115, y);
        Send(MSG_MOUSE_MOVE, 133, y);
        Send(MSG_MOUSE_LEFT_UP, 133, y);
        Slider const& slider = y < 100 ? *inCode : *fromData;
        EXPECT_NEAR(slider.GetValue(), 0.1f, 1e-6) << y;
        EXPECT_EQ(g_Reports.size(), 2u) << y << ": the slider itself reports the press and the move";
        EXPECT_FALSE(slider.GetThumb()->IsStateSet(SPRITESTATE_PRESSED));
    }
}

TEST_F(SliderInput, AStepButtonTakesItsClickBeforeTheSlider)
{
    SmartPtr<Slider> const slider = FromData({{"x", "100"}, {"y", "50"}}, true);
    Hold(slider);
    // 315 is 215 on the slider, the middle of the increase button.
    Send(MSG_MOUSE_MOVE, 315, 60);
    Send(MSG_MOUSE_LEFT_DOWN, 315, 60);
    Send(MSG_MOUSE_LEFT_UP, 315, 60);
    EXPECT_NEAR(slider->GetValue(), 0.1f, 1e-6);
    // A second report would mean that the slider had handled the click as well.
    EXPECT_EQ(g_Reports.size(), 1u);
}

TEST_F(SliderInput, AListenerShownInFrontEndsTheDrag)
{
    SmartPtr<Slider> const slider = Horizontal();
    Hold(slider);
    Send(MSG_MOUSE_LEFT_DOWN, 110, 60);
    ASSERT_TRUE(slider->GetThumb()->IsStateSet(SPRITESTATE_PRESSED));
    SmartPtr<Dialog> const modal(new Dialog(nullptr));
    Hold(modal);
    // The fixture now counts the button as up, so the move below arrives without it, although the
    // slider never saw the release.
    Send(MSG_MOUSE_LEFT_UP, 110, 60); // taken by nobody: the dialog hides the slider
    modal->SetVisible(false);
    Send(MSG_MOUSE_MOVE, 200, 60);
    EXPECT_FALSE(slider->GetThumb()->IsStateSet(SPRITESTATE_PRESSED));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f) << "a move without a held thumb drags nothing";
}

TEST_F(SliderInput, InADialogItReportsItsMovesAsCommands)
{
    struct Commands : Dialog {
        using Dialog::Dialog;
        // Records the command's name in place of the dialog's own handling; the name is that of
        // the slider in the description.
        void HandleCommand(std::string const& command, BaseObject*) override { received.push_back(command); }
        std::vector<std::string> received;
    };
    SmartPtr<PropertyNode> const description = Description("dialog", "Dialog", {{"width", "400"}, {"height", "100"}});
    auto* const components = new PropertyVector("components");
    // No callback is set here: a slider built among a dialog's components reports to the dialog by
    // itself.
    components->InsertProperty(SliderDescription({{"name", "SLIDER_FXVOL"}, {"x", "100"}}, true));
    description->InsertProperty(components);
    SmartPtr<Commands> const dialog(new Commands(description));
    dialog->OnActivate();
    Hold(dialog);
    auto* const built = CheckCast<Slider>(dialog->GetChild("SLIDER_FXVOL", true));
    ASSERT_NE(built, nullptr);

    // The thumb's centre is at 110. A move of 18 px gives 0.1, and the click on the increase
    // button at 315 adds another 0.1.
    Send(MSG_MOUSE_LEFT_DOWN, 110, 10);
    Send(MSG_MOUSE_MOVE, 128, 10);
    Send(MSG_MOUSE_LEFT_UP, 128, 10);
    Send(MSG_MOUSE_LEFT_DOWN, 315, 10);
    Send(MSG_MOUSE_LEFT_UP, 315, 10);
    EXPECT_EQ(dialog->received, std::vector<std::string>(3, "SLIDER_FXVOL")) << "press, move and step";
    EXPECT_NEAR(built->GetValue(), 0.2f, 1e-6) << "the step button kept its own callback";
}
