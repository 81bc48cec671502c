/*
 * Drives a LabelInput text field with pushed SDL events and checks its text, cursor, selection,
 * callbacks and pixels. Helpers such as Key, Type and Mouse only queue events; nothing reaches the
 * field until Deliver drains the queue and updates the input handler, which Press and Click do
 * themselves. Callbacks go to one shared recorder, which a test clears before the part it wants to
 * judge. The last test needs no window: it builds fields from XML through the object factory.
 */
#include "engine/sprite/LabelInput.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/TaskRender.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyStore.h"
#include "tests/framework/SdlEvents.h"
#include "tests/graphics/RendererDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Orv2;

namespace {

constexpr int WIDTH = 240;
constexpr int HEIGHT = 40;
constexpr int FIELD_X = 20;
constexpr int FIELD_Y = 10;
constexpr int INSIDE_Y = FIELD_Y + 5;

/// Every glyph 10 wide and 10 high, advancing 10: lower-case letters, digits, blank, "."
/// and ",", "é" and U+1F600. No upper-case letters, no "!".
SmartPtr<FontBitmap> MakeFont()
{
    std::vector<std::string> glyphs = {" ", ".", ",", "\xC3\xA9", "\xF0\x9F\x98\x80"};
    for (char c = 'a'; c <= 'z'; ++c)
        glyphs.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c)
        glyphs.emplace_back(1, c);
    std::string xml = "<root><Font id=\"font\" lineheight=\"12\"><Vector id=\"chars\">";
    for (std::string const& glyph : glyphs)
        xml += "<Char c=\"" + glyph + "\" sx=\"0\" sy=\"0\" sw=\"10\" sh=\"10\" width=\"10\"/>";
    xml += "</Vector></Font></root>";
    SmartPtr<PropertyStore> const store(new PropertyStore());
    EXPECT_TRUE(store->ParseFromBuffer(xml.c_str()));
    return new FontBitmap(store->GetProperty("font"));
}

/// What the field's four callbacks saw, in order.
struct Calls : BaseObject {
    static void Changed(BaseObject* target, BaseObject* sender) { Record(target, sender, "changed"); }
    static void Return(BaseObject* target, BaseObject* sender) { Record(target, sender, "return"); }
    static void Escape(BaseObject* target, BaseObject* sender) { Record(target, sender, "escape"); }
    static void Tab(BaseObject* target, BaseObject* sender) { Record(target, sender, "tab"); }
    // The three vectors grow together, so index i describes the same call in each. A sender that
    // is not a LabelInput fails the assertion, which returns before anything is stored.
    static void Record(BaseObject* target, BaseObject* sender, char const* what)
    {
        auto* const calls = static_cast<Calls*>(target);
        auto* const field = CheckCast<LabelInput>(sender);
        ASSERT_NE(field, nullptr);
        calls->names.push_back(what);
        calls->focused.push_back(field->HasFocus());
        calls->texts.push_back(field->GetText());
    }
    void Clear()
    {
        names.clear();
        focused.clear();
        texts.clear();
    }

    std::vector<std::string> names;
    std::vector<bool> focused;
    std::vector<std::string> texts;
};

/// The game window with its renderer, a tree with the input handler on it, and a field at
/// (FIELD_X, FIELD_Y), 200 x 12, whose label starts at the field's origin, so the boundary
/// before character i lies at FIELD_X + 10 i. Events go through the real window's pump.
class LabelInputDisplay : public GraphicsTest::RendererDisplay<WIDTH, HEIGHT> {
protected:
    void SetUp() override
    {
        RendererDisplay::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the code below would still run.
        if (HasFatalFailure())
            return;
        GameWindowMac* const window = GameWindowMac::Instance();
        ASSERT_NE(window, nullptr);
        m_WindowId = window->GetWindowId();
        tree = new GameTree();
        input = InputHandler::CreateInstance(tree.Get());
        font = MakeFont();
        field = new LabelInput(new Label(font, 0, 0, 200, 12, TEXTWRAP_AUTOWIDTH), FIELD_X, FIELD_Y, 200, 12);
        GameTree::LinkNodeUnder(tree, field);
        field->SetTargetAndMethod(&calls, &Calls::Changed);
        field->GetOnReturn().SetTargetAndMethod(&calls, &Calls::Return);
        field->GetOnEscape().SetTargetAndMethod(&calls, &Calls::Escape);
        field->GetOnTab().SetTargetAndMethod(&calls, &Calls::Tab);
        // Pointer moves reach the listeners only while the window has the focus.
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.windowID = m_WindowId;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        Push(focus);
        Deliver();
    }
    void TearDown() override
    {
        // The handler was created with a plain pointer to the tree, so it is removed before the
        // tree is released.
        InputHandler::RemoveInstance();
        field = nullptr;
        tree = nullptr;
        font = nullptr;
        RendererDisplay::TearDown();
    }

    /// Hands what was pushed to the field, with those modifier keys held.
    void Deliver(SDL_Keymod held = KMOD_NONE)
    {
        while (Platform::DispatchOneSystemEvent()) {
        }
        // SDL_PushEvent does not change SDL's modifier state, so it is set by hand just before the
        // update that handles the keys. The state is global: left set, it would turn the next
        // plain key into a shortcut or a selecting move.
        SDL_SetModState(held);
        input->OnUpdate(16);
        SDL_SetModState(KMOD_NONE);
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void Type(char const* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = m_WindowId;
        // Copies at most one byte less than the array holds; the event was zeroed, so the last
        // byte stays a terminator. Longer text would be cut.
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        Push(event);
    }
    void Key(Uint32 type, SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = m_WindowId;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.sym = key;
        Push(event);
    }
    /// One press and release, delivered with the modifiers held.
    void Press(SDL_Keycode key, SDL_Keymod held = KMOD_NONE)
    {
        // Both go out in one update, so keys that act on the press and keys that act on the
        // release have both acted.
        Key(SDL_KEYDOWN, key);
        Key(SDL_KEYUP, key);
        Deliver(held);
    }
    void Mouse(Uint32 type, int x, Uint8 clicks = 1)
    {
        Push(SdlTest::MouseEvent(type, m_WindowId, x, INSIDE_Y, SDL_BUTTON_LMASK, clicks));
    }
    void Click(int x, SDL_Keymod held = KMOD_NONE)
    {
        Mouse(SDL_MOUSEBUTTONDOWN, x);
        Mouse(SDL_MOUSEBUTTONUP, x);
        Deliver(held);
    }
    /// The focused field holding text, the cursor at cursor, callbacks not yet called.
    void Start(std::string const& text, int cursor)
    {
        field->SetFocus(true);
        field->ChangeInputText(text, false);
        field->SetCursorPosition(cursor, false, true);
        calls.Clear();
    }
    void Select(int from, int to)
    {
        // The first call drops a former selection and sets the fixed end at from; the second moves
        // the cursor and stretches the selection to it. Equal arguments select nothing.
        field->SetCursorPosition(from, false, true);
        field->SetCursorPosition(to, true, false);
    }
    // Tests add 1 or 2 to land inside a glyph and still be nearest this boundary: Edge(2) is 40
    // and halfway to the next is 45.
    static int Edge(int index) { return FIELD_X + 10 * index; }
    std::string Selected() const
    {
        // SubString is given a start and a count of characters; the end is exclusive, so 2 to 6 of
        // abcdefgh is cdef.
        return UTF8String(field->GetText()).SubString(field->GetSelStart(), field->GetSelEnd() - field->GetSelStart());
    }

    unsigned int m_WindowId = 0;
    SmartPtr<GameTree> tree;
    InputHandler* input = nullptr;
    SmartPtr<FontBitmap> font;
    SmartPtr<LabelInput> field;
    Calls calls;
};

TEST_F(LabelInputDisplay, TypedCharactersGoInAtTheCursorWhenTheFontHasThem)
{
    Click(Edge(0) + 1);
    ASSERT_TRUE(field->HasFocus());
    Type("ab");
    Type("\xC3\xA9");         // two bytes
    Type("\xF0\x9F\x98\x80"); // outside the basic plane
    Type("Z!");               // the font has neither
    Deliver();
    EXPECT_EQ(field->GetText(), "ab\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(field->GetCursorPos(), 4);
    EXPECT_EQ(field->GetLabel()->GetText(), field->GetText());
    // One call for each accepted character: a, b, é and the emoji. Typed text goes in a character
    // at a time, so ab counts twice although it came in one event, and Z and ! add nothing.
    EXPECT_EQ(calls.names, std::vector<std::string>(4, "changed"));

    Press(SDLK_LEFT);
    Press(SDLK_LEFT);
    Type("c");
    Deliver();
    EXPECT_EQ(field->GetText(), "abc\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(field->GetCursorPos(), 3);

    Click(WIDTH - 2); // outside: the focus goes
    EXPECT_FALSE(field->HasFocus());
    Type("d");
    Deliver();
    EXPECT_EQ(field->GetText(), "abc\xC3\xA9\xF0\x9F\x98\x80");
}

TEST_F(LabelInputDisplay, EditingKeysMoveDeleteAndSelect)
{
    struct Stroke {
        SDL_Keycode key;
        bool shift;
    };
    // A shifted move keeps the end where the selection began: from 3, Shift+Home selects 0 to 3
    // and a following Shift+End selects 3 to 6. With characters selected, Backspace and Delete
    // remove just those, so both turn abcdef with 1 to 3 selected into adef. A plain Right then
    // only drops the selection and leaves the cursor at its end, 3, instead of moving on to 4.
    const struct {
        char const* text;
        int cursor;
        std::vector<Stroke> strokes;
        char const* expected;
        int expectedCursor, selStart, selEnd;
    } cases[] = {
        {"abc", 0, {{SDLK_BACKSPACE, false}}, "abc", 0, 0, 0},
        {"abc", 3, {{SDLK_DELETE, false}}, "abc", 3, 3, 3},
        {"abcd", 2, {{SDLK_BACKSPACE, false}}, "acd", 1, 1, 1},
        {"abcd", 2, {{SDLK_DELETE, false}}, "abd", 2, 2, 2},
        {"abcd", 2, {{SDLK_LEFT, false}, {SDLK_LEFT, false}, {SDLK_LEFT, false}}, "abcd", 0, 0, 0},
        {"abcd", 2, {{SDLK_RIGHT, false}}, "abcd", 3, 3, 3},
        {"abcd", 2, {{SDLK_HOME, false}}, "abcd", 0, 0, 0},
        {"abcd", 2, {{SDLK_END, false}}, "abcd", 4, 4, 4},
        {"abcdef", 3, {{SDLK_HOME, true}}, "abcdef", 0, 0, 3},
        {"abcdef", 3, {{SDLK_HOME, true}, {SDLK_END, true}}, "abcdef", 6, 3, 6},
        {"abcdef", 3, {{SDLK_LEFT, true}, {SDLK_LEFT, true}}, "abcdef", 1, 1, 3},
        {"abcdef", 1, {{SDLK_RIGHT, true}, {SDLK_RIGHT, true}, {SDLK_LEFT, true}}, "abcdef", 2, 1, 2},
        {"abcdef", 1, {{SDLK_RIGHT, true}, {SDLK_RIGHT, true}, {SDLK_BACKSPACE, false}}, "adef", 1, 1, 1},
        {"abcdef", 1, {{SDLK_RIGHT, true}, {SDLK_RIGHT, true}, {SDLK_DELETE, false}}, "adef", 1, 1, 1},
        {"abcdef", 1, {{SDLK_RIGHT, true}, {SDLK_RIGHT, false}}, "abcdef", 3, 3, 3},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.cursor << ", case ending " << c.expectedCursor);
        Start(c.text, c.cursor);
        for (Stroke const& stroke : c.strokes)
            Press(stroke.key, stroke.shift ? KMOD_LSHIFT : KMOD_NONE);
        EXPECT_EQ(field->GetText(), c.expected);
        EXPECT_EQ(field->GetCursorPos(), c.expectedCursor);
        EXPECT_EQ(field->GetSelStart(), c.selStart);
        EXPECT_EQ(field->GetSelEnd(), c.selEnd);
        EXPECT_TRUE(field->HasFocus());
    }
}

TEST_F(LabelInputDisplay, DeleteRepeatsWhileHeldAndBackspaceActsOnRelease)
{
    Start("abcdef", 0);
    // No release comes between the presses; each of the three removes the character after the
    // cursor at 0, so abcdef becomes def.
    for (int repeat = 0; repeat < 3; ++repeat)
        Key(SDL_KEYDOWN, SDLK_DELETE); // the platform's key repeat
    Deliver();
    EXPECT_EQ(field->GetText(), "def");
    Key(SDL_KEYUP, SDLK_DELETE);
    // Shift alone edits nothing, so a shorter text after this press could only come from Delete
    // still acting.
    Key(SDL_KEYDOWN, SDLK_LSHIFT);
    Deliver();
    EXPECT_EQ(field->GetText(), "def") << "released: no more steps";

    field->SetCursorPosition(3, false, true);
    Key(SDL_KEYDOWN, SDLK_BACKSPACE);
    Deliver();
    EXPECT_EQ(field->GetText(), "def");
    Key(SDL_KEYUP, SDLK_BACKSPACE);
    Deliver();
    EXPECT_EQ(field->GetText(), "de");
}

TEST_F(LabelInputDisplay, AClickPutsTheCursorOnTheNearestBoundary)
{
    // Glyphs are 10 wide, so offsets 0 to 4 belong to the boundary on the left and 5 to 9 to the
    // next: x 45 gives 3. Edge(6) + 40 is 120, inside the field but past the text, and gives the
    // last boundary.
    const struct {
        int x;
        int cursor;
    } cases[] = {
        {Edge(2) + 3, 2},
        {Edge(2) + 6, 3},
        {Edge(2) + 5, 3}, // halfway goes right
        {FIELD_X, 0},
        {Edge(0) + 4, 0},
        {Edge(6) + 40, 6}, // past the text's end
    };
    for (auto const& c : cases) {
        // No case expects position 1, so a click that did nothing would fail.
        Start("abcdef", 1);
        Click(c.x);
        EXPECT_EQ(field->GetCursorPos(), c.cursor) << c.x;
        EXPECT_FALSE(field->HasSelection()) << c.x;
        EXPECT_TRUE(field->GetMouseCursor().IsUsed()) << "the I-beam while focused";
    }
}

TEST_F(LabelInputDisplay, DraggingAndShiftClickingSelect)
{
    // The button goes down at boundary from, the pointer moves to over and the button comes up at
    // to. The second row drags left, from 6 to 2; selStart is still the lower end, and the cursor
    // is there.
    const struct {
        int from, over, to;
        int selStart, selEnd, cursor;
    } cases[] = {
        {1, 4, 5, 1, 5, 5},
        {6, 3, 2, 2, 6, 2},
    };
    for (auto const& c : cases) {
        Start("abcdefgh", 0);
        Mouse(SDL_MOUSEBUTTONDOWN, Edge(c.from) + 1);
        Mouse(SDL_MOUSEMOTION, Edge(c.over) + 1);
        Deliver();
        EXPECT_TRUE(field->IsMouseSelecting());
        EXPECT_EQ(Selected(), std::string("abcdefgh").substr(std::min(c.from, c.over), std::abs(c.over - c.from)));
        // No motion event goes to this last position, so the release itself has to move the
        // selection's end.
        Mouse(SDL_MOUSEBUTTONUP, Edge(c.to) + 1);
        Deliver();
        EXPECT_FALSE(field->IsMouseSelecting());
        EXPECT_EQ(field->GetSelStart(), c.selStart) << c.from << " -> " << c.to;
        EXPECT_EQ(field->GetSelEnd(), c.selEnd) << c.from << " -> " << c.to;
        EXPECT_EQ(field->GetCursorPos(), c.cursor) << c.from << " -> " << c.to;
    }

    Start("abcdefgh", 2);
    // The selection runs from the cursor at 2 to the click. The second Shift click keeps 2 as its
    // fixed end, so cdef grows to cdefg.
    Click(Edge(6) + 1, KMOD_LSHIFT);
    EXPECT_EQ(Selected(), "cdef");
    Click(Edge(7) + 1, KMOD_RSHIFT);
    EXPECT_EQ(Selected(), "cdefg");
    Click(Edge(4) + 1);
    EXPECT_FALSE(field->HasSelection());
}

TEST_F(LabelInputDisplay, ADoubleClickSelectsAWord)
{
    // A comma or full stop bounds a word and stays out of it. A blank after the word is taken in,
    // one before it is not: index 5 of the first text gives two.
    const struct {
        char const* text;
        int at;
        char const* word;
    } cases[] = {
        {"one two", 1, "one "}, // with its trailing blank
        {"one two", 5, "two"},
        {"the end.", 5, "end"}, // without the full stop
        {"a,b c", 0, "a"},
        {"a,b c", 2, "b "},
    };
    for (auto const& c : cases) {
        Start(c.text, 0);
        Click(Edge(c.at) + 2);
        Mouse(SDL_MOUSEBUTTONDOWN, Edge(c.at) + 2, 2);
        Mouse(SDL_MOUSEBUTTONUP, Edge(c.at) + 2, 2);
        Deliver();
        EXPECT_EQ(Selected(), c.word) << c.text << " at " << c.at;
        EXPECT_EQ(field->GetCursorPos(), field->GetSelEnd()) << c.text << " at " << c.at;
    }
}

TEST_F(LabelInputDisplay, ControlShortcutsUseTheSystemClipboard)
{
    // Without a selection, copy and cut take the whole text. The letter works in both cases, hence
    // 'C', 'X' and 'V' beside the SDLK_ constants, which are lower-case.
    const struct {
        char const* what;
        char const* text;
        int selFrom, selTo; // equal: nothing selected, the cursor there
        char const* clipboard;
        SDL_Keycode key;
        char const* expectedText;
        char const* expectedClipboard;
        bool changed;
    } cases[] = {
        {"copy the selection", "hello", 1, 4, "", SDLK_c, "hello", "ell", false},
        {"copy everything", "hello", 2, 2, "", 'C', "hello", "hello", false},
        {"select all leaves the clipboard alone", "hello", 2, 2, "", SDLK_a, "hello", "", false},
        {"cut the selection", "hello", 0, 2, "", SDLK_x, "llo", "he", true},
        {"cut everything", "hello", 2, 2, "", 'X', "", "hello", true},
        {"paste at the cursor, dropping what the font lacks", "ho", 1, 1, "eZl\xF0\x9F\x98\x80", SDLK_v, "hel\xF0\x9F\x98\x80o",
         "eZl\xF0\x9F\x98\x80", true},
        {"paste over the selection", "hello", 1, 4, "i", 'V', "hio", "i", true},
        {"an empty clipboard deletes the selection", "hello", 1, 4, "", SDLK_v, "ho", "", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.text, c.selFrom);
        Select(c.selFrom, c.selTo);
        Platform::SetTextOnClipboard(c.clipboard);
        Press(c.key, KMOD_LCTRL);
        EXPECT_EQ(field->GetText(), c.expectedText);
        EXPECT_EQ(Platform::GetTextFromClipboard().GetBytes(), c.expectedClipboard);
        // A paste is one change however many characters go in, unlike typing: e, l and the emoji
        // enter ho together, Z being dropped, and call back once.
        EXPECT_EQ(calls.names.size(), c.changed ? 1u : 0u);
    }

    Start("hello", 2);
    Press(SDLK_a, KMOD_RCTRL);
    EXPECT_EQ(Selected(), "hello");
    EXPECT_EQ(field->GetCursorPos(), 5);
    Press(SDLK_c, KMOD_RCTRL);
    EXPECT_EQ(Platform::GetTextFromClipboard().GetBytes(), "hello");
    Press(SDLK_a); // without Control: a plain key
    // Characters are inserted by text events, so the key event for a leaves text and selection as
    // they were.
    EXPECT_EQ(Selected(), "hello");
}

TEST_F(LabelInputDisplay, AnInsertionPastTheLimitsIsRefusedWhole)
{
    field->SetMaxLength(8);
    Start("", 0);
    Type("abcdefgh");
    Type("i");
    Deliver();
    EXPECT_EQ(field->GetText(), "abcdefgh");

    Start("abcdef", 3);
    Platform::SetTextOnClipboard("xyz");
    // 6 + 3 is 9, over the limit of 8, so nothing goes in, not even the x and y that would fit.
    Press(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->GetText(), "abcdef");
    EXPECT_EQ(field->GetCursorPos(), 3);
    EXPECT_TRUE(calls.names.empty());
    // The selected bc counts as free room: 6 - 2 + 3 is 7, which fits. The clipboard still holds
    // xyz from before.
    Select(1, 3);
    Press(SDLK_v, KMOD_LCTRL); // three characters take the place of two
    EXPECT_EQ(field->GetText(), "axyzdef");

    field->SetMaxLength(-1);
    // Four glyphs take 40, five take 50. Typing abcdef stops after abcd, the characters being
    // tried one by one, while pasting xyz after ab would make 50 and is refused whole.
    field->SetMaxWidth(45); // four glyphs of 10
    Start("", 0);
    Type("abcdef");
    Deliver();
    EXPECT_EQ(field->GetText(), "abcd");
    Start("ab", 2);
    Platform::SetTextOnClipboard("xyz");
    Press(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->GetText(), "ab");
}

TEST_F(LabelInputDisplay, ReturnEscapeAndTabTakeTheFocusBeforeTheirCallback)
{
    const struct {
        SDL_Keycode key;
        char const* callback;
    } cases[] = {{SDLK_RETURN, "return"}, {SDLK_ESCAPE, "escape"}, {SDLK_TAB, "tab"}};
    for (auto const& c : cases) {
        Start("", 0);
        Click(Edge(0) + 1);
        Type("ok");
        Deliver();
        // Drops the two changed entries that typing ok made, so that the key's own callback is at
        // index 0.
        calls.Clear();
        EXPECT_TRUE(field->GetMouseCursor().IsUsed());
        Press(c.key);
        ASSERT_EQ(calls.names, std::vector<std::string>{c.callback});
        EXPECT_FALSE(calls.focused[0]) << c.callback;
        EXPECT_EQ(calls.texts[0], "ok") << c.callback;
        EXPECT_FALSE(field->HasFocus());
        EXPECT_EQ(field->GetMouseCursor().IsUsed(), c.key != SDLK_ESCAPE) << c.callback;
    }
}

TEST_F(LabelInputDisplay, AKeyHeldWhenTheFocusGoesActsNoMore)
{
    Start("abcdef", 0);
    Key(SDL_KEYDOWN, SDLK_DELETE);
    // Tab acts on its release, so no press is needed. Delete has acted once, and its own release
    // is never pushed.
    Key(SDL_KEYUP, SDLK_TAB); // away, Delete still down
    Deliver();
    ASSERT_EQ(field->GetText(), "bcdef");
    calls.Clear();
    Key(SDL_KEYDOWN, SDLK_LSHIFT);
    Deliver();
    EXPECT_EQ(field->GetText(), "bcdef");
    EXPECT_TRUE(calls.names.empty());
    EXPECT_FALSE(field->IsKeyHeld());

    Start("abcdef", 3);
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Deliver();
    ASSERT_EQ(field->GetCursorPos(), 2);
    // This click is delivered by itself, so the focus is gone before the next one restores it and
    // sets the cursor to 4. A Left still acting would make that 3.
    Click(WIDTH - 2); // away, Left still down
    Click(Edge(4) + 1); // and back
    Key(SDL_KEYDOWN, SDLK_LSHIFT);
    Deliver();
    EXPECT_EQ(field->GetCursorPos(), 4);

    // The window losing the focus: the release goes to another window.
    Start("abcdef", 3);
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    Deliver();
    ASSERT_EQ(field->GetCursorPos(), 4);
    // Both changes go out in one delivery with the Shift press below. Right has moved the cursor
    // from 3 to 4; still held, it would reach 5.
    for (Uint8 const change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = m_WindowId;
        event.window.event = change;
        Push(event);
    }
    Key(SDL_KEYDOWN, SDLK_LSHIFT);
    Deliver();
    EXPECT_EQ(field->GetCursorPos(), 4);
}

TEST_F(LabelInputDisplay, TheCursorSpriteBlinksOnlyWhileFocused)
{
    SmartPtr<Image> const caret(renderer->CreateImageManaged(2, 10, 1, 1));
    field->SetCursorOffset(-1, 1);
    field->SetCursorImage(caret);
    Sprite* const cursor = field->GetCursorSprite();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetParent(), field.Get());
    EXPECT_FALSE(cursor->IsVisible());

    Start("abcdef", 2);
    EXPECT_TRUE(cursor->IsVisible());
    EXPECT_FALSE(cursor->IsSuspended());
    // The sprite is a child of the field, so its x counts from the field's left edge: boundary 2
    // is at 20, and the offset of -1 gives 19.
    EXPECT_FLOAT_EQ(cursor->GetX(), 20 - 1);
    EXPECT_FLOAT_EQ(cursor->GetY(), 1);
    Select(1, 4);

    // Losing the focus also drops the selection and sends the cursor to the end of the text, 6, so
    // the sprite ends up at 60 - 1.
    field->SetFocus(false);
    EXPECT_FALSE(cursor->IsVisible());
    EXPECT_TRUE(cursor->IsSuspended());
    EXPECT_EQ(field->GetCursorPos(), 6);
    EXPECT_FALSE(field->HasSelection());
    EXPECT_FLOAT_EQ(cursor->GetX(), 60 - 1);

    field->SetCursorImage(nullptr);
    EXPECT_EQ(field->GetCursorSprite(), nullptr);
    EXPECT_TRUE(cursor->IsObsolete());
}

TEST_F(LabelInputDisplay, BlinkDurationsOfZeroOrLessLastOneMillisecond)
{
    SmartPtr<Image> const caret(renderer->CreateImageManaged(2, 10, 1, 1));
    field->SetCursorImage(caret);
    field->SetFocus(true);
    // A duration below 1 becomes 1 and a positive one is kept, on and off being treated
    // separately.
    const struct {
        int on, off;
        int expectedOn, expectedOff;
    } cases[] = {{0, 0, 1, 1}, {-5, 200, 1, 200}, {300, -1, 300, 1}, {40, 60, 40, 60}};
    for (auto const& c : cases) {
        field->SetBlinkDuration(c.on, c.off);
        EXPECT_EQ(field->GetBlinkOn(), c.expectedOn);
        EXPECT_EQ(field->GetBlinkOff(), c.expectedOff);
        Sprite* const cursor = field->GetCursorSprite();
        ModifierBlink* const blink = field->GetBlinkModifier();
        // A single modifier after each change means that the former blink was replaced and not
        // joined by a second.
        ASSERT_EQ(cursor->GetModifiers().size(), 1);
        ASSERT_EQ(cursor->GetModifiers()[0], blink) << "the new durations blink at once";
        std::vector<float> seen;
        for (int t = 0; t < 4; ++t) {
            // Each tick is as long as one phase, on and off in turn: for -5 and 200 the ticks are
            // 1, 200, 1 and 200. Two full rounds must not finish the blink.
            cursor->TickUpdate(t % 2 == 0 ? c.expectedOn : c.expectedOff);
            seen.push_back(cursor->GetColor().GetAlpha());
        }
        EXPECT_FALSE(blink->HasDoneBit()) << c.on << "/" << c.off;
        EXPECT_EQ(seen, (std::vector<float>{1, 0, 1, 0})) << c.on << "/" << c.off;
    }
}

TEST_F(LabelInputDisplay, TheSelectionIsDrawnOutlinedOverTheField)
{
    // Color takes alpha first: this is magenta at half strength. Over white, green falls to about
    // 0x80 while red and blue stay at 0xFF, which gives the 0xFFFF80FF expected below.
    field->SetSelColor(Color(0.5f, 1.0f, 0.0f, 1.0f));
    Start("abcdef", 0);
    Select(1, 4);
    std::vector<unsigned int> const pixels =
        DrawFrame([this](Graphics& graphics) { TaskRender::Render(tree, &graphics); }, 0xFFFFFFFFu);
    // The back buffer's own alpha is of no account.
    auto const near = [](unsigned int pixel, unsigned int expected) {
        // Shifts 0, 8 and 16 pick the three colour channels and leave out the top byte. The
        // tolerance of 2 absorbs rounding, as one half may become 127 or 128.
        for (int shift = 0; shift < 24; shift += 8) {
            int const a = static_cast<int>(pixel >> shift & 0xFFu);
            int const b = static_cast<int>(expected >> shift & 0xFFu);
            if (std::abs(a - b) > 2)
                return false;
        }
        return true;
    };
    // Characters 1 to 3 lie at x 30 .. 59, the glyphs at y 10 .. 19; the outline one pixel out.
    const struct {
        int x, y;
        unsigned int colour;
    } cases[] = {
        {30, 10, 0xFFFF80FFu}, {59, 19, 0xFFFF80FFu}, {45, 15, 0xFFFF80FFu},
        {29, 15, 0xFF000000u}, {60, 15, 0xFF000000u}, {45, 9, 0xFF000000u}, {45, 20, 0xFF000000u},
        {27, 15, 0xFFFFFFFFu}, {62, 15, 0xFFFFFFFFu}, {45, 22, 0xFFFFFFFFu},
    };
    for (auto const& c : cases)
        EXPECT_PRED2(near, At(pixels, c.x, c.y), c.colour) << c.x << ", " << c.y << ": " << std::hex
                                                             << At(pixels, c.x, c.y);

    field->SetCursorPosition(2, false, true);
    std::vector<unsigned int> const plain =
        DrawFrame([this](Graphics& graphics) { TaskRender::Render(tree, &graphics); }, 0xFFFFFFFFu);
    EXPECT_PRED2(near, At(plain, 45, 15), 0xFFFFFFFFu) << "nothing selected, nothing drawn";
}

TEST(LabelInput, IsBuiltFromDataByTheFactory)
{
    SmartPtr<PropertyStore> const store(new PropertyStore());
    ASSERT_TRUE(store->ParseFromBuffer(
        "<root><LabelInput id=\"field\" x=\"5\" y=\"6\" width=\"120\" height=\"14\" maxlength=\"8\" text=\"abc\" "
        "cursorx=\"1\" cursory=\"-2\" maxwidth=\"90\" selcolor=\"0x00FF00\" selbordercolor=\"0x0000FF\" "
        "selalpha=\"0.25\" selborderalpha=\"0.75\" topoffset=\"2\" bottomoffset=\"3\" durationon=\"0\">"
        "<Label id=\"label\" x=\"4\"/></LabelInput>"
        "<LabelInput id=\"bare\" label=\"not a node\"/></root>"));
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(store->GetProperty("field")));
    auto* const field = CheckCast<LabelInput>(made.Get());
    ASSERT_NE(field, nullptr);
    EXPECT_FLOAT_EQ(field->GetX(), 5);
    EXPECT_FLOAT_EQ(field->GetWidth(), 120);
    EXPECT_FLOAT_EQ(field->GetHeight(), 14);
    EXPECT_EQ(field->GetMaxLength(), 8);
    EXPECT_EQ(field->GetText(), "abc");
    EXPECT_FLOAT_EQ(field->GetCursorX(), 1);
    EXPECT_FLOAT_EQ(field->GetCursorY(), -2);
    EXPECT_EQ(field->GetMaxWidth(), 90);
    // The hex value gives red, green and blue; the separate alpha attribute fills the first
    // component.
    EXPECT_EQ(field->GetSelColor(), Color(0.25f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(field->GetSelBorderColor(), Color(0.75f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(field->GetTopOffset(), 2);
    EXPECT_FLOAT_EQ(field->GetBottomOffset(), 3);
    EXPECT_EQ(field->GetBlinkOn(), 1);
    EXPECT_EQ(field->GetBlinkOff(), 1);
    EXPECT_FALSE(field->HasFocus());
    EXPECT_FALSE(field->IsKeyHeld());

    // The child node with id label became the field's label. It keeps its own x of 4 and shows
    // abc, which came from the field's text attribute.
    Label* const label = field->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetParent(), field);
    EXPECT_FLOAT_EQ(label->GetX(), 4);
    EXPECT_EQ(label->GetText(), "abc");
    EXPECT_FALSE(field->IsValidCharacter('a')) << "a label without font takes nothing";
    EXPECT_NE(field->QueryInterface(iInputListener::rtti), nullptr);
    // An interface base may lie at another address than the field itself; the cast makes the
    // comparison use the adjusted pointer.
    EXPECT_EQ(field->QueryInterface(iGuiMethod::rtti), static_cast<iGuiMethod*>(field));

    // Here label is a string attribute and not a child node; the field is still built, with a null
    // label.
    SmartPtr<BaseObject> const bare(ObjectFactory::Instance()->CreateObject(store->GetProperty("bare")));
    ASSERT_NE(CheckCast<LabelInput>(bare.Get()), nullptr);
    EXPECT_EQ(CheckCast<LabelInput>(bare.Get())->GetLabel(), nullptr);
}

} // namespace
