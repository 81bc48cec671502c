// Feeds arbitrary bytes to the UTF-8 decoder, the iterator and the
// character-indexed operations of UTF8String.
#include "engine/core/UTF8Iterator.h"
#include "engine/core/UTF8String.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Returning zero means the input ran through; a bug shows only as a crash, a sanitizer report, a
// timeout or the trap below.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    Orv2::UTF8String text(bytes);
    int const length = text.Length();

    for (int pos = 0; pos < text.GetByteLength(); ++pos)
        Orv2::UTF8String::ConvertUTF8StringToUTF32Character(bytes, pos);

    // Every step has to consume at least one byte, so three bytes allow at most three steps and a
    // fourth traps instead of looping on.
    int forward = 0;
    Orv2::UTF8Iterator it(text, 0);
    for (; it.IsValid(); it.Next()) {
        it.HasNext();
        it.ReadNext();
        // Each step moves at least one byte forward.
        if (++forward > text.GetByteLength())
            __builtin_trap();
    }
    for (it.Prev(); it.IsValid(); it.Prev()) {
    }

    // An empty text has no character to index; from length 1 on, length / 2 stays below length (1
    // gives 0, 5 gives 2).
    if (length > 0) {
        int const middle = length / 2;
        text.GetCharacter(middle);
        text.SubString(middle, length).Length();
        // The edits go to a copy, so that the split and the search below still work on the
        // original input.
        Orv2::UTF8String copy(text);
        copy.SetCharacter(middle, 0x20AC);
        copy.Insert(middle, "\xC3\xA9");
        copy.Erase(0, 1);
        copy.Truncate(middle);
        copy.TrimWhiteSpace(true, true);
        Orv2::OrvVector<Orv2::UTF8String> pieces;
        text.SplitInto(pieces, Orv2::UTF8String(text.SubString(0, 1)), true);
        text.FindLastOfSet(Orv2::UTF8String(" ,"), -1);
    }
    return 0;
}
