/*
 * Plays the game through simulated input to check how players are added, switched and removed, how
 * settings are kept or dropped, and whether names and the settings box fit on the screen. Each
 * test builds a vector of stages that return false to wait and true when done, and passes it to
 * Play(). The helpers above the tests aim clicks at what is drawn, read volumes and stored values,
 * and measure pixels by comparing a screen drawn with a node to one without it. The order of
 * stages matters, since players, dialogs and settings left by one are the starting point of the
 * next.
 */
#include "engine/framework/Application.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Font.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/SettingsStore.h"
#include "engine/math/Region.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/LabelInput.h"
#include "engine/sprite/Slider.h"
#include "engine/sprite/Switch.h"
#include "source/dialogs/DialogNameInput.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/dialogs/DialogSettings.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/scenes/SceneTrophy.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5GameSettings.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"
#include "tests/main/GameHome.h"
#include "tests/main/GameJourney.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/platform/XServer.h"

using namespace GameTest;
using Varnel5::DialogNameInput;
using Varnel5::DialogPlayerSelect;
using Varnel5::DialogSettings;

namespace {

/// Players added, switched and removed, and the settings changed, through the real game.
using PlayersSettingsEndToEndDisplay = GameEndToEndDisplay;

char const SECOND_PLAYER[] = "Kit";

// Keeps the manager's order, so a comparison with a vector checks who exists and also the order in
// which they are listed.
std::vector<std::string> PlayerNames()
{
    std::vector<std::string> names;
    for (auto const& player : Orv2::PlayerManager::g_Instance->GetPlayers())
        names.push_back(player->GetName().GetBytes());
    return names;
}

// Empty when the scene has no such label, so Greets() answers false for a real name and the
// failure message shows an empty greeting.
std::string Greeting()
{
    auto const* const label = Orv2::CheckCast<Orv2::Label>(CurrentScene()->GetChild("LABEL_WELCOME", true));
    return label ? label->GetText() : std::string();
}

bool Greets(std::string const& name)
{
    std::string const greeting = Greeting();
    // Compares the tail of the greeting with the name: for "Welcome Kit" and "Kit" it starts at 11
    // - 3 = 8. The size test has to come first, because with a greeting shorter than the name the
    // unsigned subtraction would wrap to a huge position.
    return greeting.size() >= name.size() && greeting.compare(greeting.size() - name.size(), name.size(), name) == 0;
}

// Takes the sprite itself, for buttons the dialogs hand out by index and not by name. The motion
// goes first so that the pointer is over the sprite before the button goes down.
void ClickSprite(Orv2::Sprite const* sprite)
{
    Orv2::Region_t<float> const area = ScreenArea(sprite);
    Orv2::Point_t<float> const middle((area.minX + area.maxX) / 2, (area.minY + area.maxY) / 2);
    PushMouse(SDL_MOUSEMOTION, middle);
    PushMouse(SDL_MOUSEBUTTONDOWN, middle);
    PushMouse(SDL_MOUSEBUTTONUP, middle);
}

/// The smallest rectangle that holds the pixels the node shows plainly.
Orv2::Region_t<float> PlainlyShown(Drawn const& drawn)
{
    // Starts inside out, with the minimum at the far corner and the maximum at zero, so the first
    // pixel found sets all four sides. If nothing shows, minX stays above maxX, which is how
    // ClickSlider() notices.
    Orv2::Region_t<float> area = {SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0};
    // The upper sides are one past the last pixel: a lone pixel at (10, 20) gives 10 to 11 and 20
    // to 21, so maxX - minX is the true width of 1.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (ShowsClearly(drawn, x, y))
                area = {std::min(area.minX, float(x)), std::min(area.minY, float(y)), std::max(area.maxX, float(x + 1)),
                        std::max(area.maxY, float(y + 1))};
    return area;
}

/// A click on the slider where a player sets the value: along its track as the window shows it,
/// the thumb, as wide as it shows, travelling from one end of the track to the other.
void ClickSlider(DialogSettings* dialog, char const* name, float value)
{
    auto* const slider = Orv2::CheckCast<Orv2::Slider>(dialog->GetChild(name, true));
    // A failed ASSERT leaves this function alone; the stage that called it carries on, with the
    // test marked as failed.
    ASSERT_NE(slider, nullptr) << name;
    // Hidden while the track is measured, so that a thumb reaching past the track can't stretch
    // the area, and shown again before its own pixels are measured.
    slider->GetThumb()->SetVisible(false);
    Orv2::Region_t<float> const track = PlainlyShown(DrawnBy(slider));
    slider->GetThumb()->SetVisible(true);
    Orv2::Region_t<float> const thumb = PlainlyShown(DrawnBy(slider->GetThumb()));
    ASSERT_LT(track.minX, track.maxX) << name << "'s track shows nowhere";
    ASSERT_LT(thumb.minX, thumb.maxX) << name << "'s thumb shows nowhere";
    float const half = (thumb.maxX - thumb.minX) / 2;
    // The middle of the thumb can only travel from half a thumb inside one end to half a thumb
    // inside the other. With a track from 100 to 300, a thumb 20 wide and a value of 0.2, that is
    // 100 + 10 + 180 * 0.2 = 146.
    Orv2::Point_t<float> const pixel(std::round(track.minX + half + (track.maxX - track.minX - 2 * half) * value),
                                     std::round((track.minY + track.maxY) / 2));
    PushMouse(SDL_MOUSEMOTION, pixel);
    PushMouse(SDL_MOUSEBUTTONDOWN, pixel);
    PushMouse(SDL_MOUSEBUTTONUP, pixel);
}

float Stored(char const* key)
{
    std::string text;
    // A missing key gives -1, which no volume in these tests equals, so it can't pass for a stored
    // setting.
    return Orv2::SettingsStore().ReadText("", key, text) ? std::strtof(text.c_str(), nullptr) : -1.0f;
}

// The level in force now, as against what Stored() reads; the settings test sets the two side by
// side to tell a change that is merely heard from one that was saved.
float SampleVolume()
{
    return Orv2::SoundManager::g_Instance->GetOverallSampleVolume();
}

// The same for streams, which follow the music slider, while the samples follow the effects
// slider.
float StreamVolume()
{
    return Orv2::SoundManager::g_Instance->GetOverallStreamVolume();
}

using PlatformTest::XServer;

/// Where the game's picture lies on a full screen: as large as it fits, in the middle.
XServer::Geometry Letterbox(XServer::Geometry const& screen)
{
    // The smaller ratio wins, so neither side outgrows the screen. A game of 800 by 600 on a
    // screen of 1280 by 720 has ratios 1.6 and 1.2; it is drawn 960 by 720 with bars of 160 at the
    // left and right.
    float const scale = std::min(float(screen.width) / SCREEN_WIDTH, float(screen.height) / SCREEN_HEIGHT);
    XServer::Geometry box;
    box.width = int(SCREEN_WIDTH * scale);
    box.height = int(SCREEN_HEIGHT * scale);
    box.x = (screen.width - box.width) / 2;
    box.y = (screen.height - box.height) / 2;
    return box;
}

/// The smallest rectangle that holds every pixel of the picture that isn't black.
XServer::Geometry LitArea(XServer::Picture const& picture)
{
    // The minimums start past the picture and the maximums at -1, so the first lit pixel sets them
    // all and a maxX still at -1 means the picture was black.
    int minX = picture.width;
    int minY = picture.height;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    XServer::Geometry lit;
    if (maxX >= 0) {
        // Both ends are lit pixels, hence the added one: columns 3 to 7 are 5 wide.
        lit = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    }
    return lit;
}

// Uses EXPECT throughout, so one run reports all the sides that are off and not merely the first.
void ExpectGeometry(XServer::Geometry const& got, XServer::Geometry const& expected, char const* what)
{
    EXPECT_EQ(got.x, expected.x) << what;
    EXPECT_EQ(got.y, expected.y) << what;
    EXPECT_EQ(got.width, expected.width) << what;
    EXPECT_EQ(got.height, expected.height) << what;
}

/// Clicks the middle of the named sprite where the full screen shows it, scaled into the letterbox.
bool ClickThroughLetterbox(XServer::Geometry const& letterbox, Orv2::GameNode* parent, char const* name)
{
    Orv2::Sprite const* const sprite = FindSprite(parent, name);
    // False lets the calling stage try again on a later call instead of aiming at nothing.
    if (!sprite)
        return false;
    Orv2::Region_t<float> const area = ScreenArea(sprite);
    // The letterbox keeps the proportions, so the width's scale serves for both directions. With a
    // box 960 wide starting at x 160 and a game 800 wide, the scale is 1.2 and a sprite centred on
    // 400 is clicked at 160 + 480 = 640.
    float const scale = float(letterbox.width) / SCREEN_WIDTH;
    Orv2::Point_t<float> const middle(letterbox.x + (area.minX + area.maxX) / 2 * scale,
                                      letterbox.y + (area.minY + area.maxY) / 2 * scale);
    PushMouse(SDL_MOUSEMOTION, middle);
    PushMouse(SDL_MOUSEBUTTONDOWN, middle);
    PushMouse(SDL_MOUSEBUTTONUP, middle);
    return true;
}

// On a travel of 200 pixels one pixel is worth 0.005, so this accepts an error of just under two
// pixels.
bool Near(float a, float b)
{
    // A click lands on a whole pixel of a segment some two hundred pixels long.
    return std::fabs(a - b) < 0.01f;
}

/// The picture of the game's window, kept beside the test's other temporary files for a look.
void KeepScreen(std::string const& name)
{
    PictureFiles::Bytes const file = PictureFiles::EncodePng(
        PictureFiles::MakePng(SCREEN_WIDTH, SCREEN_HEIGHT, PNG_COLOR_TYPE_RGB, 8, ReadScreen()));
    // The stream is a temporary, so the file is flushed and closed by the end of this statement.
    std::ofstream(::testing::TempDir() + "players-run-" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<char const*>(file.data()), static_cast<std::streamsize>(file.size()));
}

/// Eight characters the name field takes that a plain label would read as a line break.
char const ESCAPED_NAME[] = "Ann\\nBob";
/// The characters the generated fonts hold beyond ASCII lie below this.
constexpr unsigned long LAST_FONT_CHARACTER = 0x20AC;

// Asked for afresh whenever it is needed, since the tests leave the menu for other scenes and come
// back; null where the current scene has no such label.
Orv2::Label* Greeter()
{
    return Orv2::CheckCast<Orv2::Label>(CurrentScene()->GetChild("LABEL_WELCOME", true));
}

// The form the greeting takes on a single line. When the name gets a line of its own, the tests
// compare the words and the name separately instead.
std::string Welcome(std::string const& name)
{
    return Orv2::BasicProperties::GetString("CTEXT_WELCOME") + " " + name;
}

/// The label shows the text as it stands, on one line.
void ExpectOneLineAsTyped(Orv2::Label* label, std::string const& text, char const* where)
{
    ASSERT_NE(label, nullptr) << where;
    // Brings the layout up to date before the lines are read, so they belong to the label's
    // present text.
    label->Update();
    EXPECT_EQ(label->GetText(), text) << where;
    // Has to be an ASSERT, because the line below reads index 0. ESCAPED_NAME read as holding a
    // line break would give two lines, "Ann" and "Bob", and stop here.
    ASSERT_EQ(label->GetLines().size(), 1) << where;
    EXPECT_EQ(label->GetLines()[0].text.GetBytes(), text) << where;
}

/// Of the characters the field takes, the one the font draws widest.
std::string WidestCharacter(Orv2::Font const* font, Orv2::LabelInput const* field)
{
    // Two fonts are at work: the field's own font decides which characters count as accepted, and
    // the font passed in measures them.
    Orv2::Font const* const taken = field->GetLabel()->GetFont();
    std::string widest;
    float width = 0.0f;
    // Begins just after the space, which the game strips from the ends of a name. Without a font
    // the loop doesn't run at all and the result is empty.
    for (unsigned long c = '!'; font && c <= LAST_FONT_CHARACTER; ++c) {
        if (!taken->HasCharacter(c))
            continue;
        std::string const character = Orv2::UTF8String::ConvertUTF32CharacterToUTF8String(c);
        float const w = font->GetStringWidth(character, 0.0f, Orv2::FONTWIDTH_LAYOUT, 0, -1);
        // Strictly wider, so among characters of equal width the one with the lowest code wins and
        // the choice is the same on each run.
        if (w > width) {
            width = w;
            widest = character;
        }
    }
    return widest;
}

/// The fonts the game shows a player's name in, each with where: the widest name the name
/// field takes differs from one to the next.
struct NameFont {
    char const* where;
    char const* font;
    char const* section;
};
// The order here becomes the order in which the players are created, and the number of rows sets
// how many stages the widest names test prepares, so a new row is covered without touching the
// loops.
NameFont const NAME_FONTS[] = {
    {"the trophy room", "FontHeader", Orv2::SECTION_DEFAULT},
    {"the best times", Varnel5::SceneBlitzTimes::FONT_ROWS, Varnel5::SceneBlitzMenu::SECTION_BLITZ},
    {"the player list", "FontBody", Orv2::SECTION_DEFAULT},
    {"the greeting", "FontGreeting", Orv2::SECTION_DEFAULT},
};

/// As long a name as the field takes of the character the font draws widest.
std::string WidestName(NameFont const& place, Orv2::LabelInput const* field)
{
    auto const* const font = Orv2::CheckCast<Orv2::Font>(
        Orv2::ResourceManager::g_Instance->GetResource(place.font, place.section));
    // A missing font is reported here; the search below then finds no character and the name comes
    // out empty.
    EXPECT_NE(font, nullptr) << place.font;
    std::string const widest = WidestCharacter(font, field);
    std::string name;
    // Counts characters, not bytes: with a limit of 12 and a character of three bytes in UTF-8,
    // the name is 36 bytes long.
    for (int i = 0; i < field->GetMaxLength(); ++i)
        name += widest;
    return name;
}

/// The smallest area holding every pixel that differs between the two screens.
Orv2::Region_t<float> ChangedArea(Drawn const& drawn)
{
    // The maximums start at -1, so when the two screens are equal minX stays above maxX;
    // ExpectOnPlainWall() and ExpectWhole() read that as nothing drawn.
    Orv2::Region_t<float> area(SCREEN_WIDTH, SCREEN_HEIGHT, -1.0f, -1.0f);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            // The screens are rows of pixels with three bytes each, so on a screen 800 wide the
            // pixel at x 2, y 1 starts at byte (800 + 2) * 3 = 2406.
            std::size_t const at = (std::size_t(y) * SCREEN_WIDTH + x) * 3;
            // A difference in any of the three bytes counts, so the faint rim of a letter belongs
            // to the area too, unlike in PlainlyShown(), which goes by what shows clearly.
            if (std::equal(drawn.with.begin() + at, drawn.with.begin() + at + 3, drawn.without.begin() + at))
                continue;
            area.minX = std::min(area.minX, float(x));
            area.minY = std::min(area.minY, float(y));
            area.maxX = std::max(area.maxX, float(x + 1));
            area.maxY = std::max(area.maxY, float(y + 1));
        }
    }
    return area;
}

/// Where the label draws on the screen: the smallest area holding every pixel it changes.
Orv2::Region_t<float> DrawnArea(Orv2::GameNode* label)
{
    return ChangedArea(DrawnBy(label));
}

/// A step between a pixel and the one above it that the eye sees as an edge.
constexpr int VISIBLE_STEP = 24;
/// How far around what a label draws the wall stays plain.
constexpr int WALL_MARGIN = 2;

/// The label draws on plain wall, over none of the room's furniture: in the room drawn without
/// it, no edge runs across the area it draws on, a margin around it included. The walls'
/// stripes and panels run down the rooms; the top or bottom of what stands on a wall (a
/// sign's rim, a lamp) runs across.
void ExpectOnPlainWall(Orv2::GameNode* label, std::string const& where)
{
    // Both screens are needed for the area, but the edges are sought in the one without the label,
    // so the letters' own outlines don't count.
    Drawn const drawn = DrawnBy(label);
    Orv2::Region_t<float> const area = ChangedArea(drawn);
    ASSERT_LE(area.minX, area.maxX) << where << ": nothing is drawn";
    int const left = std::max(int(area.minX) - WALL_MARGIN, 0);
    int const right = std::min(int(area.maxX) + WALL_MARGIN, SCREEN_WIDTH);
    // Stops at row 1 and not 0, because each pixel is compared with the one above it and the top
    // row has none.
    int const top = std::max(int(area.minY) - WALL_MARGIN, 1);
    int const bottom = std::min(int(area.maxY) + WALL_MARGIN, SCREEN_HEIGHT);
    int edges = 0;
    std::string first;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            std::size_t const at = (std::size_t(y) * SCREEN_WIDTH + x) * 3;
            // One row of three-byte pixels earlier, which is the same column a line higher.
            std::size_t const above = at - std::size_t(SCREEN_WIDTH) * 3;
            // The largest change among the three colours counts, not their sum or average: from
            // (100, 100, 130) to (100, 100, 100) is a step of 30 and makes an edge, though two
            // colours stay the same.
            int step = 0;
            for (int c = 0; c < 3; ++c)
                step = std::max(step, std::abs(int(drawn.without[at + c]) - int(drawn.without[above + c])));
            // The increment runs only for a visible step, so edges counts them all while first
            // keeps the place of the earliest one for the message.
            if (step >= VISIBLE_STEP && edges++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    EXPECT_EQ(edges, 0) << where << ": drawn from x " << area.minX << " to " << area.maxX << ", y " << area.minY
                        << " to " << area.maxY << ", over what the room shows there, first at " << first;
}

/// The label shows the name whole on one line, and draws it within the room.
void ExpectWhole(Orv2::Label* label, std::string const& name, Orv2::Region_t<float> const& room,
                 std::string const& where)
{
    ASSERT_NE(label, nullptr) << where;
    label->Update();
    ASSERT_EQ(label->GetLines().size(), 1u) << where << ": " << name;
    EXPECT_EQ(label->GetLines()[0].text.GetBytes(), name) << where;
    // Measured from pixels and not from the layout's figures, so a letter that reaches past its
    // nominal width is caught as well.
    Orv2::Region_t<float> const drawn = DrawnArea(label);
    EXPECT_LE(drawn.minX, drawn.maxX) << where << ": " << name << " is not drawn";
    EXPECT_TRUE(drawn.minX >= room.minX && drawn.maxX <= room.maxX && drawn.minY >= room.minY &&
                drawn.maxY <= room.maxY)
        << where << ": " << name << " is drawn from x " << drawn.minX << " to " << drawn.maxX << ", y " << drawn.minY
        << " to " << drawn.maxY << ", beyond its room from x " << room.minX << " to " << room.maxX << ", y "
        << room.minY << " to " << room.maxY;
}

/// A best time of the level the best times show first, in the current player's name.
void AddBestTime(int timeMs)
{
    // The entry is given nothing but the time, so the intended player has to be current before
    // this is called; the stage that uses it checks that first.
    Orv2::SmartPtr<Orv2::HighScoreEntry> const entry(new Varnel5::Varnel5ScoreEntry(timeMs));
    Varnel5::SceneBlitzTimes::GetHighScoreTable(1)->AddScore(entry);
}

bool MenuTakesInput()
{
    // The gate before a click on the main menu: right after a dialog or a scene change at least
    // one of these may still fail, and the stage then waits.
    return IsCurrent(Varnel5::SCENE_SELECTION) && TakesInput(CurrentScene()) && !TopBox();
}

/// Closes a box the scene shows first; true while one is shown.
bool CloseBox()
{
    Orv2::Dialog* const box = TopBox();
    if (box && TakesInput(box))
        ClickChild(box, "BUTTON_CENTER");
    // Answers for the box found at the start of the call, so it is true even in the call that
    // clicks it away. Callers go on only when a later call finds none.
    return box != nullptr;
}

/// Top and bottom of what a part of a dialog shows on the screen: a label its text, any
/// other sprite its shape; a hidden part nothing.
void ShownSpan(Orv2::GameNode* node, float& top, float& bottom)
{
    // Returns before the children are visited, so a hidden part takes everything beneath it out of
    // the measurement.
    if (!node->IsVisible())
        return;
    // Labels are asked about first, because what counts for them is the band their text fills and
    // not the area of the node.
    if (auto* const label = Orv2::CheckCast<Orv2::Label>(node)) {
        label->Update();
        Orv2::Rectangle_t<float> const& text = label->GetTextBounds();
        // A label without text has no height and must not pull the span towards its position.
        if (text.height > 0.0f) {
            // The bounds are in the label's own coordinates; ToGlobal() puts them on the same
            // footing as the areas of the other sprites.
            top = std::min(top, label->ToGlobal(0.0f, text.y).y);
            bottom = std::max(bottom, label->ToGlobal(0.0f, text.y + text.height).y);
        }
    } else if (auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(node)) {
        Orv2::Region_t<float> const area = ScreenArea(sprite);
        top = std::min(top, area.minY);
        bottom = std::max(bottom, area.maxY);
    }
    // The children widen the same two values, so the caller ends up with one span for the whole
    // subtree. This also runs for nodes that are neither label nor sprite and merely hold others.
    for (Orv2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        ShownSpan(child, top, bottom);
}

/// How the box's height is spent: its height, the tallest band without a part between two
/// parts one above the other, and the margins above its first part and below its last.
struct BoxFit {
    float height = 0.0f;
    // Stays 0 when the parts touch or overlap, or when there are fewer than two of them.
    float widestGap = 0.0f;
    float topMargin = 0.0f;
    float bottomMargin = 0.0f;
};

BoxFit FitOf(Orv2::Dialog* box)
{
    std::vector<std::pair<float, float>> spans;
    for (Orv2::GameNode* part = box->GetComponentsNode()->GetFirstChild(); part; part = part->GetNextSibling()) {
        // Starts inside out and well beyond the screen, so the first visible piece sets both
        // values. A part that shows nothing keeps top above bottom and is left out below.
        float top = SCREEN_HEIGHT * 2.0f;
        float bottom = -top;
        ShownSpan(part, top, bottom);
        if (top <= bottom)
            spans.emplace_back(top, bottom);
    }
    // Pairs sort by their top first, which the sweep below relies on to meet the parts from the
    // top down.
    std::sort(spans.begin(), spans.end());
    Orv2::Region_t<float> const area = ScreenArea(box);
    BoxFit fit;
    fit.height = area.maxY - area.minY;
    // Leaves the gap and the margins at 0; front() on an empty vector would be undefined.
    if (spans.empty())
        return fit;
    fit.topMargin = spans.front().first - area.minY;
    float bottom = spans.front().second;
    // bottom is the lowest point reached so far, not the end of the previous part. For spans 10 to
    // 50, 20 to 30 and 60 to 80, the second lies inside the first and adds no gap, and the third
    // leaves a gap of 60 - 50 = 10.
    for (auto const& span : spans) {
        fit.widestGap = std::max(fit.widestGap, span.first - bottom);
        bottom = std::max(bottom, span.second);
    }
    fit.bottomMargin = area.maxY - bottom;
    return fit;
}

/// Names an online service in the string table, or none (both addresses empty).
void NameService(bool named)
{
    using Address = std::pair<char const*, char const*>;
    for (auto const& [key, address] : {Address{"HIGHSCORE_REQUEST_URL", "http://127.0.0.1:9/r"},
                                       Address{"HIGHSCORE_SUBMIT_URL", "http://127.0.0.1:9/s"}}) {
        // Replaces the text of an existing key in the table the dialogs read from, so it has to
        // run before the settings dialog is opened and stays in force until it is called again.
        Orv2::SmartPtr<Orv2::PropertyValue> const value(
            new Orv2::PropertyValue(key, std::string("String"), named ? address : ""));
        Orv2::BasicProperties::OnString(value);
    }
}

} // namespace

TEST_F(PlayersSettingsEndToEndDisplay, PlayersAreAddedSwitchedAndRemovedAndTheSettingsKeptOrDropped)
{
    auto const text = [](char const* key) { return Orv2::BasicProperties::GetString(key); };
    // Filled with the slider positions that were really reached when OK is clicked, then compared
    // with the sound manager, the settings file and the game settings.
    float stored[2] = {-1.0f, -1.0f};
    // The display's mode and the window's place are noted before the switch to full screen, to
    // prove afterwards that the first never changed and the second came back.
    SDL_DisplayMode displayMode{};
    XServer::Geometry windowed;
    XServer::Geometry letterbox;
    // The frames after the switch, drawn at the new size, before the screen is looked at.
    constexpr int FRAMES_AT_FULL_SCREEN = 3;
    // Counts the calls of the stage that looks at the full screen: with a limit of 3 the first two
    // calls only wait, and from the third on the other conditions decide.
    int fullScreenFrames = 0;
    std::vector<Stage> const stages = {
        {"the loading scene", [] { return IsCurrent(Varnel5::SCENE_LOAD); }},
        {"the menu", [] { return IsCurrent(Varnel5::SCENE_SELECTION); }},
        {"the first start asks for a name and cannot be skipped",
         [] {
             DialogNameInput* const dialog = DialogReady<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
             if (!dialog)
                 return false;
             EXPECT_TRUE(PlayerNames().empty());
             // With no player yet there is nobody to return to, so cancelling is barred; OK is
             // barred because the field is still empty.
             EXPECT_FALSE(Orv2::CheckCast<Orv2::Button>(dialog->GetChild("BUTTON_CANCEL", true))->IsEnabled());
             EXPECT_FALSE(Orv2::CheckCast<Orv2::Button>(dialog->GetChild("BUTTON_OK", true))->IsEnabled());
             // The blanks around the name are there on purpose: the field must keep them as typed,
             // and the player created from it must be listed without them.
             Type(std::string("  ") + PLAYER_NAME + " ");
             return true;
         }},
        {"the typed name, then OK",
         [] {
             DialogNameInput* const dialog = OpenDialog<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
             // Waits for the whole typed text, blanks included, so that OK isn't clicked on a name
             // that is only partly in.
             if (!dialog || dialog->GetNameInput()->GetText() != std::string("  ") + PLAYER_NAME + " ")
                 return false;
             return ClickChild(dialog, "BUTTON_OK");
         }},
        {"the first player, greeted",
         [] {
             if (OpenDialog<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER) || !TakesInput(CurrentScene()))
                 return false;
             EXPECT_EQ(PlayerNames(), std::vector<std::string>{PLAYER_NAME});
             EXPECT_EQ(CurrentPlayerName(), PLAYER_NAME);
             EXPECT_TRUE(Greets(PLAYER_NAME)) << Greeting();
             return ClickChild(CurrentScene(), "BUTTON_CHANGENAME");
         }},
        {"the player list, then add",
         [] {
             DialogPlayerSelect* const list = DialogReady<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
             return list && ClickChild(list, DialogPlayerSelect::BUTTON_ADD);
         }},
        {"a second name typed and Return",
         [] {
             DialogNameInput* const dialog = DialogReady<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
             if (!dialog)
                 return false;
             // Unlike at the first start there is a player to fall back on, so this dialog can be
             // cancelled.
             EXPECT_TRUE(Orv2::CheckCast<Orv2::Button>(dialog->GetChild("BUTTON_CANCEL", true))->IsEnabled());
             Type(SECOND_PLAYER);
             PressReturn();
             return true;
         }},
        {"both dialogs closed, the second player current and greeted",
         [] {
             if (OpenDialog<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER) || !TakesInput(CurrentScene()))
                 return false;
             // Return was pressed in the name dialog alone, yet the player list it was opened from
             // must be gone as well.
             EXPECT_EQ(OpenDialog<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT), nullptr);
             EXPECT_EQ(PlayerNames(), (std::vector<std::string>{PLAYER_NAME, SECOND_PLAYER}));
             EXPECT_EQ(CurrentPlayerName(), SECOND_PLAYER);
             EXPECT_TRUE(Greets(SECOND_PLAYER)) << Greeting();
             return ClickChild(CurrentScene(), "BUTTON_CHANGENAME");
         }},
        {"a switch to the first player",
         [] {
             DialogPlayerSelect* const list = DialogReady<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
             if (!list)
                 return false;
             // Index 1 is the player just added, since the list follows the order of creation.
             EXPECT_TRUE(list->GetNameButton(1)->IsChecked());
             ClickSprite(list->GetNameButton(0));
             return true;
         }},
        {"and back to the second",
         [] {
             // The list stays open during a switch, so the change of the current player is the
             // sign that the click has arrived.
             if (CurrentPlayerName() != PLAYER_NAME)
                 return false;
             DialogPlayerSelect* const list = OpenDialog<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
             EXPECT_TRUE(list->GetNameButton(0)->IsChecked());
             // The button of the current player is checked and disabled at once, so it can't be
             // chosen again.
             EXPECT_FALSE(list->GetNameButton(0)->IsEnabled());
             ClickSprite(list->GetNameButton(1));
             return true;
         }},
        {"the second player removed",
         [] {
             DialogPlayerSelect* const list = OpenDialog<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
             // Removing waits until the second player is current again, because the stages after
             // it expect that player to be gone and the first to remain.
             return CurrentPlayerName() == SECOND_PLAYER && ClickChild(list, DialogPlayerSelect::BUTTON_REMOVE);
         }},
        {"the question says yes",
         [&] {
             Scene const* const scene = CurrentScene();
             // The question is expected as the last dialog of the scene. While something else is
             // last, its header doesn't match the question's text and the stage waits.
             Orv2::Dialog* const box = scene->GetDialogs().back();
             auto const* const header = Orv2::CheckCast<Orv2::Label>(box->GetChild("HEADER", true));
             std::string const question = text(DialogPlayerSelect::TEXT_REMOVE_PLAYER_HEADER);
             if (!TakesInput(box) || !header || header->GetText() != question)
                 return false;
             return ClickChild(box, "BUTTON_RIGHT");
         }},
        {"the previous player takes over, then OK",
         [] {
             DialogPlayerSelect* const list = DialogReady<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
             if (!list)
                 return false;
             EXPECT_EQ(PlayerNames(), std::vector<std::string>{PLAYER_NAME});
             EXPECT_EQ(CurrentPlayerName(), PLAYER_NAME);
             EXPECT_TRUE(list->GetNameButton(0)->IsChecked());
             // The row that held the removed player must be emptied, not left with the old name.
             EXPECT_TRUE(Orv2::CheckCast<Orv2::Label>(list->GetNameLabel(1))->GetText().empty());
             return ClickChild(list, DialogPlayerSelect::BUTTON_OK);
         }},
        {"the menu greets the first player again, then the settings",
         [] {
             if (OpenDialog<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT) || !TakesInput(CurrentScene()))
                 return false;
             EXPECT_TRUE(Greets(PLAYER_NAME)) << Greeting();
             return ClickChild(CurrentScene(), "BUTTON_SETTINGS");
         }},
        {"both volumes moved",
         [] {
             DialogSettings* const dialog = DialogReady<DialogSettings>(Varnel5::DIALOG_SETTINGS);
             if (!dialog)
                 return false;
             EXPECT_FLOAT_EQ(dialog->GetSoundVolume(), 0.5f) << "a first start's volumes";
             EXPECT_FLOAT_EQ(dialog->GetMusicVolume(), 0.5f);
             // The shipped data names no online service: there is nothing to share.
             EXPECT_FALSE(dialog->GetChild(DialogSettings::SWITCH_SHARE_BEST_TIMES, true)->IsVisible());
             EXPECT_FALSE(dialog->GetChild(DialogSettings::LABEL_SHARETIMES, true)->IsVisible());
             // Both sliders are clicked in one call; the next stage waits until the two new levels
             // can be heard.
             ClickSlider(dialog, DialogSettings::SLIDER_FXVOL, 0.2f);
             ClickSlider(dialog, DialogSettings::SLIDER_MUSICVOL, 0.9f);
             return true;
         }},
        {"heard at once, then Cancel",
         [] {
             // The change has to be audible while the dialog is still open, before OK or Cancel.
             // Near() is needed because a click lands on a whole pixel and seldom gives exactly
             // 0.2 or 0.9.
             if (!Near(SampleVolume(), 0.2f) || !Near(StreamVolume(), 0.9f))
                 return false;
             return ClickChild(OpenDialog<DialogSettings>(Varnel5::DIALOG_SETTINGS), DialogSettings::BUTTON_CANCEL);
         }},
        {"the stored volumes back and nothing written, then the settings again",
         [] {
             if (OpenDialog<DialogSettings>(Varnel5::DIALOG_SETTINGS) || !TakesInput(CurrentScene()))
                 return false;
             // Exact values are right here, as no click is involved: Cancel must bring back the
             // levels from before, and the stored ones must never have moved.
             EXPECT_FLOAT_EQ(SampleVolume(), 0.5f);
             EXPECT_FLOAT_EQ(StreamVolume(), 0.5f);
             EXPECT_FLOAT_EQ(Stored("soundvolume"), 0.5f);
             EXPECT_FLOAT_EQ(Stored("musicvolume"), 0.5f);
             return ClickChild(CurrentScene(), "BUTTON_SETTINGS");
         }},
        {"both volumes moved again",
         [] {
             DialogSettings* const dialog = DialogReady<DialogSettings>(Varnel5::DIALOG_SETTINGS);
             if (!dialog)
                 return false;
             EXPECT_FLOAT_EQ(dialog->GetSoundVolume(), 0.5f) << "the cancelled change is gone";
             ClickSlider(dialog, DialogSettings::SLIDER_FXVOL, 0.3f);
             ClickSlider(dialog, DialogSettings::SLIDER_MUSICVOL, 0.8f);
             return true;
         }},
        {"then OK",
         [&] {
             DialogSettings* const dialog = OpenDialog<DialogSettings>(Varnel5::DIALOG_SETTINGS);
             // Waits until both clicks have been taken in, so that OK doesn't confirm a dialog
             // with one slider still at its old place.
             if (!Near(dialog->GetSoundVolume(), 0.3f) || !Near(dialog->GetMusicVolume(), 0.8f))
                 return false;
             // Keeps what the sliders really show, perhaps 0.298 for a wanted 0.3, so the stages
             // after this can compare closely instead of allowing for the click again.
             stored[0] = dialog->GetSoundVolume();
             stored[1] = dialog->GetMusicVolume();
             return ClickChild(dialog, DialogSettings::BUTTON_OK);
         }},
        {"the new volumes heard and in the settings file",
         [&] {
             if (OpenDialog<DialogSettings>(Varnel5::DIALOG_SETTINGS) || !TakesInput(CurrentScene()))
                 return false;
             EXPECT_FLOAT_EQ(SampleVolume(), stored[0]);
             EXPECT_FLOAT_EQ(StreamVolume(), stored[1]);
             // The file holds the number as text, so a little may be lost in writing and reading
             // it back; 1e-5 allows for that and is far below one pixel of the slider.
             EXPECT_NEAR(Stored("soundvolume"), stored[0], 1e-5);
             EXPECT_NEAR(Stored("musicvolume"), stored[1], 1e-5);
             EXPECT_FLOAT_EQ(Varnel5::Varnel5GameSettings::Instance()->GetSoundVolume(), stored[0]);
             EXPECT_FALSE(Varnel5::Varnel5Player::GetCurrent()->HasAnsweredShareOnline())
                 << "an untouched share switch is no answer";
             EXPECT_FALSE(Orv2::GameWindow::g_Instance->IsFullscreen()) << "the window's mode is kept";
             EXPECT_EQ(SDL_GetCurrentDisplayMode(0, &displayMode), 0) << SDL_GetError();
             return ClickChild(CurrentScene(), "BUTTON_SETTINGS");
         }},
        {"full screen chosen, then OK",
         [&] {
             DialogSettings* const dialog = DialogReady<DialogSettings>(Varnel5::DIALOG_SETTINGS);
             if (!dialog)
                 return false;
             EXPECT_FALSE(dialog->IsFullscreen());
             // Asks the X server itself where the window of this process lies, independently of
             // what the game believes. It has to happen before the clicks below change the mode.
             XServer const server;
             windowed = server.GeometryOf(server.WindowOf(getpid()));
             if (!ClickChild(dialog, DialogSettings::SWITCH_FULLSCREEN))
                 return false;
             return ClickChild(dialog, DialogSettings::BUTTON_OK);
         }},
        {"the desktop's full screen, the display's mode untouched",
         [&] {
             if (!Orv2::GameWindow::g_Instance->IsFullscreen())
                 return false;
             SDL_Window* const window = SDL_GetWindowFromID(Orv2::GameWindowMac::Instance()->GetWindowId());
             Uint32 const desktop = SDL_WINDOW_FULLSCREEN_DESKTOP;
             // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN, so a test
             // for non-zero would accept ordinary full screen too; only equality with the whole
             // mask tells them apart.
             EXPECT_EQ(SDL_GetWindowFlags(window) & desktop, desktop);
             SDL_DisplayMode now{};
             EXPECT_EQ(SDL_GetCurrentDisplayMode(0, &now), 0) << SDL_GetError();
             // Ordinary full screen may change the resolution of the display, the desktop kind
             // leaves it alone, so size and refresh rate must equal those read before.
             EXPECT_EQ(now.w, displayMode.w);
             EXPECT_EQ(now.h, displayMode.h);
             EXPECT_EQ(now.refresh_rate, displayMode.refresh_rate);
             std::string text;
             EXPECT_TRUE(Orv2::SettingsStore().ReadText("", "fullscreen", text));
             EXPECT_EQ(text, "true");
             return true;
         }},
        {"the window covers the screen, the menu's picture scaled and letterboxed in it",
         [&] {
             // There is no window manager on the tests' server: nobody but the game sizes the window.
             if (++fullScreenFrames < FRAMES_AT_FULL_SCREEN || OpenDialog<DialogSettings>(Varnel5::DIALOG_SETTINGS) ||
                 !TakesInput(CurrentScene()))
                 return false;
             XServer const server;
             XServer::Geometry const screen = server.Screen();
             Window const window = server.WindowOf(getpid());
             ExpectGeometry(server.GeometryOf(window), screen, "the window");
             // Computed from the real screen and kept, because the next stage needs the same box
             // to aim its clicks.
             letterbox = Letterbox(screen);
             EXPECT_GT(letterbox.width, SCREEN_WIDTH) << "the tests' screen is larger than the game";
             EXPECT_TRUE(letterbox.x > 0 || letterbox.y > 0) << "the tests' screen is not 4:3";
             // Equality checks both halves at once: the bars around the picture are black, and the
             // picture itself reaches all four sides of its box.
             ExpectGeometry(LitArea(server.PictureOf(window)), letterbox, "the picture");
             return ClickThroughLetterbox(letterbox, CurrentScene(), "BUTTON_SETTINGS");
         }},
        {"the settings, opened by a click through the letterbox; full screen unticked there, then OK",
         [&] {
             DialogSettings* const dialog = DialogReady<DialogSettings>(Varnel5::DIALOG_SETTINGS);
             if (!dialog)
                 return false;
             EXPECT_TRUE(dialog->IsFullscreen());
             // Sprites still report their places in the game's own coordinates, so both clicks
             // have to be converted to the screen. The switch comes first, and OK is clicked only
             // if it was found.
             return ClickThroughLetterbox(letterbox, dialog, DialogSettings::SWITCH_FULLSCREEN) &&
                    ClickThroughLetterbox(letterbox, dialog, DialogSettings::BUTTON_OK);
         }},
        {"the window back in its place at the game's size",
         [&] {
             if (Orv2::GameWindow::g_Instance->IsFullscreen())
                 return false;
             XServer const server;
             // Position and size are both compared, so a window of the right size that came back
             // somewhere else fails.
             ExpectGeometry(server.GeometryOf(server.WindowOf(getpid())), windowed, "the window");
             EXPECT_EQ(windowed.width, SCREEN_WIDTH);
             std::string text;
             EXPECT_TRUE(Orv2::SettingsStore().ReadText("", "fullscreen", text));
             EXPECT_EQ(text, "false");
             return true;
         }},
        {"the game quits",
         [] {
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    Play(stages);
    EXPECT_EQ(m_ExitCode, 0);
}

TEST_F(PlayersSettingsEndToEndDisplay, NamesShowAsTypedAndTheWidestShowsWholeInTheGreeting)
{
    // Filled by the stage that types the name and read by the two stages after it, hence the
    // captures by reference.
    std::string widestName;
    // Stops short of the name question, which this test answers itself with a name of its own.
    std::vector<Stage> stages = ToTheMenuOpening();
    std::vector<Stage> const naming = {
        {"the first start asks for a name",
         [] {
             if (!DialogReady<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER))
                 return false;
             Type(ESCAPED_NAME);
             return true;
         }},
        {"the field shows the name as typed, then Return",
         [] {
             auto const* const dialog = OpenDialog<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
             if (!dialog || dialog->GetNameInput()->GetText() != ESCAPED_NAME)
                 return false;
             // Looks at the label inside the field, since the text of the field can be right while
             // its label breaks the line.
             ExpectOneLineAsTyped(dialog->GetNameInput()->GetLabel(), ESCAPED_NAME, "the field");
             PressReturn();
             return true;
         }},
        {"the greeting shows it as typed, then the trophy room",
         [] {
             if (OpenDialog<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER) || !TakesInput(CurrentScene()))
                 return false;
             ExpectOneLineAsTyped(Greeter(), Welcome(ESCAPED_NAME), "the greeting");
             return ClickChild(CurrentScene(), "BUTTON_TROPHY");
         }},
        {"the trophy room shows it as typed, then back to the menu",
         [] {
             if (!IsCurrent(Varnel5::SceneTrophy::SCENE_TROPHY) || !TakesInput(CurrentScene()))
                 return false;
             ExpectOneLineAsTyped(
                 Orv2::CheckCast<Orv2::Label>(CurrentScene()->GetChild(Varnel5::SceneTrophy::LABEL_PLAYER_NAME, true)),
                 ESCAPED_NAME, "the trophy room");
             return ClickChild(CurrentScene(), Varnel5::SceneTrophy::BUTTON_MAINMENU);
         }},
        {"the menu, then the player list",
         [] {
             if (!IsCurrent(Varnel5::SCENE_SELECTION) || !TakesInput(CurrentScene()))
                 return false;
             return ClickChild(CurrentScene(), "BUTTON_CHANGENAME");
         }},
        {"the list shows it as typed, then add",
         [] {
             DialogPlayerSelect* const list = DialogReady<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
             if (!list)
                 return false;
             // Index 0 is the only player at this point, the one with the backslash in the name.
             ExpectOneLineAsTyped(list->GetNameLabel(0), ESCAPED_NAME, "the player list");
             return ClickChild(list, DialogPlayerSelect::BUTTON_ADD);
         }},
        {"the longest name of the character the greeting draws widest",
         [&] {
             DialogNameInput* const dialog = DialogReady<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
             if (!dialog)
                 return false;
             Orv2::LabelInput const* const field = dialog->GetNameInput();
             // Measured with the font the greeting itself uses, while the field decides which
             // characters are allowed and how many.
             std::string const widest = WidestCharacter(Greeter()->GetFont(), field);
             for (int i = 0; i < field->GetMaxLength(); ++i)
                 widestName += widest;
             Type(widestName);
             return true;
         }},
        {"the field takes it whole, then Return",
         [&] {
             auto const* const dialog = OpenDialog<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
             if (!dialog)
                 return false;
             // A name the field had cut short is reported here, and the script still goes on to
             // make the player.
             EXPECT_EQ(dialog->GetNameInput()->GetText(), widestName);
             PressReturn();
             return true;
         }},
        {"the greeting shows the widest name whole, clear of the menu beside and below it",
         [&] {
             if (OpenDialog<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER) || !TakesInput(CurrentScene()) ||
                 CurrentPlayerName() != widestName)
                 return false;
             Orv2::Label* const greeting = Greeter();
             greeting->Update();
             // The words, then the name whole on its own line, drawn smaller to fit the room.
             std::vector<std::string> shown;
             for (Orv2::FontLine const& line : greeting->GetLines())
                 shown.push_back(line.text.GetBytes());
             EXPECT_EQ(shown, (std::vector<std::string>{Orv2::BasicProperties::GetString("CTEXT_WELCOME"), widestName}));
             // EXPECT_EQ doesn't stop the stage, so index 1 is read only if there really are two
             // lines. The width of a line is given before scaling, so it takes the label's scale
             // to compare it with the room.
             if (shown.size() == 2)
                 EXPECT_LE(greeting->GetLines()[1].width * greeting->GetScaleX(), greeting->GetMaxWidth());
             // A laid-out label is as large as its block of lines.
             Orv2::Region_t<float> const area = ScreenArea(greeting);
             EXPECT_TRUE(WithinScreen(area));
             // The greeting must end left of the projector screen and above the button for
             // changing the name, its neighbours on the menu.
             EXPECT_LE(area.maxX, ScreenArea(FindSprite(CurrentScene(), "PROJECTOR_SCREEN")).minX);
             EXPECT_LE(area.maxY, ScreenArea(FindSprite(CurrentScene(), "BUTTON_CHANGENAME")).minY);
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), naming.begin(), naming.end());
    Play(stages);
    EXPECT_EQ(m_ExitCode, 0);
}

TEST_F(PlayersSettingsEndToEndDisplay, TheWidestNamesTheFieldTakesShowWholeWhereverANameIsShown)
{
    // A player for the widest name of each font, in order; the same name once.
    std::vector<std::string> names;
    // The script is built before the names are known, so it holds stages for as many players as
    // there are fonts. If two fonts share their widest character there are only three names for
    // four fonts, and the stages for index 3 return true at once.
    constexpr std::size_t MOST = std::size(NAME_FONTS);
    // The field takes the name whole; Return makes the player, who sets a best time.
    auto const typed = [&names](std::size_t i) {
        // The index is copied because the parameter is gone when the stage runs; names is
        // referenced because it is filled only later, by a stage.
        return [&names, i] {
            if (i >= names.size())
                return true;
            auto const* const dialog = OpenDialog<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
            if (!dialog || dialog->GetNameInput()->GetText().empty())
                return false;
            EXPECT_EQ(dialog->GetNameInput()->GetText(), names[i]) << "the field cuts the widest name";
            PressReturn();
            return true;
        };
    };
    auto const made = [&names](std::size_t i) {
        return [&names, i] {
            if (i >= names.size())
                return true;
            if (!MenuTakesInput() || CurrentPlayerName() != names[i])
                return false;
            // Each later player is a second slower, 60000, 61000, 62000 ms and so on, so the best
            // times list them in the order of names and row i belongs to names[i].
            AddBestTime(60000 + 1000 * static_cast<int>(i));
            return true;
        };
    };
    std::vector<Stage> stages = ToTheMenuOpening();
    stages.push_back({"the first start asks for a name: the widest of each font", [&names] {
                          auto const* const dialog = DialogReady<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
                          if (!dialog)
                              return false;
                          // Has to wait for the name dialog, because the length limit and the
                          // accepted characters come from its field.
                          for (NameFont const& place : NAME_FONTS) {
                              std::string const name = WidestName(place, dialog->GetNameInput());
                              if (std::find(names.begin(), names.end(), name) == names.end())
                                  names.push_back(name);
                          }
                          Type(names.front());
                          return true;
                      }});
    stages.push_back({"the field takes the first, then Return", typed(0)});
    stages.push_back({"the first player with a best time", made(0)});
    // Starts at 1, since the first player was made by the name question of the first start; the
    // others go through the player list.
    for (std::size_t i = 1; i < MOST; ++i) {
        stages.push_back({"the player list", [&names, i] {
                              return i >= names.size() || ClickChild(CurrentScene(), "BUTTON_CHANGENAME");
                          }});
        stages.push_back({"add", [&names, i] {
                              if (i >= names.size())
                                  return true;
                              DialogPlayerSelect* const list =
                                  DialogReady<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
                              return list && ClickChild(list, DialogPlayerSelect::BUTTON_ADD);
                          }});
        stages.push_back({"the next name", [&names, i] {
                              if (i >= names.size())
                                  return true;
                              if (!DialogReady<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER))
                                  return false;
                              Type(names[i]);
                              return true;
                          }});
        stages.push_back({"the field takes it, then Return", typed(i)});
        stages.push_back({"the new player with a best time", made(i)});
    }
    stages.push_back({"the player list",
                      [] { return MenuTakesInput() && ClickChild(CurrentScene(), "BUTTON_CHANGENAME"); }});
    stages.push_back({"the list shows every name whole on its line", [&names] {
                          DialogPlayerSelect* const list =
                              DialogReady<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
                          if (!list)
                              return false;
                          // Proves that the list follows names, on which the use of one index for
                          // labels, buttons and names rests.
                          EXPECT_EQ(PlayerNames(), names);
                          for (std::size_t i = 0; i < names.size(); ++i)
                              ExpectWhole(list->GetNameLabel(int(i)), names[i], ScreenArea(list->GetNameButton(int(i))),
                                          "the player list");
                          return ClickChild(list, DialogPlayerSelect::BUTTON_OK);
                      }});
    // Each player in turn: the greeting and the trophy room.
    for (std::size_t i = 0; i < MOST; ++i) {
        stages.push_back({"the list, to choose a player", [&names, i] {
                              return i >= names.size() ||
                                     (MenuTakesInput() && ClickChild(CurrentScene(), "BUTTON_CHANGENAME"));
                          }});
        stages.push_back({"the player chosen", [&names, i] {
                              if (i >= names.size())
                                  return true;
                              DialogPlayerSelect* const list =
                                  DialogReady<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
                              if (!list)
                                  return false;
                              // Choosing takes at least two calls: one clicks the name and returns
                              // false, and a later one finds the player current and goes on to OK.
                              // A player who is current already is not clicked, as that button is
                              // disabled.
                              if (CurrentPlayerName() != names[i]) {
                                  ClickSprite(list->GetNameButton(int(i)));
                                  return false;
                              }
                              return ClickChild(list, DialogPlayerSelect::BUTTON_OK);
                          }});
        stages.push_back({"the greeting shows the name whole, then the trophy room", [&names, i] {
                              if (i >= names.size())
                                  return true;
                              if (!MenuTakesInput())
                                  return false;
                              // The free corner at the top left of the menu, bounded by the
                              // projector screen on the right and by the button for changing the
                              // name below.
                              Orv2::Region_t<float> const room(
                                  0.0f, 0.0f, ScreenArea(FindSprite(CurrentScene(), "PROJECTOR_SCREEN")).minX,
                                  ScreenArea(FindSprite(CurrentScene(), "BUTTON_CHANGENAME")).minY);
                              Orv2::Label* const greeting = Greeter();
                              greeting->Update();
                              // On one line, or the name whole on a line of its own below the words.
                              std::vector<std::string> shown;
                              for (Orv2::FontLine const& line : greeting->GetLines())
                                  shown.push_back(line.text.GetBytes());
                              std::string const words = Orv2::BasicProperties::GetString("CTEXT_WELCOME");
                              // Which of the two layouts appears depends on how wide the name is,
                              // so both are accepted; a name broken across lines or cut matches
                              // neither.
                              EXPECT_TRUE(shown == std::vector<std::string>{Welcome(names[i])} ||
                                          shown == (std::vector<std::string>{words, names[i]}))
                                  << "the greeting of " << names[i] << " shows " << ::testing::PrintToString(shown);
                              Orv2::Region_t<float> const drawn = DrawnArea(greeting);
                              EXPECT_TRUE(drawn.minX >= room.minX && drawn.maxX <= room.maxX && drawn.maxY <= room.maxY)
                                  << "the greeting of " << names[i];
                              // Fitting between its neighbours isn't enough, since the greeting
                              // could still lie across something painted into the background.
                              ExpectOnPlainWall(greeting, "the greeting of " + names[i]);
                              KeepScreen("greeting-" + std::to_string(i));
                              return ClickChild(CurrentScene(), "BUTTON_TROPHY");
                          }});
        stages.push_back({"the trophy room shows the name whole in its place, then back", [&names, i] {
                              if (i >= names.size())
                                  return true;
                              if (!IsCurrent(Varnel5::SceneTrophy::SCENE_TROPHY) || !TakesInput(CurrentScene()))
                                  return false;
                              auto* const label = Orv2::CheckCast<Orv2::Label>(
                                  CurrentScene()->GetChild(Varnel5::SceneTrophy::LABEL_PLAYER_NAME, true));
                              // The label is centred on its place; its width is the room the layout gives it.
                              float const middle = label->GetX();
                              // Half the room on each side of the centre: a label at x 400 with a
                              // width of 300 may draw from 250 to 550. The height isn't limited,
                              // beyond the screen itself.
                              float const half = label->GetMaxWidth() / 2.0f;
                              ExpectWhole(label, names[i],
                                          Orv2::Region_t<float>(middle - half, 0.0f, middle + half, SCREEN_HEIGHT),
                                          "the trophy room");
                              ExpectOnPlainWall(label, "the trophy room's name line of " + names[i]);
                              KeepScreen("trophy-room-" + std::to_string(i));
                              return ClickChild(CurrentScene(), Varnel5::SceneTrophy::BUTTON_MAINMENU);
                          }});
    }
    stages.push_back({"the blitz menu", [] { return MenuTakesInput() && ClickChild(CurrentScene(), "BUTTON_BLITZ"); }});
    stages.push_back({"its best times", [] {
                          auto* const menu = Orv2::CheckCast<Varnel5::SceneBlitzMenu>(CurrentScene());
                          // A box met on the first visit is closed by one call and the button
                          // clicked by a later one, because CloseBox() is true for as long as it
                          // found a box.
                          return menu && TakesInput(menu) && !CloseBox() && ClickChild(menu, "BUTTON_BLITZ_BESTTIMES");
                      }});
    stages.push_back({"each row shows its name whole, between its rank and its time", [&names] {
                          auto* const times = Orv2::CheckCast<Varnel5::SceneBlitzTimes>(CurrentScene());
                          if (!times || !TakesInput(times) || CloseBox())
                              return false;
                          // Gives the upper and lower limits for the rows; the sides come from the
                          // neighbours in each row.
                          Orv2::Region_t<float> const list = ScreenArea(FindSprite(times, "hiscores_list"));
                          // The first player set the fastest time: the rows hold the players in order.
                          for (std::size_t row = 0; row < names.size(); ++row) {
                              int const r = int(row);
                              // The room runs from the right edge of the drawn rank to the left
                              // edge of the drawn time, so a name that touches either fails. These
                              // are measured for each row because the digits differ in width.
                              ExpectWhole(times->GetNameLabel(r), names[row],
                                          Orv2::Region_t<float>(DrawnArea(times->GetRankLabel(r)).maxX, list.minY,
                                                                DrawnArea(times->GetTimeLabel(r)).minX, list.maxY),
                                          "the best times, row " + std::to_string(row + 1));
                          }
                          Application::QuitApp_Callback(nullptr, nullptr);
                          return true;
                      }});
    Play(stages);
    EXPECT_EQ(m_ExitCode, 0);
}

TEST_F(PlayersSettingsEndToEndDisplay, TheSettingsBoxFitsWhatItShowsWithAndWithoutAnOnlineService)
{
    // Indexed by the flag itself: fits[1] is the box with a service named, fits[0] the box without
    // one.
    BoxFit fits[2];
    std::vector<Stage> stages = ToTheMenu();
    // Both boxes are measured in one run. The case without a service comes last, which leaves the
    // table as the shipped data has it.
    for (bool const named : {true, false}) {
        stages.push_back({"the settings", [named] {
                              if (!MenuTakesInput())
                                  return false;
                              // Set before the click, so that the dialog finds the table already
                              // changed when it opens.
                              NameService(named);
                              return ClickChild(CurrentScene(), "BUTTON_SETTINGS");
                          }});
        stages.push_back({"how the box spends its height", [named, &fits] {
                              DialogSettings* const dialog = DialogReady<DialogSettings>(Varnel5::DIALOG_SETTINGS);
                              if (!dialog)
                                  return false;
                              Orv2::GameNode const* const share =
                                  dialog->GetChild(DialogSettings::SWITCH_SHARE_BEST_TIMES, true);
                              // Makes sure that the two measurements really differ in the share
                              // switch, without which comparing them would prove nothing.
                              EXPECT_EQ(share->IsVisible(), named);
                              fits[named] = FitOf(dialog);
                              EXPECT_TRUE(WithinScreen(ScreenArea(dialog)));
                              // Cancel and not OK, so that measuring changes no settings for the
                              // second round.
                              return ClickChild(dialog, DialogSettings::BUTTON_CANCEL);
                          }});
    }
    stages.push_back({"the game quits", [] {
                          if (!MenuTakesInput())
                              return false;
                          Application::QuitApp_Callback(nullptr, nullptr);
                          return true;
                      }});
    Play(stages);
    EXPECT_EQ(m_ExitCode, 0);
    BoxFit const& online = fits[1];
    BoxFit const& offline = fits[0];
    // Without the share switch the box closes up where it stood: no band of it is emptier
    // than the box with every part shown, and it ends as far below its buttons.
    EXPECT_LE(offline.widestGap, online.widestGap + 1.0f) << "an empty band of " << offline.widestGap << " px";
    // Both margins may differ by a pixel for rounding, so the height saved has to come from
    // between the parts and not from the edges of the box.
    EXPECT_NEAR(offline.bottomMargin, online.bottomMargin, 1.0f);
    EXPECT_NEAR(offline.topMargin, online.topMargin, 1.0f);
    // The gaps alone could stay equal in a box that didn't shrink at all, so the height must
    // really have gone down.
    EXPECT_LT(offline.height, online.height);
    // Allows two pixels of difference at most; a larger space below the last part than above the
    // first would mean the box ends too low.
    EXPECT_LE(online.bottomMargin, online.topMargin + 2.0f)
        << "the box ends as far below its last part as above its first";
}
