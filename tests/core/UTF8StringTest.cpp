/*
 * Pins down how UTF8String maps between byte offsets and character indexes, and how UTF8Iterator
 * walks the same text. Literals spell multi-byte characters as hex escapes, so the byte counts can
 * be read off the source. The string caches its character count: IsLengthStale tells whether a
 * recount is due, and Length gives the current count after edits. Positions passed to searches,
 * edits and SubString are character indexes, while GetBytes exposes the raw bytes that most
 * expectations compare.
 */
#include "engine/core/UTF8Iterator.h"
#include "engine/core/UTF8String.h"

#include <gtest/gtest.h>

using Orv2::UTF8String;

TEST(UTF8String, LengthAndBytePositionsCountStartBytes)
{
    // One byte for h and two for the accented letter: 3 bytes, 2 characters. Character 1 starts at
    // byte 1, and index 2 is the end, byte 3. A negative text position also maps to the end,
    // whereas a negative byte position gives -1.
    UTF8String text(std::string("h\xC3\xA9"));
    EXPECT_EQ(text.GetByteLength(), 3);
    EXPECT_TRUE(text.IsLengthStale());
    EXPECT_EQ(text.Length(), 2);
    EXPECT_EQ(text.GetBufferPosition(1), 1);
    EXPECT_EQ(text.GetBufferPosition(2), 3);
    EXPECT_EQ(text.GetBufferPosition(-1), 3);
    EXPECT_EQ(text.GetTextPosition(3), 2);
    EXPECT_EQ(text.GetTextPosition(-1), -1);
    EXPECT_EQ(text.GetPreviousBufferPosition(3), 1);
    EXPECT_EQ(text.GetPreviousBufferPosition(0), -1);
    EXPECT_EQ(text.GetCharacter(1), 0xE9u);
    EXPECT_EQ(text.GetCharacter(2), 0u);

    UTF8String euro(0x20ACul);
    EXPECT_EQ(euro.GetBytes(), "\xE2\x82\xAC");
    EXPECT_FALSE(euro.IsLengthStale());
    EXPECT_EQ(euro.Length(), 1);
    // 0x200000 needs 22 bits and the four-byte form carries 21, so the result is an empty string
    // rather than a wrong character.
    UTF8String none(0x200000ul);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.Length(), 0);
}

TEST(UTF8String, EncodingAndDecodingTable)
{
    struct Case {
        unsigned long codePoint;
        char const* bytes;
        // The encoded bytes packed into one integer, first byte highest: 0xE9 encodes as C3 A9 and
        // becomes 0xC3A9.
        unsigned long composite;
    };
    Case const cases[] = {
        {0x41, "A", 0x41},
        {0xE9, "\xC3\xA9", 0xC3A9},
        {0x20AC, "\xE2\x82\xAC", 0xE282AC},
        {0x1F600, "\xF0\x9F\x98\x80", 0xF09F9880},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(UTF8String::ConvertUTF32CharacterToUTF8String(c.codePoint), c.bytes) << c.codePoint;
        EXPECT_EQ(UTF8String::ConvertUTF32CharacterToIntegerComposite(c.codePoint), c.composite);
        EXPECT_EQ(UTF8String::ConvertUTF8StringToUTF32Character(c.bytes, 0), c.codePoint);
    }
    // Beyond Unicode still encodes, though F5 and above decode as single bytes.
    EXPECT_EQ(UTF8String::ConvertUTF32CharacterToUTF8String(0x1FFFFF), "\xF7\xBF\xBF\xBF");
    EXPECT_EQ(UTF8String::ConvertUTF32CharacterToIntegerComposite(0x200000), 0u);
    // The length must be given explicitly, since a plain "" literal would compare as zero bytes
    // instead of one NUL byte.
    EXPECT_EQ(UTF8String::ConvertUTF32CharacterToUTF8String(0), std::string(1, '\0'));
    // Bytes that begin no sequence decode as themselves.
    EXPECT_EQ(UTF8String::ConvertUTF8StringToUTF32Character("\xC0", 0), 0xC0u);
    EXPECT_EQ(UTF8String::ConvertUTF8StringToUTF32Character("\xF8", 0), 0xF8u);
}

TEST(UTF8String, SequencesCutShortNeverReadPastTheEnd)
{
    // Each string is its own heap copy, so AddressSanitizer sees any overread.
    for (char const* cut : {"\xF0", "\xF0\x9F", "\xF0\x9F\x98", "\xE2\x82", "\xC3", "a\xE2"}) {
        std::string const bytes(cut);
        UTF8String text(bytes);
        // Decoding starts at every offset, continuation bytes included, because a lead byte may
        // promise more bytes than remain after it.
        for (int pos = 0; pos < text.GetByteLength(); ++pos)
            UTF8String::ConvertUTF8StringToUTF32Character(bytes, pos);
        int steps = 0;
        for (Orv2::UTF8Iterator it(text, 0); it.IsValid(); it.Next())
            ++steps;
        // Walking a damaged string must end, and in no more steps than the counted characters.
        EXPECT_LE(steps, text.Length());
        EXPECT_EQ(text.SubString(0, 10).GetBytes(), bytes);
    }
}

TEST(UTF8String, SubStringClipsAndNegativeCountTakesTheRest)
{
    UTF8String text("x\xC3\xA9z");
    EXPECT_EQ(text.SubString(1, 100).GetBytes(), "\xC3\xA9z");
    // With 1, 2 and 1 bytes per character, character 1 starts at byte 1. A count of -1 runs to the
    // end, as the oversized 100 does above.
    EXPECT_EQ(text.SubString(1, -1).GetBytes(), "\xC3\xA9z");
    EXPECT_EQ(text.SubString(1, 1).GetBytes(), "\xC3\xA9");
    EXPECT_TRUE(text.SubString(5, 1).IsEmpty());
    EXPECT_FALSE(text.SubString(1, 1).IsLengthStale());
}

TEST(UTF8String, NegativePositionsCountAsPastTheEnd)
{
    UTF8String const text("x\xC3\xA9z");
    // A negative start is not an offset from the end: SubString yields nothing and Truncate
    // removes nothing, whatever the value.
    for (int start : {-1, -2, -100}) {
        EXPECT_TRUE(text.SubString(start, 2).IsEmpty()) << start;
        EXPECT_TRUE(text.SubString(start, -1).IsEmpty()) << start;
        UTF8String truncated = text;
        truncated.Truncate(start);
        EXPECT_EQ(truncated.GetBytes(), text.GetBytes()) << start;
        EXPECT_EQ(truncated.Length(), 3) << start;
    }
    UTF8String empty;
    empty.Truncate(-1);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(UTF8String, SearchesReturnCharacterIndexes)
{
    // Character indexes: 0 accented letter, 1 t, 2 accented letter, 3 comma, 4 space. The t sits
    // at byte 2 but is reported as 1.
    UTF8String text("\xC3\xA9t\xC3\xA9, oui");
    EXPECT_EQ(text.Find("t", 0), 1);
    EXPECT_EQ(text.Find("\xC3\xA9", 1), 2);
    EXPECT_EQ(text.Find("non", 0), -1);
    EXPECT_EQ(text.IndexOf(0xE9), 0);
    EXPECT_EQ(text.IndexOf('q'), -1);
    UTF8String const set(", ");
    EXPECT_EQ(text.FindFirstOfSet(set, 0), 3);
    // -1 searches back from the end and meets the space at 4. A start of 3 is itself included, so
    // the comma there is found.
    EXPECT_EQ(text.FindLastOfSet(set, -1), 4);
    EXPECT_EQ(text.FindLastOfSet(set, 3), 3);
    EXPECT_EQ(text.FindLastOfSet(UTF8String("z"), -1), -1);
}

TEST(UTF8String, EditingMarksTheLengthStale)
{
    UTF8String text("abc");
    text.Append(0xE9ul);
    EXPECT_EQ(text.Length(), 4);
    text.Insert(1, "\xE2\x82\xAC");
    // The literal is split because b and c are hex digits and would otherwise be absorbed into the
    // \xAC escape.
    EXPECT_EQ(text.GetBytes(), "a\xE2\x82\xAC" "bc\xC3\xA9");
    // Removes two characters, the three-byte one and b, so four bytes go.
    text.Erase(1, 2);
    EXPECT_EQ(text.GetBytes(), "ac\xC3\xA9");
    // Replacing a two-byte character with a one-byte one, then a one-byte with a three-byte one,
    // takes the text from 4 bytes to 3 to 5, while the character count stays 3.
    text.SetCharacter(2, 'e');
    EXPECT_EQ(text.Length(), 3);
    text.SetCharacter(0, 0x20AC);
    EXPECT_EQ(text.GetBytes(), "\xE2\x82\xAC" "ce");
    EXPECT_EQ(text.Length(), 3);
    text.Truncate(1);
    EXPECT_EQ(text.GetBytes(), "\xE2\x82\xAC");
    EXPECT_EQ(text.Length(), 1);
    // An index past the end appends.
    text.Insert(9, "!");
    EXPECT_EQ(text.GetBytes(), "\xE2\x82\xAC!");
}

TEST(UTF8String, ReplaceAllTerminatesAndRescansWhatItProduced)
{
    struct Case {
        char const* text;
        char const* find;
        char const* with;
        bool all;
        char const* expected;
    };
    // In the third row, aab becomes ab and then b, because the result is searched again. In the
    // fourth the replacement contains the search text, so a rescan would never finish and each
    // original x is replaced once.
    Case const cases[] = {
        {"a\\nb\\nc", "\\n", "\n", true, "a\nb\nc"},
        {"a\\nb\\nc", "\\n", "\n", false, "a\nb\\nc"},
        {"aab", "ab", "b", true, "b"},      // the replacement forms a new occurrence
        {"xax", "x", "xx", true, "xxaxx"},  // contains what it replaces: once each
        {"abc", "", "z", true, "abc"},
        {"abc", "q", "z", true, "abc"},
    };
    for (auto const& c : cases) {
        UTF8String text(c.text);
        text.Replace(c.find, c.with, c.all);
        EXPECT_EQ(text.GetBytes(), c.expected) << c.text << " / " << c.find;
    }
}

TEST(UTF8String, TrimKeepsWhatIsOutsideTheSet)
{
    UTF8String text("  a b ");
    EXPECT_EQ(text.TrimWhiteSpace(true, true).GetBytes(), "a b");

    // Ordinary space, tab, no-break space and U+2002. The last two take several bytes, so the set
    // has to be matched by whole characters.
    UTF8String blank(" \t \xC2\xA0\xE2\x80\x82");
    EXPECT_TRUE(blank.TrimWhiteSpace(true, true).IsEmpty());

    UTF8String front("..x..");
    EXPECT_EQ(front.Trim(UTF8String("."), true, false).GetBytes(), "x..");
    UTF8String back("..x..");
    EXPECT_EQ(back.Trim(UTF8String("."), false, true).GetBytes(), "..x");

    UTF8String untouched("abc");
    // Trim edits in place and returns the same object, even when nothing is removed. That is why
    // each case above starts from a fresh string.
    EXPECT_EQ(&untouched.Trim(UTF8String(" "), true, true), &untouched);
    EXPECT_EQ(untouched.GetBytes(), "abc");
    EXPECT_EQ(untouched.Length(), 3);
}

TEST(UTF8String, SplitIntoPieces)
{
    struct Case {
        char const* text;
        char const* separator;
        bool keepEmpty;
        std::vector<std::string> pieces;
    };
    // With keepEmpty, the gap between two separators gives an empty piece, but a separator at the
    // very end adds none.
    Case const cases[] = {
        {"a,,b,", ",", false, {"a", "b"}},
        {"a,,b,", ",", true, {"a", "", "b"}},
        {"\xC3\xA9::\xC3\xA9", "::", false, {"\xC3\xA9", "\xC3\xA9"}},
        {"abc", "", true, {"abc"}}, // an empty separator ends at once
        {"", ",", true, {}},
    };
    for (auto const& c : cases) {
        Orv2::OrvVector<UTF8String> out;
        UTF8String(c.text).SplitInto(out, UTF8String(c.separator), c.keepEmpty);
        ASSERT_EQ(out.size(), static_cast<int>(c.pieces.size())) << c.text;
        for (int i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i].GetBytes(), c.pieces[i]) << c.text;
    }
}

TEST(UTF8String, ConcatenationFromEitherSide)
{
    UTF8String const word("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ((word + "!").Length(), 4);
    EXPECT_EQ((std::string("l'") + word).GetBytes(), "l'\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(("<" + word + ">").Length(), 5);
    // Joining two empty strings gives a result whose count is already known.
    EXPECT_FALSE((UTF8String() + UTF8String()).IsLengthStale());
}

TEST(UTF8Iterator, WalksBothWaysAndStopsAtTheEnds)
{
    UTF8String text("a\xC3\xA9\xE2\x82\xAC");
    Orv2::UTF8Iterator it(text, 0);
    EXPECT_EQ(it.Current(), 'a');
    EXPECT_TRUE(it.HasNext());
    // ReadNext only peeks: the Next below returns the same character and is the call that moves.
    EXPECT_EQ(it.ReadNext(), 0xE9u);
    EXPECT_EQ(it.Next(), 0xE9u);
    // The width of the character now under the iterator, which is how far the following step moves
    // the byte position.
    EXPECT_EQ(it.GetNumBytesToAdd(), 2);
    EXPECT_EQ(it.Next(), 0x20ACu);
    EXPECT_FALSE(it.HasNext());
    EXPECT_EQ(it.ReadNext(), 0u);
    EXPECT_EQ(it.Next(), 0u);
    EXPECT_FALSE(it.IsValid());

    Orv2::UTF8Iterator at(text, 2);
    EXPECT_EQ(at.Current(), 0x20ACu);
    EXPECT_EQ(at.Prev(), 0xE9u);
    EXPECT_EQ(at.Prev(), 'a');
    // Stepping back from the first character leaves the position at -1, and further calls keep it
    // there instead of counting down.
    EXPECT_EQ(at.Prev(), 0u);
    EXPECT_EQ(at.GetBytePosition(), -1);
    EXPECT_EQ(at.Prev(), 0u);
    EXPECT_EQ(at.GetBytePosition(), -1);

    UTF8String empty;
    Orv2::UTF8Iterator none(empty, 0);
    EXPECT_EQ(none.Current(), 0u);
    EXPECT_EQ(none.Next(), 0u);
    // At the end of an empty string, Next must not push the position beyond 0.
    EXPECT_EQ(none.GetBytePosition(), 0);
}
