/*
 * Checks lyric lines on their way from edit text to a syllable buffer, through the cursor that
 * walks it, and out to stream records and back. A line's buffer is a zero byte, then entries of
 * separator byte, text and zero byte, then one more zero where the next separator would stand; the
 * length stops before that closing zero. FromEdit fills a line and Syllables lists it through
 * TLyric, while Written and ReadBytes carry a whole TStaffLyrics through a memory stream. Two
 * tables drive the parameterised tests: one of parsing rules, one of malformed records that
 * reading must refuse.
 */
#include "ntn/Lyrics.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ntn/QMXStream.h"
#include "ntn/ScriptedHost.h"

namespace {

using TSyllables = std::vector<std::pair<int, std::string>>;

// Walks the line with the same cursor the cursor tests check, so a fault in TLyric shows up in
// nearly every test here. The text is copied into a std::string, so the list stays valid when the
// line changes later.
TSyllables Syllables(const TLyricText& text) {
  TSyllables result;
  for (TLyric cursor(text); cursor.HasSyllable(); cursor.Next())
    result.emplace_back(cursor.GetSeparator(), std::string(cursor.GetText()));
  return result;
}

TLyricText FromEdit(const std::vector<std::string>& lines) {
  TLyricText text;
  text.GetFromEdit(lines);
  return text;
}

// Takes ints so that character literals and numbers can stand in one list. Each value keeps only
// its low eight bits; wider fields must be split by the caller, as LineRecord does.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values)
    bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

// A line record: capacity, length, then the buffer as given.
std::vector<uint8_t> LineRecord(int capacity, int length, const std::vector<uint8_t>& buffer) {
  // Both fields are little-endian 16-bit words: 1024 becomes 0x00, 0x04. Neither is checked
  // against the buffer, which lets the hostile cases state a capacity or length that the bytes
  // contradict.
  std::vector<uint8_t> bytes = Bytes({capacity & 0xFF, capacity >> 8, length & 0xFF, length >> 8});
  bytes.insert(bytes.end(), buffer.begin(), buffer.end());
  return bytes;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : parts)
    bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// The stream's error state is checked here, so a failed write is reported even when the caller
// only compares bytes.
std::vector<uint8_t> Written(const TStaffLyrics& lyrics) {
  TQMXFlatRamStream stream(64, 1024);
  lyrics.Write(stream);
  EXPECT_FALSE(stream.HasError());
  return stream.ReleaseBuffer();
}

// Takes the bytes by value because the stream wants a writable pointer, which a const table entry
// could not give. Returns null when the record is refused; error, if given, receives the stream's
// state after the read.
std::unique_ptr<TStaffLyrics> ReadBytes(std::vector<uint8_t> bytes, bool* error = nullptr) {
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  auto lyrics = TStaffLyrics::Read(stream);
  if (error)
    *error = stream.HasError();
  return lyrics;
}

// ---------------------------------------------------------------------------------------------------------
// Edit text to syllables and back

struct TParseCase {
  // Becomes the test's name through the lambda at the end of the table, so it must be unique there
  // and hold only characters GoogleTest allows in a name.
  const char* name;
  std::vector<std::string> lines;
  // Expected pairs of separator and text. The separator tells how a syllable joins the one before:
  // 1 for the first of the line, 45 after a hyphen, 32 after a blank, 13 on a new line, 10 after a
  // blank line.
  TSyllables syllables;
  std::string editText; // PutToEdit of the result
};
// GoogleTest finds this overload by argument lookup and prints the case's name in a failure
// message instead of a dump of the struct.
void PrintTo(const TParseCase& c, std::ostream* os) { *os << c.name; }

class LyricsParse : public ::testing::TestWithParam<TParseCase> {};

TEST_P(LyricsParse, SyllablesAndEditText) {
  const TParseCase& c = GetParam();
  TLyricText text = FromEdit(c.lines);
  EXPECT_EQ(Syllables(text), c.syllables);
  const std::string edit = text.PutToEdit();
  EXPECT_EQ(edit, c.editText);
  // Taking the written text again gives the same buffer.
  TLyricText again = FromEdit(SplitEditLines(edit));
  // Stops the test on unequal lengths, so the ranges compared next are known to be equally long.
  ASSERT_EQ(again.GetLength(), text.GetLength());
  EXPECT_EQ(std::vector<uint8_t>(again.GetBuffer(), again.GetBuffer() + again.GetLength()),
            std::vector<uint8_t>(text.GetBuffer(), text.GetBuffer() + text.GetLength()));
}

// A hyphen breaks only when text stands before it in the syllable and more text follows on the
// line, and of several in a row the last one is the break: "a---b" gives "a--" and "b". Blanks
// after a breaking hyphen are dropped, so "a- b" comes back as "a-b". An underscore is stored as a
// blank inside the syllable and written as an underscore again, which keeps it apart from the
// blanks between words.
INSTANTIATE_TEST_SUITE_P(
    Cases, LyricsParse,
    ::testing::Values(
        TParseCase{"MaryHadALittleLamb",
                   {"Ma-ry had a_lit-tle lamb"},
                   {{1, "Ma"}, {45, "ry"}, {32, "had"}, {32, "a lit"}, {45, "tle"}, {32, "lamb"}},
                   "Ma-ry had a_lit-tle lamb\r\n"},
        TParseCase{"LoveLyDay", {"love-ly day"}, {{1, "love"}, {45, "ly"}, {32, "day"}}, "love-ly day\r\n"},
        TParseCase{"DoubleHyphenStaysInSyllable", {"well--known"}, {{1, "well-"}, {45, "known"}}, "well--known\r\n"},
        TParseCase{"TripleHyphen", {"a---b"}, {{1, "a--"}, {45, "b"}}, "a---b\r\n"},
        TParseCase{"TrailingHyphenStays", {"end-"}, {{1, "end-"}}, "end-\r\n"},
        TParseCase{"HyphenBeforeOnlyBlanksStays", {"end-   "}, {{1, "end-"}}, "end-\r\n"},
        TParseCase{"HyphenThenBlankJoinsWord", {"a- b"}, {{1, "a"}, {45, "b"}}, "a-b\r\n"},
        TParseCase{"FirstCharacterIsNeverABreak", {"a - -b"}, {{1, "a"}, {32, "-"}, {32, "-b"}}, "a - -b\r\n"},
        TParseCase{"WhiteSpaceCollapses",
                   {"  \tleading\tand   trailing  "},
                   {{1, "leading"}, {32, "and"}, {32, "trailing"}},
                   "leading and trailing\r\n"},
        TParseCase{"SecondLineIsNewLine",
                   {"one two", "three"},
                   {{1, "one"}, {32, "two"}, {13, "three"}},
                   "one two\r\nthree\r\n"},
        TParseCase{"BlankLineMakesParagraph", {"one", "", "two"}, {{1, "one"}, {10, "two"}}, "one\r\n\r\ntwo\r\n"},
        TParseCase{"SeveralBlankLinesMakeOneParagraph",
                   {"one", "  ", "\t", "two"},
                   {{1, "one"}, {10, "two"}},
                   "one\r\n\r\ntwo\r\n"},
        TParseCase{"LeadingBlankLineStillFirst", {"", "one"}, {{1, "one"}}, "one\r\n"},
        TParseCase{"OnlyBlankLines", {"", " ", "\t\t"}, {}, "\r\n"}, TParseCase{"NoLines", {}, {}, "\r\n"},
        TParseCase{"UnderscoresAreBlanks", {"__x_ y"}, {{1, "  x "}, {32, "y"}}, "__x_ y\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The result says whether the line gave any syllable, and a blank one leaves only the leading zero
// byte, length 1. The second argument marks a blank line before this one: "y" gets separator 10,
// while "x" is first in the buffer and gets 1.
TEST(LyricsParse, ParseLineTellsBlankLines) {
  TLyricText text;
  EXPECT_FALSE(text.ParseLine(" \t\r\n", false));
  EXPECT_EQ(text.GetLength(), 1u);
  EXPECT_TRUE(text.ParseLine("x", false));
  EXPECT_TRUE(text.ParseLine("y", true));
  EXPECT_EQ(Syllables(text), (TSyllables{{1, "x"}, {10, "y"}}));
}

TEST(LyricsParse, UnreadableLineIsReportedAndSkipped) {
  TScriptedHost host;
  // The explicit size is needed: built from the literal alone, the string would end at the zero
  // byte and be the readable "bro".
  const std::string bad("bro\0ken", 7);
  TLyricText text = FromEdit({"one", bad, "", "two"});
  // The bad line adds nothing, not even the part before its zero byte. The blank line after it
  // still counts, so "two" starts a paragraph with separator 10.
  EXPECT_EQ(Syllables(text), (TSyllables{{1, "one"}, {10, "two"}}));
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_EQ(host.informations[0].title, "Error");
  // Lines are numbered from 1 in the message; the bad one has index 1 in the list.
  EXPECT_EQ(host.informations[0].text, "Error: Error on Line #2. It has been ignored!");
}

TEST(LyricsParse, GetFromEditReplacesTheOldSyllables) {
  TLyricText text = FromEdit({"old words here"});
  text.GetFromEdit({"new"});
  EXPECT_EQ(Syllables(text), (TSyllables{{1, "new"}}));
  // Text without syllables gives the buffer back: capacity 0, yet length 1, because the leading
  // zero byte is counted even when nothing is allocated.
  text.GetFromEdit({""});
  EXPECT_EQ(text.GetCapacity(), 0u);
  EXPECT_EQ(text.GetLength(), 1u);
}

TEST(LyricsParse, SplitEditLinesTakesEveryLineBreak) {
  EXPECT_EQ(SplitEditLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A break at the very end yields one more empty line. PutToEdit ends its text with such a break,
  // so the extra line must add no syllable when that text is parsed again.
  EXPECT_EQ(SplitEditLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitEditLines(""), (std::vector<std::string>{""}));
}

// ---------------------------------------------------------------------------------------------------------
// Buffer growth

TEST(LyricsBuffer, FirstSyllableGrowsTo1024AndKeepsTrailingZeros) {
  TLyricText text;
  EXPECT_EQ(text.GetCapacity(), 0u);
  // An unallocated line still has a readable first byte, so code that looks at the buffer needs no
  // special case for capacity 0.
  EXPECT_EQ(text.GetBuffer()[0], 0);
  ASSERT_TRUE(text.AddSyllable(kLyricWord, "la_la"));
  EXPECT_EQ(text.GetCapacity(), 1024u);
  EXPECT_EQ(text.GetLength(), 8u);
  const uint8_t* b = text.GetBuffer();
  // The word separator passed in is stored as 1 because the entry is the first. The length is 1 +
  // 1 + 5 + 1 = 8, and the ninth byte is the closing zero that it leaves out.
  EXPECT_EQ(std::vector<uint8_t>(b, b + 9), Bytes({0, 1, 'l', 'a', ' ', 'l', 'a', 0, 0}));
}

TEST(LyricsBuffer, LongSyllablesOfAnyLengthFit) {
  // "ab" makes the length 5 and a syllable of n letters adds n + 2, so 1018 letters reach 1025,
  // just past the first 1024 bytes. 40000 letters go beyond what a signed 16-bit size could
  // express.
  for (size_t size : {1018u, 1019u, 5000u, 40000u}) {
    SCOPED_TRACE(size);
    TLyricText text;
    ASSERT_TRUE(text.AddSyllable(kLyricWord, "ab"));
    const std::string long1(size, 'x');
    ASSERT_TRUE(text.AddSyllable(kLyricHyphen, long1));
    ASSERT_TRUE(text.AddSyllable(kLyricWord, "cd"));
    EXPECT_EQ(text.GetCapacity() % 1024, 0u);
    // At least four bytes stay free behind the length, so the closing zero always has room.
    EXPECT_GE(text.GetCapacity(), text.GetLength() + 4);
    EXPECT_EQ(Syllables(text), (TSyllables{{1, "ab"}, {45, long1}, {32, "cd"}}));
  }
}

TEST(LyricsBuffer, LineNeverOutgrowsItsRecord) {
  TLyricText text;
  // The longest first syllable: 1 + 65528 + 6 bytes fill the largest buffer a record can hold.
  ASSERT_TRUE(text.AddSyllable(kLyricWord, std::string(65528, 'a')));
  // The length is 1 + 1 + 65528 + 1 = 65531, and with four spare bytes that makes 65535. This is
  // no multiple of 1024: at the top the maximum takes the place of the rounding.
  EXPECT_EQ(text.GetCapacity(), kLyricMaxCapacity);
  // A refused syllable leaves the line as it was; the count stays at 1.
  EXPECT_FALSE(text.AddSyllable(kLyricWord, "b"));
  EXPECT_EQ(text.GetSyllableCount(), 1);

  TLyricText other;
  // One letter more than the longest is refused before any buffer is taken, so the line stays
  // unallocated.
  EXPECT_FALSE(other.AddSyllable(kLyricWord, std::string(65529, 'a')));
  EXPECT_EQ(other.GetCapacity(), 0u);
  EXPECT_EQ(other.GetLength(), 1u);
}

TEST(LyricsBuffer, TextEndsAtAZeroByte) {
  TLyricText text;
  ASSERT_TRUE(text.AddSyllable(kLyricWord, std::string("ab\0cd", 5)));
  // The second syllable must follow directly after "ab". Had the bytes behind the embedded zero
  // been stored, 'c' would be read as a separator.
  ASSERT_TRUE(text.AddSyllable(kLyricWord, "ef"));
  EXPECT_EQ(Syllables(text), (TSyllables{{1, "ab"}, {32, "ef"}}));
}

TEST(LyricsBuffer, ReserveKeepsWholeEntriesOnly) {
  TLyricText text = FromEdit({"one two three"});
  text.Reserve(4096);
  EXPECT_EQ(text.GetCapacity(), 4096u);
  EXPECT_EQ(Syllables(text), (TSyllables{{1, "one"}, {32, "two"}, {32, "three"}}));
  // "one" ends at 6 and "two" at 11; 11 bytes keep only "one", since the end of the list needs a byte.
  text.Reserve(11);
  EXPECT_EQ(Syllables(text), (TSyllables{{1, "one"}}));
  EXPECT_EQ(text.GetLength(), 6u);
  // "four" would take the length from 6 to 12, more than the 11 bytes reserved, so the add must
  // grow the buffer again.
  ASSERT_TRUE(text.AddSyllable(kLyricWord, "four"));
  EXPECT_EQ(Syllables(text), (TSyllables{{1, "one"}, {32, "four"}}));
  text.Reserve(0);
  EXPECT_EQ(text.GetCapacity(), 0u);
  EXPECT_FALSE(TLyric(text).HasSyllable());
}

TEST(LyricsBuffer, PutToEditStopsBeforeTheTextLimit) {
  TLyricText text;
  for (int i = 0; i < 7000; ++i)
    ASSERT_TRUE(text.AddSyllable(kLyricWord, "abcd"));
  const std::string edit = text.PutToEdit();
  // The closing line break comes on top of the limit, hence the 2.
  EXPECT_LE(edit.size(), kLyricEditTextLimit + 2);
  ASSERT_GE(edit.size(), 2u);
  EXPECT_EQ(edit.substr(edit.size() - 2), "\r\n");
  // Whole syllables only: "abcd" and then "abcd" after each blank.
  EXPECT_EQ((edit.size() - 2 + 1) % 5, 0u);
  // The next blank and "abcd" would take five more characters, so stopping earlier than this would
  // drop a syllable that still fitted.
  EXPECT_GT(edit.size(), kLyricEditTextLimit - 5);

  TLyricText huge;
  ASSERT_TRUE(huge.AddSyllable(kLyricWord, std::string(40000, 'z')));
  // A syllable too long for the limit is left out whole rather than cut, so only the line break
  // remains.
  EXPECT_EQ(huge.PutToEdit(), "\r\n");
}

// ---------------------------------------------------------------------------------------------------------
// The cursor

TEST(LyricsCursor, StepsThroughTheEntries) {
  TLyricText text = FromEdit({"Ma-ry had"});
  TLyric cursor(text);
  EXPECT_EQ(cursor.GetSyllable(), 0);
  EXPECT_EQ(cursor.GetText(), "Ma");
  EXPECT_EQ(cursor.PeekNext(), kLyricHyphen);
  cursor.Prev(); // not before the first
  EXPECT_EQ(cursor.GetSyllable(), 0);
  EXPECT_EQ(cursor.GetText(), "Ma");
  cursor.Next();
  EXPECT_EQ(cursor.GetText(), "ry");
  EXPECT_EQ(cursor.PeekNext(), kLyricWord);
  cursor.Next();
  EXPECT_EQ(cursor.GetText(), "had");
  // At the last syllable PeekNext meets the closing zero, so 0 means that no syllable follows.
  EXPECT_EQ(cursor.PeekNext(), 0);
  cursor.Next();
  EXPECT_FALSE(cursor.HasSyllable());
  // Past the last syllable the number equals the syllable count. This end position is a valid
  // place for the cursor, and Prev leads from it back to the last syllable.
  EXPECT_EQ(cursor.GetSyllable(), 3);
  EXPECT_EQ(cursor.GetText(), "");
  cursor.Next(); // not past the end
  EXPECT_EQ(cursor.GetSyllable(), 3);
  cursor.Prev();
  EXPECT_EQ(cursor.GetSyllable(), 2);
  EXPECT_EQ(cursor.GetText(), "had");
  cursor.Prev();
  cursor.Prev();
  EXPECT_EQ(cursor.GetSyllable(), 0);
  EXPECT_EQ(cursor.GetSeparator(), kLyricFirst);
}

TEST(LyricsCursor, SeekAndAttach) {
  // Targets are clamped to 0 and the syllable count: 100 in a line of three stops at the end
  // position 3, and -5 stops at 0.
  TLyricText text = FromEdit({"one two three"});
  struct {
    int from, to, number;
    const char* syllable;
  } cases[] = {{0, 100, 3, ""}, {0, 2, 2, "three"}, {3, 0, 0, "one"}, {2, 1, 1, "two"}, {1, -5, 0, "one"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    TLyric cursor(text, c.from);
    ASSERT_EQ(cursor.GetSyllable(), c.from);
    cursor.SeekSyllable(c.to);
    EXPECT_EQ(cursor.GetSyllable(), c.number);
    EXPECT_EQ(cursor.GetText(), c.syllable);
  }
  // A cursor without a line acts like one on an empty line, so it can be created first and
  // attached later.
  TLyric cursor;
  EXPECT_FALSE(cursor.HasSyllable());
  cursor.Next();
  EXPECT_EQ(cursor.GetSyllable(), 0);
  cursor.Attach(text, 1);
  EXPECT_EQ(cursor.GetText(), "two");
}

TEST(LyricsCursor, EmptyLinesAndEmptySyllables) {
  TLyricText empty;
  TLyric onEmpty(empty, 5);
  EXPECT_FALSE(onEmpty.HasSyllable());
  EXPECT_EQ(onEmpty.GetSyllable(), 0);
  EXPECT_EQ(onEmpty.PeekNext(), 0);
  EXPECT_EQ(empty.GetSyllableCount(), 0);

  TLyricText text;
  // An empty syllable is just a separator and a zero byte, giving 0 1 0 32 0 45 'x' 0 0 here. The
  // list ends only at a zero in a separator's place, so the zeros of empty syllables must not be
  // taken for the end.
  ASSERT_TRUE(text.AddSyllable(kLyricWord, ""));
  ASSERT_TRUE(text.AddSyllable(kLyricWord, ""));
  ASSERT_TRUE(text.AddSyllable(kLyricHyphen, "x"));
  EXPECT_EQ(Syllables(text), (TSyllables{{1, ""}, {32, ""}, {45, "x"}}));
  TLyric cursor(text, 3);
  // Going from the end position back to 1 must count the empty entries as syllables of their own.
  cursor.SeekSyllable(1);
  EXPECT_EQ(cursor.GetSeparator(), kLyricWord);
  EXPECT_EQ(cursor.PeekNext(), kLyricHyphen);
}

TEST(LyricsCursor, StaysInsideALineThatShrank) {
  TLyricText text = FromEdit({"one two three"});
  TLyric cursor(text, 3);
  // The cursor stood at the end of a 15-byte list, and only one byte is left.
  text.Clear(); // the cursor is stale now; it must still read only the line's bytes
  EXPECT_FALSE(cursor.HasSyllable());
  cursor.SeekSyllable(10);
  EXPECT_FALSE(cursor.HasSyllable());
  cursor.Prev();
  cursor.SeekSyllable(0);
  EXPECT_EQ(cursor.GetSyllable(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// A staff's lyrics

std::unique_ptr<TLyricText> Line(const std::vector<std::string>& lines) {
  // A staff takes over its lines through unique_ptr, so the parsed line is moved to the heap here.
  return std::make_unique<TLyricText>(FromEdit(lines));
}

TEST(LyricsStaff, LinesAndVerses) {
  TStaffLyrics lyrics;
  EXPECT_EQ(lyrics.GetVerseLine(1), nullptr);
  ASSERT_TRUE(lyrics.Add(Line({"first"})));
  ASSERT_TRUE(lyrics.Add(Line({"third"})));
  ASSERT_TRUE(lyrics.InsertAt(1, Line({"second"})));
  // With three lines in place, index 4 would leave a gap, so the line is refused.
  EXPECT_FALSE(lyrics.InsertAt(4, Line({"far"})));
  EXPECT_FALSE(lyrics.InsertAt(-1, Line({"far"})));
  ASSERT_EQ(lyrics.GetCount(), 3);
  EXPECT_EQ(lyrics.GetLine(1)->PutToEdit(), "second\r\n");
  EXPECT_EQ(lyrics.GetLine(3), nullptr);
  EXPECT_EQ(lyrics.GetLine(-1), nullptr);

  auto detached = lyrics.Detach(2);
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(detached->PutToEdit(), "third\r\n");
  // Detach hands the line to the caller and closes the gap, so index 2 is now out of range and
  // gives null.
  EXPECT_EQ(lyrics.Detach(2), nullptr);
  ASSERT_EQ(lyrics.GetCount(), 2);
  // Pass 3 with two lines sings the second line; pass 0 or less the first.
  EXPECT_EQ(lyrics.GetVerseLine(3), lyrics.GetLine(1));
  EXPECT_EQ(lyrics.GetVerseLine(2), lyrics.GetLine(1));
  EXPECT_EQ(lyrics.GetVerseLine(1), lyrics.GetLine(0));
  EXPECT_EQ(lyrics.GetVerseLine(0), lyrics.GetLine(0));
}

TEST(LyricsStaff, CopyOwnsItsLines) {
  TStaffLyrics lyrics;
  ASSERT_TRUE(lyrics.Add(Line({"one"})));
  ASSERT_TRUE(lyrics.Add(std::make_unique<TLyricText>()));
  TStaffLyrics copy(lyrics);
  // Changing the copy must not show in the original: the copy constructor duplicates the lines
  // rather than sharing them.
  copy.GetLine(0)->GetFromEdit({"changed"});
  EXPECT_EQ(lyrics.GetLine(0)->PutToEdit(), "one\r\n");
  EXPECT_EQ(copy.GetLine(0)->PutToEdit(), "changed\r\n");
  EXPECT_EQ(Written(TStaffLyrics(lyrics)), Written(lyrics));
}

TEST(LyricsStaff, HoldsNoMoreLinesThanARecordMay) {
  TStaffLyrics lyrics;
  for (int i = 0; i < kLyricMaxLines; ++i)
    ASSERT_TRUE(lyrics.Add(std::make_unique<TLyricText>()));
  EXPECT_FALSE(lyrics.Add(std::make_unique<TLyricText>()));
  EXPECT_FALSE(lyrics.InsertAt(0, std::make_unique<TLyricText>()));
  EXPECT_EQ(lyrics.GetCount(), kLyricMaxLines);
  // Starts as true, so the later check for false also proves that ReadBytes has set it.
  bool error = true;
  auto read = ReadBytes(Written(lyrics), &error);
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(error);
  EXPECT_EQ(read->GetCount(), kLyricMaxLines);
}

// ---------------------------------------------------------------------------------------------------------
// Records

TEST(LyricsRecord, LineRecordsHaveTheirSizes) {
  TStaffLyrics lyrics;
  ASSERT_TRUE(lyrics.Add(std::make_unique<TLyricText>()));
  ASSERT_TRUE(lyrics.Add(Line({"la"})));
  const std::vector<uint8_t> bytes = Written(lyrics);
  // Two bytes of line count, then an empty line as a bare zero capacity with no length or buffer,
  // then capacity, length and the full 1024-byte buffer of "la".
  ASSERT_EQ(bytes.size(), 2u + 2u + (2u + 2u + 1024u));
  std::vector<uint8_t> expected = Bytes({2, 0, 0, 0, 0x00, 0x04, 5, 0, 0, 1, 'l', 'a', 0});
  // The rest of the buffer is written too and must be zero, so the expected bytes are filled up
  // with zeros.
  expected.resize(bytes.size(), 0);
  EXPECT_EQ(bytes, expected);
}

TEST(LyricsRecord, RoundTripsByteForByte) {
  TStaffLyrics lyrics;
  ASSERT_TRUE(lyrics.Add(Line({"Ma-ry had a_lit-tle lamb", "", "its fleece was white"})));
  ASSERT_TRUE(lyrics.Add(std::make_unique<TLyricText>()));
  auto longLine = std::make_unique<TLyricText>();
  ASSERT_TRUE(longLine->AddSyllable(kLyricWord, std::string(3000, 'q')));
  ASSERT_TRUE(lyrics.Add(std::move(longLine)));
  const std::vector<uint8_t> bytes = Written(lyrics);

  bool error = true;
  auto read = ReadBytes(bytes, &error);
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(error);
  ASSERT_EQ(read->GetCount(), 3);
  EXPECT_EQ(read->GetLine(0)->PutToEdit(), "Ma-ry had a_lit-tle lamb\r\n\r\nits fleece was white\r\n");
  EXPECT_EQ(read->GetLine(1)->GetCapacity(), 0u);
  // The length of 3003 is rounded up to three times 1024.
  EXPECT_EQ(read->GetLine(2)->GetCapacity(), 3072u);
  EXPECT_EQ(Written(*read), bytes);
}

TEST(LyricsRecord, ReadsAHandWrittenRecord) {
  // Two lines: an empty one, and "la-di" in a twelve-byte buffer.
  auto bytes =
      Concat({Bytes({2, 0}), Bytes({0, 0}), LineRecord(12, 9, Bytes({0, 1, 'l', 'a', 0, 45, 'd', 'i', 0, 0, 0, 0})),
              Bytes({0xAA})}); // whatever follows the record
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  auto lyrics = TStaffLyrics::Read(stream);
  ASSERT_NE(lyrics, nullptr);
  EXPECT_FALSE(stream.HasError());
  // Reading takes exactly the 20 bytes of the record and leaves the 0xAA for whatever comes next
  // in the stream.
  EXPECT_EQ(stream.Tell(), bytes.size() - 1);
  ASSERT_EQ(lyrics->GetCount(), 2);
  EXPECT_EQ(lyrics->GetLine(0)->GetLength(), 1u);
  EXPECT_EQ(Syllables(*lyrics->GetLine(1)), (TSyllables{{1, "la"}, {45, "di"}}));
  // The capacity comes from the record and is not rounded up to 1024; otherwise the line would be
  // written back with another size.
  EXPECT_EQ(lyrics->GetLine(1)->GetCapacity(), 12u);
  EXPECT_EQ(lyrics->GetLine(1)->PutToEdit(), "la-di\r\n");

  auto none = ReadBytes(Bytes({0, 0}));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetCount(), 0);
}

struct THostileCase {
  const char* name;
  std::vector<uint8_t> bytes;
};
void PrintTo(const THostileCase& c, std::ostream* os) { *os << c.name; }

class LyricsHostileRecord : public ::testing::TestWithParam<THostileCase> {};

// A refused record must both return null and set the stream's error, so callers can rely on
// either. The flag starts as false to show that the read has set it.
TEST_P(LyricsHostileRecord, FailsCleanly) {
  bool error = false;
  auto lyrics = ReadBytes(GetParam().bytes, &error);
  EXPECT_EQ(lyrics, nullptr);
  EXPECT_TRUE(error);
}

// Valid by itself: length 5 covers the leading zero, the separator, "la" and its zero, and three
// zeros fill the 8 bytes. Cases that contain it must therefore fail because of something else.
const std::vector<uint8_t> kGoodLine = LineRecord(8, 5, Bytes({0, 1, 'l', 'a', 0, 0, 0, 0}));

// Most cases break a single rule. TooManyLines gives count 256 and 512 zero bytes, enough for 256
// empty lines, so only the limit on lines can refuse it. LengthShort and LengthLong give 3 and 6
// for a list that ends at 5, since the length must match the entries exactly. NoRoomForTheEnd has
// the right length but no byte for the closing zero. In GoodLineThenBadLine a stray 9 behind the
// second line's end costs the first line too: no partial staff is returned.
INSTANTIATE_TEST_SUITE_P(
    Cases, LyricsHostileRecord,
    ::testing::Values(
        THostileCase{"Nothing", {}}, THostileCase{"HalfACount", Bytes({1})},
        THostileCase{"NegativeCount", Bytes({0xFF, 0xFF, 0, 0})},
        THostileCase{"TooManyLines", Concat({Bytes({0x00, 0x01}), std::vector<uint8_t>(512, 0)})},
        THostileCase{"CountBeyondTheStream", Concat({Bytes({0xFF, 0x7F}), kGoodLine})},
        THostileCase{"SecondLineMissing", Concat({Bytes({2, 0}), kGoodLine})},
        THostileCase{"LengthMissing", Bytes({1, 0, 8, 0})},
        THostileCase{"CapacityBeyondTheStream", Concat({Bytes({1, 0}), LineRecord(0xFFFF, 5, Bytes({0, 1, 'a', 0}))})},
        THostileCase{"BufferCutShort", Concat({Bytes({1, 0}), LineRecord(8, 5, Bytes({0, 1, 'l', 'a', 0, 0}))})},
        THostileCase{"LengthBeyondCapacity",
                     Concat({Bytes({1, 0}), LineRecord(8, 9, Bytes({0, 1, 'l', 'a', 0, 0, 0, 0}))})},
        THostileCase{"LengthZero", Concat({Bytes({1, 0}), LineRecord(8, 0, Bytes({0, 0, 0, 0, 0, 0, 0, 0}))})},
        THostileCase{"NoRoomForTheEnd", Concat({Bytes({1, 0}), LineRecord(5, 5, Bytes({0, 1, 'l', 'a', 0}))})},
        THostileCase{"FirstByteNotZero",
                     Concat({Bytes({1, 0}), LineRecord(8, 5, Bytes({7, 1, 'l', 'a', 0, 0, 0, 0}))})},
        THostileCase{"SyllableWithoutEnd", Concat({Bytes({1, 0}), LineRecord(4, 3, Bytes({0, 1, 'a', 'b'}))})},
        THostileCase{"CapacityOne", Concat({Bytes({1, 0}), LineRecord(1, 1, Bytes({0}))})},
        THostileCase{"LengthShort", Concat({Bytes({1, 0}), LineRecord(8, 3, Bytes({0, 1, 'l', 'a', 0, 0, 0, 0}))})},
        THostileCase{"LengthLong", Concat({Bytes({1, 0}), LineRecord(8, 6, Bytes({0, 1, 'l', 'a', 0, 0, 0, 0}))})},
        THostileCase{"TailNotZero", Concat({Bytes({1, 0}), LineRecord(8, 5, Bytes({0, 1, 'l', 'a', 0, 0, 7, 0}))})},
        THostileCase{"GoodLineThenBadLine", Concat({Bytes({2, 0}), kGoodLine, LineRecord(4, 1, Bytes({0, 0, 0, 9}))})}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads a single line record, without the line count that goes before it in a staff. The length of
// 9 exceeds the capacity of 8, and the failed read must also clear the syllables the line held
// before.
TEST(LyricsRecord, BadLineRecordLeavesTheLineEmpty) {
  TLyricText text = FromEdit({"keep me"});
  auto bytes = LineRecord(8, 9, Bytes({0, 1, 'l', 'a', 0, 0, 0, 0}));
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  EXPECT_FALSE(text.Read(stream));
  EXPECT_TRUE(stream.HasError());
  EXPECT_EQ(text.GetCapacity(), 0u);
  EXPECT_FALSE(TLyric(text).HasSyllable());
}

TEST(LyricsRecord, LargestLineRoundTrips) {
  // A buffer above 32767 bytes keeps its size: the capacity and length fields are unsigned.
  TStaffLyrics lyrics;
  auto line = std::make_unique<TLyricText>();
  // Four syllables of 15000 letters make the length 1 + 4 * 15002 = 60009, which a signed 16-bit
  // field would turn negative.
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(line->AddSyllable(kLyricWord, std::string(15000, char('a' + i))));
  EXPECT_GT(line->GetCapacity(), 0x8000u);
  ASSERT_TRUE(lyrics.Add(std::move(line)));
  const auto bytes = Written(lyrics);
  auto read = ReadBytes(bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetLine(0)->GetSyllableCount(), 4);
  EXPECT_EQ(Written(*read), bytes);
}

} // namespace
