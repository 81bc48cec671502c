// Edits a text field as a player would, through its operations and key and mouse messages,
// with arbitrary UTF-8 typed, pasted and set. The first byte chooses the limits, the cursor
// sprite and the focus; then each byte picks an operation, whose operands follow it:
//   0 paste (length, bytes)     1 type (code point, 3 bytes)   2 remove (before)
//   3 move the cursor (position, flags)   4 key down (key)   5 key up (key)
//   6 press, 7 move, 8 release the mouse (x, 2 bytes; the top bit of the second: double click)
//   9 set the text (length, bytes)   10 focus (on)   11 draw   12 limits (choice)
//   13 forget held keys and the drag
// After every operation the field must hold only characters its font has, within the width
// limit, with the cursor and the selection inside the text; an accepted insertion stays
// within the length limit.
#include "fuzz/QuietRenderer.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/MessageData.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/io/PropertyStore.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/LabelInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Orv2::SmartPtr;

constexpr int MAX_OPERATIONS = 256;
constexpr int LENGTHS[] = {-1, 0, 8, 20};
constexpr int WIDTHS[] = {-1, 0, 60, 150};
constexpr Orv2::eSysKey KEYS[] = {Orv2::SYSKEY_LEFT,   Orv2::SYSKEY_RIGHT, Orv2::SYSKEY_DELETE,
                                  Orv2::SYSKEY_BACKSPACE, Orv2::SYSKEY_HOME, Orv2::SYSKEY_END,
                                  Orv2::SYSKEY_RETURN, Orv2::SYSKEY_ESCAPE, Orv2::SYSKEY_TAB,
                                  Orv2::SYSKEY_SPACE,  Orv2::SYSKEY_UP,    Orv2::SYSKEY_NONE};

Orv2::Renderer* g_Renderer = nullptr;
Orv2::FontBitmap* g_Font = nullptr;
Orv2::Image* g_Cursor = nullptr;

/// Letters, digits, blank, "." and ",", and characters of two, three and four bytes, of
/// differing widths, drawn from one layer.
SmartPtr<Orv2::FontBitmap> MakeFont()
{
    std::string const shapes[] = {" ", ".", ",", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    std::string chars;
    int index = 0;
    auto add = [&](std::string const& glyph) {
        int const width = 4 + index++ % 7;
        chars += "<Char c=\"" + glyph + "\" sx=\"0\" sy=\"0\" sw=\"" + std::to_string(width) +
                 "\" sh=\"10\" width=\"" + std::to_string(width + 1) + "\"/>";
    };
    for (std::string const& shape : shapes)
        add(shape);
    for (char c = 'a'; c <= 'z'; ++c)
        add(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c)
        add(std::string(1, c));
    std::string const xml =
        "<root><Font id=\"font\" lineheight=\"12\"><Vector id=\"chars\">" + chars + "</Vector></Font></root>";
    SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    if (!store->ParseFromBuffer(xml.c_str()))
        std::abort();
    SmartPtr<Orv2::FontBitmap> const font(new Orv2::FontBitmap(store->GetProperty("font")));
    SmartPtr<Orv2::FontLayer> const layer(new Orv2::FontLayer(1.0f, Orv2::Color::White));
    SmartPtr<GraphicsTest::MemoryImageData> const glyphs(new GraphicsTest::MemoryImageData(64, 16));
    layer->SetImage(SmartPtr<Orv2::Image>(new Orv2::Image(glyphs, 1, 1)));
    font->AddLayer(layer);
    return font;
}

/// The input as a queue of bytes; past its end every byte reads as 0.
class Bytes {
public:
    Bytes(std::uint8_t const* data, std::size_t size) : m_Data(data), m_Size(size) {}
    bool AtEnd() const { return m_At >= m_Size; }
    unsigned int Next() { return m_At < m_Size ? m_Data[m_At++] : 0u; }
    std::string Text()
    {
        std::size_t const length = Next();
        std::size_t const count = length < m_Size - m_At ? length : m_Size - m_At;
        std::string const text(reinterpret_cast<char const*>(m_Data + m_At), count);
        m_At += count;
        return text;
    }

private:
    std::uint8_t const* m_Data;
    std::size_t m_Size;
    std::size_t m_At = 0;
};

Orv2::KeyboardMessageData Key(unsigned int code, Orv2::eSysKey type)
{
    return Orv2::KeyboardMessageData(code, type, false, Orv2::KEY_LOCATION_STANDARD, type);
}

Orv2::MouseMessageData Mouse(Bytes& bytes)
{
    unsigned int const low = bytes.Next();
    unsigned int const high = bytes.Next();
    float const x = static_cast<float>(static_cast<int>(low | (high & 0x7Fu) << 8) - 64);
    return Orv2::MouseMessageData(x, 5.0f, Orv2::BitFlags_t<Orv2::eMouseState>(Orv2::MOUSE_LEFT), (high & 0x80u) != 0);
}

/// widthHolds: the text was set since the width limit last changed; a new limit alone does
/// not cut the text.
void Check(Orv2::LabelInput const& field, bool widthHolds)
{
    Orv2::UTF8String const text(field.GetText());
    int const length = text.Length();
    if (field.GetSelStart() < 0 || field.GetSelStart() > field.GetSelEnd() || field.GetSelEnd() > length ||
        field.GetCursorPos() < 0 || field.GetCursorPos() > length)
        std::abort();
    if (field.GetLabel()->GetText() != field.GetText() || field.FilterInvalidCharacters(text) != text)
        std::abort();
    if (widthHolds && field.GetMaxWidth() > 0 &&
        field.GetLabel()->GetStringWidth(text, Orv2::FONTWIDTH_LAYOUT, 0, -1) > static_cast<float>(field.GetMaxWidth()))
        std::abort();
}

/// An insertion that changed the text kept within the length limit.
void CheckInserted(Orv2::LabelInput const& field, std::string const& before)
{
    if (field.GetText() != before && field.GetMaxLength() > 0 &&
        Orv2::UTF8String(field.GetText()).Length() > field.GetMaxLength())
        std::abort();
}

void Draw(Orv2::LabelInput& field)
{
    Orv2::Graphics* const graphics = g_Renderer->GetBackBufferGraphics();
    graphics->ResetSettings();
    graphics->BeginBatch();
    field.Render(graphics);
    graphics->EndBatch();
}

void Apply(Orv2::LabelInput& field, Bytes& bytes, bool& widthHolds)
{
    std::string const before = field.GetText();
    switch (bytes.Next() % 14) {
    case 0:
        field.InsertString(Orv2::UTF8String(bytes.Text()));
        CheckInserted(field, before);
        break;
    case 1: {
        unsigned int const code = bytes.Next() | bytes.Next() << 8 | (bytes.Next() & 0x1Fu) << 16;
        field.OnKeyTyped(Key(code, Orv2::SYSKEY_NONE));
        CheckInserted(field, before);
        break;
    }
    case 2:
        field.RemoveText((bytes.Next() & 1u) != 0);
        break;
    case 3: {
        int const position = static_cast<int>(bytes.Next()) - 16;
        unsigned int const flags = bytes.Next();
        field.SetCursorPosition(position, (flags & 1u) != 0, (flags & 2u) != 0);
        break;
    }
    case 4:
        field.OnKeyDown(Key(0, KEYS[bytes.Next() % (sizeof KEYS / sizeof KEYS[0])]));
        break;
    case 5:
        field.OnKeyUp(Key(0, KEYS[bytes.Next() % (sizeof KEYS / sizeof KEYS[0])]));
        break;
    case 6:
        field.OnMouseLeftDown(Mouse(bytes));
        break;
    case 7:
        field.OnMouseMoved(Mouse(bytes));
        break;
    case 8:
        field.OnMouseLeftUp(Mouse(bytes));
        break;
    case 9: {
        bool const toEnd = bytes.Next() & 1u;
        field.ChangeInputText(bytes.Text(), toEnd);
        widthHolds = true;
        break;
    }
    case 10:
        field.SetFocus((bytes.Next() & 1u) != 0);
        break;
    case 11:
        Draw(field);
        break;
    case 12: {
        unsigned int const choice = bytes.Next();
        field.SetMaxLength(LENGTHS[choice & 3u]);
        field.SetMaxWidth(WIDTHS[choice >> 2 & 3u]);
        widthHolds = false;
        break;
    }
    default:
        field.ResetInputState();
        break;
    }
    // Every change of the text goes through the width cut.
    if (field.GetText() != before)
        widthHolds = true;
    Check(field, widthHolds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_Renderer = FuzzSetup::InstallQuietRecordingRenderer();
    SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    font->AddRef();
    g_Font = font;
    SmartPtr<GraphicsTest::MemoryImageData> const pixels(new GraphicsTest::MemoryImageData(2, 12));
    SmartPtr<Orv2::Image> const cursor(new Orv2::Image(pixels, 1, 1));
    cursor->AddRef();
    g_Cursor = cursor;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Bytes bytes(data, size);
    unsigned int const settings = bytes.Next();
    SmartPtr<Orv2::LabelInput> const field(
        new Orv2::LabelInput(new Orv2::Label(g_Font, 2, 1, 200, 12, Orv2::TEXTWRAP_AUTOWIDTH), 0, 0, 300, 14));
    field->SetMaxLength(LENGTHS[settings & 3u]);
    field->SetMaxWidth(WIDTHS[settings >> 2 & 3u]);
    if (settings & 16u)
        field->SetCursorImage(g_Cursor);
    field->SetFocus((settings & 32u) != 0);
    bool widthHolds = true;
    for (int operation = 0; operation < MAX_OPERATIONS && !bytes.AtEnd(); ++operation)
        Apply(*field, bytes, widthHolds);
    Draw(*field);
    return 0;
}
