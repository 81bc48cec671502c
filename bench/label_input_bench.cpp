// What the text field's editing costs on long texts: a paste of 1 MB into a field of 20
// characters (goal: refused in well under 100 ms), and a click and a drag in texts of
// growing length (goal: linear in the length).
#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/MessageData.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/io/PropertyStore.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/LabelInput.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int PASTE_BYTES = 1 << 20;
constexpr int FIELD_LENGTH = 20;
constexpr float GLYPH = 10.0f;

/// Lower-case letters and the blank, each GLYPH wide.
Orv2::SmartPtr<Orv2::FontBitmap> MakeFont()
{
    std::string xml = "<root><Font id=\"font\" lineheight=\"12\"><Vector id=\"chars\">";
    for (char const c : std::string(" abcdefghijklmnopqrstuvwxyz"))
        xml += "<Char c=\"" + std::string(1, c) + "\" sx=\"0\" sy=\"0\" sw=\"10\" sh=\"10\" width=\"10\"/>";
    xml += "</Vector></Font></root>";
    Orv2::SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    store->ParseFromBuffer(xml.c_str());
    return Orv2::SmartPtr<Orv2::FontBitmap>(new Orv2::FontBitmap(store->GetProperty("font")));
}

/// A focused field wide enough for text, holding it.
Orv2::SmartPtr<Orv2::LabelInput> MakeField(Orv2::FontBitmap* font, std::string const& text)
{
    float const width = GLYPH * static_cast<float>(text.size() + 1);
    Orv2::SmartPtr<Orv2::LabelInput> const field(new Orv2::LabelInput(
        new Orv2::Label(font, 0, 0, width, 12, Orv2::TEXTWRAP_AUTOWIDTH), 0, 0, width, 12));
    field->SetFocus(true);
    field->ChangeInputText(text, false);
    return field;
}

Orv2::MouseMessageData Mouse(float x, bool doubleClick = false)
{
    return Orv2::MouseMessageData(x, 5, Orv2::BitFlags_t<Orv2::eMouseState>(Orv2::MOUSE_LEFT), doubleClick);
}

/// Argument 0: letters the font has; 1: the worst case, characters it lacks up to the last
/// few bytes, which are letters again, so the whole paste must be read before the refusal.
void PasteRefused(benchmark::State& state)
{
    Orv2::SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    Orv2::SmartPtr<Orv2::LabelInput> const field = MakeField(font, "abcdefghij");
    field->SetMaxLength(FIELD_LENGTH);
    field->SetCursorPosition(5, false, true);
    std::string bytes(PASTE_BYTES, 'x');
    if (state.range(0) == 1)
        bytes.replace(0, PASTE_BYTES - FIELD_LENGTH, PASTE_BYTES - FIELD_LENGTH, 'X');
    Orv2::UTF8String const paste(bytes);
    for (auto _ : state)
        field->InsertString(paste);
    if (field->GetText() != "abcdefghij" || field->GetCursorPos() != 5)
        state.SkipWithError("the paste was not refused whole");
}
BENCHMARK(PasteRefused)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// A press near the end of the text: the cursor goes there.
void Click(benchmark::State& state)
{
    int const length = static_cast<int>(state.range(0));
    Orv2::SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    Orv2::SmartPtr<Orv2::LabelInput> const field = MakeField(font, std::string(static_cast<std::size_t>(length), 'a'));
    float const x = GLYPH * static_cast<float>(length - 3) + 2.0f;
    for (auto _ : state) {
        field->OnMouseLeftDown(Mouse(x));
        field->OnMouseLeftUp(Mouse(x));
    }
    if (field->GetCursorPos() != length - 3)
        state.SkipWithError("the click missed its boundary");
    state.SetComplexityN(length);
}
BENCHMARK(Click)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

/// A selection dragged from the start of the text to near its end and back.
void Drag(benchmark::State& state)
{
    int const length = static_cast<int>(state.range(0));
    Orv2::SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    Orv2::SmartPtr<Orv2::LabelInput> const field = MakeField(font, std::string(static_cast<std::size_t>(length), 'a'));
    field->OnMouseLeftDown(Mouse(2.0f));
    float const far = GLYPH * static_cast<float>(length - 3) + 2.0f;
    float const near = GLYPH * static_cast<float>(length / 2) + 2.0f;
    for (auto _ : state) {
        field->OnMouseMoved(Mouse(far));
        field->OnMouseMoved(Mouse(near));
    }
    if (field->GetSelStart() != 0 || field->GetSelEnd() != length / 2)
        state.SkipWithError("the drag did not select");
    state.SetComplexityN(length);
}
BENCHMARK(Drag)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

} // namespace
