// The item records: default records of every kind, byte-exact round trips at the current minor version,
// the fields older versions lack, the clamping of values read, and damaged records.
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/DynamicVariance.h"
#include "ntn/FlowDirection.h"
#include "ntn/GenericControl.h"
#include "ntn/ItemFactory.h"
#include "ntn/KeyData.h"
#include "ntn/MusicNote.h"
#include "ntn/PatchData.h"
#include "ntn/PerformanceStyle.h"
#include "ntn/QMXStream.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"
#include "ntn/SpecialEnding.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TempoVariance.h"
#include "ntn/TextExpression.h"
#include "ntn/TimeSignatureData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// Little-endian words; negative values as their 16-bit two's complement.
TBytes Words(std::initializer_list<int> words) {
  TBytes bytes;
  for (int w : words) {
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
  }
  return bytes;
}

// A string with its zero byte.
TBytes Text(const std::string& text) {
  TBytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

TBytes Written(const TNotatedItem& item) {
  TQMXFlatRamStream stream(64, 64);
  WriteNotatedItem(stream, item);
  return stream.ReleaseBuffer();
}

// Reads one item (type code and record) at a minor version; also tells how many bytes were consumed.
struct TReadResult {
  std::unique_ptr<TNotatedItem> item;
  bool ok = false;
  bool streamError = false;
  uint32_t consumed = 0;
};

TReadResult ReadAt(const TBytes& bytes, int version = kCurrentMinorVersion) {
  TBytes copy = bytes;
  TQMXFlatRamStream stream(copy.data(), static_cast<uint32_t>(copy.size()), static_cast<uint32_t>(copy.size()));
  stream.SetMinorVersion(version);
  TReadResult result;
  result.ok = ReadNotatedItem(stream, result.item);
  result.streamError = stream.HasError();
  result.consumed = stream.Tell();
  return result;
}

template <typename TKind> TKind* As(const TReadResult& result) { return dynamic_cast<TKind*>(result.item.get()); }

struct TRecordCase {
  const char* name;
  TBytes bytes; // type code and record
};

// The record every kind's factory default writes, word by word as the record layouts give them.
const std::vector<TRecordCase>& DefaultRecords() {
  static const std::vector<TRecordCase> cases = {
      {"clef treble", Words({0, 0, 0})},
      {"key none", Words({1, 0, 0, 0, 0, 0})},
      {"bar line single, once", Words({2, 0x0100})},
      {"special ending 1", Words({3, 1})},
      {"patch 1, no bank", Words({4, 0, 0, 1})},
      {"time 4/4", Words({5, 4, 2, 0})},
      {"tempo -11, 120 to the quarter, value shown, width kept", Words({6, -11, 120, 2, 0x50})},
      {"dynamic mp at -8, width kept, velocity 0, volume -1", Words({7, 0xF813, 0, -1})},
      {"quarter note at 0, no accidental, tie below", Words({8, 2, 0, 0, 0x0D00, 0})},
      {"quarter rest", Words({9, 2, 0, 0})},
      {"empty chord", Words({10, 2, 0, 0, 0x0D00, 0, 0, 0})},
      {"pedal down at -11", Words({11, -11, 1})},
      {"Coda", Words({12, 0})},
      {"controller", Words({13, 0, 0, 2, 0, 0, 0, 100, 0, 0, 100, 0, 0, 100, 0, 0, 100})},
      {"breath mark at 11", Words({14, 0x0B80, 0})},
      {"crescendo at -11", Words({15, 0xF580})},
      {"Tenuto at -11", Words({16, 0xF594})},
      {"empty text at 11", Join({Words({17, 0x0B10}), Text("")})},
      {"quarter rest chord", Words({18, 2, 0, 0, 0})},
  };
  return cases;
}

// Records with values away from the defaults, each as the current writer writes it.
const std::vector<TRecordCase>& RichRecords() {
  static const std::vector<TRecordCase> cases = {
      {"bass clef, octave down", Words({0, 1, 2})},
      {"key with context", Words({1, 0x0002, 0x0020, 1, 0x0004, 0x0008})},
      {"local repeat close, 3 times", Words({2, 5 | (3 << 8)})},
      {"endings 1, 2 and default", Words({3, 0x0083})},
      {"patch with bank", Words({4, 1, 5, 42})},
      {"time 6/32", Words({5, 6, 5, 0})},
      {"alla breve kept as read", Words({5, 3, 2, 2})},
      {"tempo, word shown", Words({6, 9, 80, 3, 0x35})},
      {"dynamic ff hidden, overrides", Words({7, (0xF6 << 8) | 0xE6, 100, 90})},
      {"eighth note, beamed, slur below", Words({8, 3, 1 | (2 << 2) | (1 << 4) | (1 << 6), 0x0912, 0x0903, 0})},
      {"sixteenth rest, stem down", Words({9, 4, 2 << 4, 0x0004})},
      // Members as a chord leaves them: stems up, as the note farther from the middle line (4) asks.
      {"chord of two", Join({Words({10, 2, 0, 0x0040, 0x0D04, 0, 0, 2}), Words({8, 2, 1 << 4, 0x0040, 0x0D04, 0}),
                             Words({8, 2, 1 << 4, 0x0040, 0x01FE, 0})})},
      {"pedal up at 9", Words({11, 9, 0})},
      {"D.S. al Fine", Words({12, 9})},
      {"controller sweep", Words({13, 1, 1, 3, 5, 1, 2, 64, 1, 4, 100, 0, 0, 100, 1, -1, -20})},
      {"fermata at -8, delay 3", Words({14, 1 | 0x80 | (0xF8 << 8), 3})},
      {"decrescendo at 11, width not kept", Words({15, 1 | (11 << 8)})},
      {"Legato at -11", Words({16, 7 | 0x80 | (0xF5 << 8)})},
      {"bold text", Join({Words({17, 1 | 0x10 | (0xF4 << 8)}), Text("dolce")})},
      {"rest chord with a note", Join({Words({18, 1, 0, 0, 1}), Words({8, 2, 2 << 4, 0x0080, 0x0002, 0})})},
      // Stems down, as the top note (-2), farther from the middle line, asks.
      {"rest chord with a chord",
       Join({Words({18, 0, 0, 0, 1}), Words({10, 1, 0, 0x00C0, 0x0DFE, 0, 0, 2}),
             Words({8, 1, 2 << 4, 0x00C0, 0x0D00, 0}), Words({8, 1, 2 << 4, 0x00C0, 0x01FE, 0})})},
  };
  return cases;
}

std::vector<TRecordCase> AllRecords() {
  std::vector<TRecordCase> all = DefaultRecords();
  all.insert(all.end(), RichRecords().begin(), RichRecords().end());
  return all;
}

} // namespace

TEST(ItemRecord, FactoryDefaultsWriteTheirRecords) {
  ASSERT_EQ(DefaultRecords().size(), static_cast<size_t>(ItemTypeCount));
  for (int type = 0; type < ItemTypeCount; ++type) {
    SCOPED_TRACE(DefaultRecords()[type].name);
    std::unique_ptr<TNotatedItem> item = CreateNotatedItem(type);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemType(), type);
    EXPECT_EQ(Written(*item), DefaultRecords()[type].bytes);
  }
  EXPECT_EQ(CreateNotatedItem(ItemTypeCount), nullptr);
  EXPECT_EQ(CreateNotatedItem(-1), nullptr);
}

TEST(ItemRecord, CurrentVersionRoundTripsByteForByte) {
  for (const TRecordCase& c : AllRecords()) {
    SCOPED_TRACE(c.name);
    TReadResult read = ReadAt(c.bytes);
    ASSERT_TRUE(read.ok);
    EXPECT_FALSE(read.streamError);
    EXPECT_EQ(read.consumed, c.bytes.size());
    EXPECT_EQ(Written(*read.item), c.bytes);
  }
}

TEST(ItemRecord, CloneGivesAnEqualRecord) {
  for (const TRecordCase& c : AllRecords()) {
    SCOPED_TRACE(c.name);
    TReadResult read = ReadAt(c.bytes);
    ASSERT_TRUE(read.ok);
    std::unique_ptr<TNotatedItem> copy = TNotatedItem::Clone(*read.item);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), read.item.get());
    EXPECT_EQ(Written(*copy), c.bytes);
  }
}

TEST(ItemRecord, FieldsOfRichRecordsReadAsLaidOut) {
  TReadResult note = ReadAt(RichRecords()[9].bytes);
  auto* n = As<TMusicNote>(note);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->GetDurationCode(), DurEighth);
  EXPECT_EQ(n->GetBeamState(), GroupFirst);
  EXPECT_EQ(n->GetTripletState(), GroupMiddle);
  EXPECT_EQ(n->GetStemSetting(), StemUp);
  EXPECT_EQ(n->GetSlurDirection(), 1);
  EXPECT_EQ(n->GetAttributes(),
            AttrMask(AttrStaccato) | AttrMask(AttrTieOut) | AttrMask(AttrSlurOut) | AttrMask(AttrOctaveUp));
  EXPECT_EQ(n->GetPosition(), 3);
  EXPECT_EQ(n->GetAccidental(), AccFlat);
  EXPECT_EQ(n->GetTieDirection(), 1);

  TReadResult chord = ReadAt(RichRecords()[11].bytes);
  auto* c = As<TChordData>(chord);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetNoteCount(), 2);
  EXPECT_EQ(c->GetBottomNote()->GetPosition(), 4); // bottom of the staff first
  EXPECT_EQ(c->GetTopNote()->GetPosition(), -2);
  EXPECT_TRUE(c->GetNote(0)->HasAttribute(AttrChordMember));

  TReadResult dyn = ReadAt(RichRecords()[8].bytes);
  auto* d = As<TDynamicLevelData>(dyn);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetPosition(), -10);
  EXPECT_EQ(d->GetLevel(), DynFF);
  EXPECT_FALSE(d->GetPreserveWidth());
  EXPECT_TRUE(d->GetOverrideVelocity() && d->GetOverrideVolume() && d->IsHiddenInPrint());
  EXPECT_EQ(d->GetVelocity(), 100);
  EXPECT_EQ(d->GetVolume(), 90);

  TReadResult text = ReadAt(RichRecords()[18].bytes);
  auto* t = As<TTextExpression>(text);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetPosition(), -12);
  EXPECT_EQ(t->GetTextStyle(), TextBold);
  EXPECT_EQ(t->GetText(), "dolce");

  TReadResult restChord = ReadAt(RichRecords()[20].bytes);
  auto* rc = As<TRestChord>(restChord);
  ASSERT_NE(rc, nullptr);
  ASSERT_NE(dynamic_cast<TChordData*>(rc->GetChordPart()), nullptr);
  EXPECT_EQ(rc->GetNoteCount(), 2);
}

// Records of older minor versions: the words they lack and the fields they kept differently.
TEST(ItemRecord, OlderVersionsFillInWhatTheyLack) {
  // Minor version 3: the note's old slur code 2 is slur out and slur in; the later attribute bits are
  // ignored, and the slur direction is 0.
  TReadResult v3note = ReadAt(Words({8, 2, (2 << 6), 0x1F80 | 0x0004, 0x0001, 0}), 3);
  auto* n3 = As<TMusicNote>(v3note);
  ASSERT_NE(n3, nullptr);
  EXPECT_EQ(n3->GetAttributes(), AttrMask(AttrSlurOut) | AttrMask(AttrSlurIn) | AttrMask(AttrDotted));
  EXPECT_EQ(n3->GetSlurDirection(), 0);

  // Minor version 4: accidental bits 8-9 equal to 3 mean none, bit 10 is the tie direction.
  TReadResult v4note = ReadAt(Words({8, 2, 0, 0, 0x0300 | 0x0400 | 0x00FF, 0}), 4);
  auto* n4 = As<TMusicNote>(v4note);
  ASSERT_NE(n4, nullptr);
  EXPECT_EQ(n4->GetAccidental(), AccNone);
  EXPECT_EQ(n4->GetTieDirection(), 1);
  EXPECT_EQ(n4->GetPosition(), -1);
  TReadResult v4flat = ReadAt(Words({8, 2, 0, 0, 0x0100 | 0x0800, 0}), 4);
  EXPECT_EQ(As<TMusicNote>(v4flat)->GetAccidental(), AccFlat);
  EXPECT_EQ(As<TMusicNote>(v4flat)->GetTieDirection(), 0); // bit 11 means nothing before version 5

  // Head offsets are never taken from a record.
  TReadResult offset = ReadAt(Words({8, 2, 0, 0, 0x1D00, 0}));
  EXPECT_FALSE(As<TMusicNote>(offset)->IsHeadOffset());
  EXPECT_EQ(Written(*offset.item), Words({8, 2, 0, 0, 0x0D00, 0}));

  // A tempo mark of minor version 3 has its base but no display word; version 2 not even the base.
  TReadResult v3tempo = ReadAt(Words({6, -9, 80, 3}), 3);
  auto* t3 = As<TTempoData>(v3tempo);
  ASSERT_NE(t3, nullptr);
  EXPECT_EQ(v3tempo.consumed, 8u);
  EXPECT_EQ(t3->GetBase(), TempoDottedQuarter);
  EXPECT_EQ(t3->GetTextIndex(), 0);
  EXPECT_TRUE(t3->GetShowValue());
  EXPECT_FALSE(t3->GetShowText());
  EXPECT_TRUE(t3->GetPreserveWidth());
  TReadResult v2tempo = ReadAt(Words({6, -9, 80}), 2);
  ASSERT_TRUE(v2tempo.ok);
  EXPECT_EQ(As<TTempoData>(v2tempo)->GetBase(), TempoQuarter);

  // Clefs before version 4 have no octave shift; keys before 3 no previous key; time signatures before 3
  // no style.
  TReadResult v3clef = ReadAt(Words({0, 3}), 3);
  EXPECT_EQ(v3clef.consumed, 4u);
  EXPECT_EQ(As<TClefData>(v3clef)->GetKind(), ClefTenor);
  EXPECT_EQ(As<TClefData>(v3clef)->GetOctaveShift(), 0);
  TReadResult v2key = ReadAt(Words({1, 0x0010, 0, 2}), 2);
  EXPECT_EQ(v2key.consumed, 8u);
  EXPECT_EQ(As<TKeyData>(v2key)->GetFlats(), 0x0010);
  EXPECT_EQ(As<TKeyData>(v2key)->GetPreviousFlats(), 0);
  TReadResult v2time = ReadAt(Words({5, 3, 2}), 2);
  EXPECT_EQ(v2time.consumed, 6u);
  EXPECT_EQ(As<TTimeSignatureData>(v2time)->GetStyle(), TimeSigStandard);
}

TEST(ItemRecord, DynamicLevelsBeforeVersion4) {
  struct TCase {
    int position, level;
    int wantPosition, wantLevel;
  };
  const TCase cases[] = {
      {3, 2, 7, DynP},   {-3, 9, -7, DynPPP}, {0, 7, 7, DynFFF},
      {30, 4, 7, DynMF}, {-26, 1, -7, DynPP}, {-12, 5, -12, DynF},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.position);
    TReadResult read = ReadAt(Words({7, c.position, c.level}), 3);
    auto* d = As<TDynamicLevelData>(read);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(read.consumed, 6u);
    EXPECT_EQ(d->GetPosition(), c.wantPosition);
    EXPECT_EQ(d->GetLevel(), c.wantLevel);
    EXPECT_TRUE(d->GetPreserveWidth());
    EXPECT_FALSE(d->GetOverrideVelocity() || d->GetOverrideVolume() || d->IsHiddenInPrint());
    EXPECT_EQ(d->GetVelocity(), -1);
    EXPECT_EQ(d->GetVolume(), -1);
  }
}

// The attribute word is read bit by bit in file order, so of an exclusive pair the later bit wins, and
// bits newer than the version read are ignored.
TEST(ItemRecord, AttributeWordResolvesExclusivePairs) {
  struct TCase {
    int version;
    int fileWord;
    uint16_t want;
  };
  const TCase cases[] = {
      {6, 0x0001 | 0x0004, AttrMask(AttrDotted)},     // double dotted, dotted
      {6, 0x0002 | 0x0400, AttrMask(AttrTenuto)},     // staccato, tenuto
      {6, 0x0800 | 0x1000, AttrMask(AttrOctaveDown)}, // 8va, 8vb
      {6, 0x0001, AttrMask(AttrDoubleDotted)},
      {4, 0x0001 | 0x0400 | 0x0080, AttrMask(AttrRestChordMember)}, // version 5 bits ignored
      {3, 0x0080 | 0x0100 | 0x0200 | 0x0040, AttrMask(AttrChordMember)},
      {6, 0xE000 | 0x0020, AttrMask(AttrAccent)}, // bits 13-15 ignored
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fileWord);
    TReadResult read = ReadAt(Words({9, 2, 0, c.fileWord}), c.version);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(As<TRestNote>(read)->GetAttributes(), c.want);
  }
}

// Values out of range are clamped as each kind's reader says.
TEST(ItemRecord, OutOfRangeValuesAreClamped) {
  EXPECT_EQ(As<TClefData>(ReadAt(Words({0, 7, 0x0301})))->GetKind(), ClefTreble);
  EXPECT_EQ(As<TClefData>(ReadAt(Words({0, 1, 0x0301})))->GetOctaveShift(), 1); // low byte
  EXPECT_EQ(As<TKeyData>(ReadAt(Words({1, 0, 0, 4, 0, 0})))->GetContextClef(), 0);

  struct TTimeCase {
    int beats, value;
    int wantBeats, wantValue;
  };
  const TTimeCase times[] = {{150, 2, 4, 2}, {0, 2, 1, 2}, {-3, 2, 4, 2}, {99, 6, 99, 2}, {1, 5, 1, 5}};
  for (const TTimeCase& c : times) {
    SCOPED_TRACE(c.beats);
    auto read = ReadAt(Words({5, c.beats, c.value, 0}));
    auto* t = As<TTimeSignatureData>(read);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetBeats(), c.wantBeats);
    EXPECT_EQ(t->GetBeatValue(), c.wantValue);
  }

  auto tempo = ReadAt(Words({6, 40, 2, 2, 0x50}));
  EXPECT_EQ(As<TTempoData>(tempo)->GetPosition(), -7);
  EXPECT_EQ(As<TTempoData>(tempo)->GetStoredTempo(), 5);
  EXPECT_EQ(As<TTempoData>(ReadAt(Words({6, -30, -8, 2, 0x50})))->GetPosition(), -30);
  EXPECT_EQ(As<TTempoData>(ReadAt(Words({6, -30, -8, 9, 0x50})))->GetBase(), TempoQuarter);

  auto pedal = ReadAt(Words({11, 3, 5}));
  EXPECT_EQ(As<TSustainPedal>(pedal)->GetPosition(), 7);
  EXPECT_TRUE(As<TSustainPedal>(pedal)->IsDown());
  EXPECT_EQ(Written(*pedal.item), Words({11, 7, 1}));
  EXPECT_EQ(As<TSustainPedal>(ReadAt(Words({11, -2, 0})))->GetPosition(), -7);

  EXPECT_EQ(As<TFlowDirection>(ReadAt(Words({12, 10})))->GetKind(), FlowCoda);
  EXPECT_EQ(As<TFlowDirection>(ReadAt(Words({12, -1})))->GetKind(), FlowCoda);

  auto control = ReadAt(Words({13, 5, 2, 8, 0, 0, 0, 100, 0, 0, 100, 0, 0, 100, 0, 0, 100}));
  auto* g = As<TGenericControl>(control);
  EXPECT_EQ(g->GetKind(), 0);
  EXPECT_EQ(g->GetMode(), 0);
  EXPECT_EQ(g->GetTimeUnit(), 0);

  // A kind with bit 6 set is above 8; the preserve-width bit stays.
  auto variance = ReadAt(Words({14, 0x49 | 0x80 | (5 << 8), -2}));
  auto* v = As<TTempoVariance>(variance);
  EXPECT_EQ(v->GetKind(), VarBreathMark);
  EXPECT_TRUE(v->GetPreserveWidth());
  EXPECT_EQ(v->GetPosition(), 5);
  EXPECT_EQ(v->GetDelay(), -2);
  auto style = ReadAt(Words({16, 23 | (2 << 8)}));
  EXPECT_EQ(As<TPerformanceStyle>(style)->GetStyle(), 0);
  EXPECT_FALSE(As<TPerformanceStyle>(style)->GetPreserveWidth());

  // Duration codes, stem settings and accidentals that name nothing read as the defaults.
  auto note = ReadAt(Words({8, 0x0F, 3 << 4, 0, 0x0700, 0}));
  EXPECT_EQ(As<TMusicNote>(note)->GetDurationCode(), DurQuarter);
  EXPECT_EQ(As<TMusicNote>(note)->GetStemSetting(), StemAuto);
  EXPECT_EQ(As<TMusicNote>(note)->GetAccidental(), AccNone);

  // The bar line's repeat count is the high byte; the not-counted bit is not read.
  auto bar = ReadAt(Words({2, 0x0280 | 0x0007}));
  EXPECT_EQ(As<TBarLineData>(bar)->GetStyle(), BarMasterRepeatClose);
  EXPECT_EQ(As<TBarLineData>(bar)->GetRepeatCount(), 2);
  EXPECT_TRUE(As<TBarLineData>(bar)->CountsAsBar());
}

TEST(ItemRecord, LongTextIsCutAndTheNextItemFollows) {
  const std::string forty(40, 'x');
  TBytes bytes = Join({Words({17, 0x0010}), Text(forty), Words({12, 4})});
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  std::unique_ptr<TNotatedItem> text, next;
  ASSERT_TRUE(ReadNotatedItem(stream, text));
  EXPECT_EQ(static_cast<TTextExpression*>(text.get())->GetText(), std::string(31, 'x'));
  ASSERT_TRUE(ReadNotatedItem(stream, next));
  EXPECT_EQ(static_cast<TFlowDirection*>(next.get())->GetKind(), FlowDaCapo);
  EXPECT_FALSE(stream.HasError());
}

TEST(ItemRecord, TextWithoutItsZeroByteFailsAtTheEnd) {
  TBytes bytes = Join({Words({17, 0x0010}), TBytes(300, 'y')});
  TReadResult read = ReadAt(bytes);
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.streamError);
  EXPECT_EQ(read.item, nullptr);
}

// A nested record of the wrong kind, an unknown type code or a short record sets the error flag and
// gives no item at all.
TEST(ItemRecord, DamagedRecordsGiveNoItem) {
  const TRecordCase cases[] = {
      {"chord member that is a rest",
       Join({Words({10, 2, 0, 0, 0x0D00, 0, 0, 2}), Words({8, 2, 0, 0x40, 0, 0}), Words({9, 2, 0, 0})})},
      {"chord member that is a chord", Join({Words({10, 2, 0, 0, 0x0D00, 0, 0, 1}), Words({10, 2, 0, 0, 0, 0, 0, 0})})},
      {"rest chord part that is a rest", Join({Words({18, 2, 0, 0, 1}), Words({9, 3, 0, 0})})},
      {"rest chord part that is a rest chord", Join({Words({18, 2, 0, 0, 1}), Words({18, 3, 0, 0, 0})})},
      {"chord counting more members than it holds", Words({10, 2, 0, 0, 0x0D00, 0, 0, 0xFFFF, 8, 2, 0, 0, 0, 0})},
      {"unknown type code", Words({19, 0, 0, 0})},
      {"negative type code", Words({-1, 0})},
      {"empty", TBytes{}},
  };
  for (const TRecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    TReadResult read = ReadAt(c.bytes);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.streamError);
    EXPECT_EQ(read.item, nullptr);
  }
}

TEST(ItemRecord, EveryShortenedRecordFails) {
  for (const TRecordCase& c : AllRecords()) {
    for (size_t length = 0; length < c.bytes.size(); ++length) {
      SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(length));
      TBytes cut(c.bytes.begin(), c.bytes.begin() + length);
      TReadResult read = ReadAt(cut);
      EXPECT_FALSE(read.ok);
      EXPECT_EQ(read.item, nullptr);
    }
  }
}

// The scope puts back the version it found, on every exit: a read inside a read of the same stream leaves
// the outer read's version in force.
TEST(ItemRecord, MinorVersionScopeRestoresWhatItFound) {
  TQMXFlatRamStream stream(16, 16);
  EXPECT_EQ(stream.GetMinorVersion(), kCurrentMinorVersion);
  {
    TMinorVersionScope outer(stream, 3);
    EXPECT_EQ(stream.GetMinorVersion(), 3);
    {
      TMinorVersionScope inner(stream, 5);
      EXPECT_EQ(stream.GetMinorVersion(), 5);
    }
    EXPECT_EQ(stream.GetMinorVersion(), 3);
    try {
      TMinorVersionScope failing(stream, 2);
      throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(stream.GetMinorVersion(), 3);
  }
  EXPECT_EQ(stream.GetMinorVersion(), kCurrentMinorVersion);
}

// The version belongs to the stream: records of two streams in different versions read side by side.
TEST(ItemRecord, MinorVersionIsAPropertyOfTheStream) {
  TTempoData tempo(-9, 80, TempoDottedQuarter);
  tempo.SetShowText(true);
  TQMXFlatRamStream current(64, 64);
  WriteNotatedItem(current, tempo);
  ASSERT_TRUE(current.Seek(0));
  TQMXFlatRamStream older(64, 64);
  TMinorVersionScope olderRead(older, 2);
  std::unique_ptr<TNotatedItem> read;
  ASSERT_TRUE(ReadNotatedItem(current, read));
  EXPECT_TRUE(static_cast<TTempoData*>(read.get())->GetShowText());
  EXPECT_EQ(older.GetMinorVersion(), 2);
  EXPECT_EQ(current.GetMinorVersion(), kCurrentMinorVersion);
}

// Cloning inside an older file's read writes and reads the current format, and leaves the file's version.
TEST(ItemRecord, CloneDuringAnOlderReadKeepsThatVersion) {
  TTempoData tempo(-9, 80, TempoDottedQuarter);
  tempo.SetShowText(true);
  TQMXFlatRamStream file(16, 16);
  TMinorVersionScope scope(file, 2);
  std::unique_ptr<TNotatedItem> copy = TNotatedItem::Clone(tempo);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(static_cast<TTempoData*>(copy.get())->GetShowText());
  EXPECT_EQ(file.GetMinorVersion(), 2);
}

// What the record does not carry comes back in its read state.
TEST(ItemRecord, CloneDropsComputedFields) {
  TBarLineData bar(BarDouble, 1);
  bar.SetNotCounted(true);
  TRestNote rest(DurWhole, 0);
  rest.SetWholeBar(3, DurQuarter);
  TTempoVariance variance(4, VarRitardando, 0);
  variance.SetRamp(120, 80, 768);

  auto barCopy = TNotatedItem::Clone(bar);
  EXPECT_TRUE(static_cast<TBarLineData*>(barCopy.get())->CountsAsBar());
  EXPECT_EQ(static_cast<TBarLineData*>(barCopy.get())->GetStyle(), BarDouble);
  auto restCopy = TNotatedItem::Clone(rest);
  EXPECT_FALSE(static_cast<TRestNote*>(restCopy.get())->IsWholeBar());
  EXPECT_EQ(static_cast<TRestNote*>(restCopy.get())->GetBarTicks(), 768);
  auto varianceCopy = TNotatedItem::Clone(variance);
  EXPECT_EQ(static_cast<TTempoVariance*>(varianceCopy.get())->GetSpan(), 0);
  EXPECT_EQ(static_cast<TTempoVariance*>(varianceCopy.get())->GetKind(), VarRitardando);
}

namespace {

// A rest chord's part (a note, or a chord and its members) is marked as belonging to the rest chord when it
// is read, whatever the record says: an unmarked part would take time of its own in every walk.
TEST(ItemRecord, RestChordPartIsMarkedWhenRead) {
  for (int members : {1, 2}) {
    TRestChord restChord(DurQuarter, 0);
    auto first = std::make_unique<TMusicNote>(-4, DurHalf);
    ASSERT_TRUE(restChord.AddNote(first));
    if (members == 2) {
      auto second = std::make_unique<TMusicNote>(-6, DurHalf);
      ASSERT_TRUE(restChord.AddNote(second));
    }
    TMusicNote* part = restChord.GetChordPart();
    part->ClearAttribute(AttrRestChordMember);
    for (int i = 0; i < part->GetNoteCount(); ++i)
      part->GetNote(i)->ClearAttribute(AttrRestChordMember);

    TReadResult read = ReadAt(Written(restChord));
    auto* back = As<TRestChord>(read);
    ASSERT_NE(back, nullptr) << members;
    ASSERT_NE(back->GetChordPart(), nullptr);
    EXPECT_TRUE(back->GetChordPart()->HasAttribute(AttrRestChordMember)) << members;
    ASSERT_EQ(back->GetNoteCount(), members);
    for (int i = 0; i < members; ++i)
      EXPECT_TRUE(back->GetNote(i)->HasAttribute(AttrRestChordMember)) << members << " member " << i;
  }
}

} // namespace
