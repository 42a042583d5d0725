// Every item kind measured on a staff line at staff spaces 4, 12 and 26, against the widths of the music
// font's glyphs and texts; in the editor and in print; and the field values a file may hold beyond their
// tables.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "LayoutFixture.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/DynamicVariance.h"
#include "ntn/FlowDirection.h"
#include "ntn/GenericControl.h"
#include "ntn/KeyData.h"
#include "ntn/PatchData.h"
#include "ntn/PerformanceStyle.h"
#include "ntn/SpecialEnding.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TempoVariance.h"
#include "ntn/TextExpression.h"
#include "ntn/TimeSignatureData.h"

namespace {

// Compares what items report from Measure, GetSpacing and TakesSpace with widths read from the
// same TMusicFonts. Cases() builds a table whose rows hold a factory for the item and two
// functions of the fonts, so one table serves whichever staff space the suite runs with. The main
// test switches the layout to the row's view, makes the item and gives it a hand-made placement on
// a real line. Two further tests take field values past their tables and the bar lines of a staff
// laid out for the editor.
enum TView { Edit, Print };

struct TCase {
  const char* name;
  TView view;
  // The row holds a factory and no item, so TCase stays copyable and a call hands its caller sole
  // ownership of a fresh item.
  std::function<std::unique_ptr<TNotatedItem>()> make;
  // The expected Measure and GetSpacing from the fonts.
  std::function<int(TMusicFonts&)> measure;
  std::function<int(TMusicFonts&)> spacing;
  bool takesSpace = true;
  bool carried = false;
  int accidentalColumns = 0;
};

template <class T, class... Args> std::function<std::unique_ptr<TNotatedItem>()> Make(Args... args) {
  return [=] { return std::make_unique<T>(args...); };
}

std::function<int(TMusicFonts&)> Zero() {
  return [](TMusicFonts&) { return 0; };
}

int G(TMusicFonts& f, int glyph) { return f.GlyphWidth(glyph); }
int H(TMusicFonts& f) { return f.GlyphWidth(GlyphFilledHead); }

std::vector<TCase> Cases() {
  std::vector<TCase> cases;
  auto add = [&](TCase c) { cases.push_back(std::move(c)); };
  // Notes: accidental room + heads; spacing head + duration spacing (+ the flag of an own up stem).
  add({"quarter", Edit, Make<TMusicNote>(0, DurQuarter), H, [](TMusicFonts& f) { return 2 * H(f); }});
  // Position 0 takes an up stem, whose flag is added to the spacing and not to the measure. An
  // eighth gets no duration spacing, so the same note at -3, with its stem down, is left with just
  // the head for both.
  add({"eighth up", Edit, Make<TMusicNote>(0, DurEighth), H, [](TMusicFonts& f) { return H(f) + G(f, GlyphFlagUp); }});
  add({"eighth down", Edit, Make<TMusicNote>(-3, DurEighth), H, H});
  // Duration spacing is counted in filled heads, even behind a whole head: 8 for a whole, 4 for a
  // half, 1 for a quarter, 0 from the eighth on.
  add({"whole", Edit, Make<TMusicNote>(0, DurWhole), [](TMusicFonts& f) { return G(f, GlyphWholeHead); },
       [](TMusicFonts& f) { return G(f, GlyphWholeHead) + 8 * H(f); }});
  // The order of the integer steps matters: the head is stretched by 3 / 2 first and multiplied
  // after. With a head of 15, 15 * 3 / 2 is 22 and 4 * 22 is 88, where 60 * 3 / 2 would give 90.
  add({"dotted half", Edit, Make<TMusicNote>(0, DurHalf, AttrMask(AttrDotted)),
       [](TMusicFonts& f) { return G(f, GlyphHalfHead); },
       [](TMusicFonts& f) { return G(f, GlyphHalfHead) + G(f, GlyphDot) * 3 / 2 + 4 * (H(f) * 3 / 2); }});
  add({"double dotted quarter", Edit, Make<TMusicNote>(0, DurQuarter, AttrMask(AttrDoubleDotted)), H,
       [](TMusicFonts& f) { return H(f) + 2 * (G(f, GlyphDot) * 3 / 2) + H(f) * 3 / 2; }});
  // A triplet quarter gets two thirds of a head as duration spacing, rounded down: a head of 16
  // gives 16 + 32 / 3 = 26.
  add({"triplet quarter", Edit,
       [] {
         auto note = std::make_unique<TMusicNote>(0, DurQuarter);
         note->SetTripletState(GroupFirst);
         return note;
       },
       H, [](TMusicFonts& f) { return H(f) + H(f) * 2 / 3; }});
  // The final 1 puts one accidental column into the placement. Measure adds its width, while the
  // spacing stays that of a plain quarter.
  add({"sharp note", Edit, Make<TMusicNote>(0, DurQuarter, 0, AccSharp),
       [](TMusicFonts& f) { return f.GetAccidentalWidth() + H(f); }, [](TMusicFonts& f) { return 2 * H(f); }, true,
       false, 1});
  // Positions 0 and -1 are neighbours, so the heads cannot share one column and Measure gives two;
  // the spacing is still that of a single quarter.
  add({"chord with a second", Edit,
       [] {
         auto a = std::make_unique<TMusicNote>(0, DurQuarter);
         auto b = std::make_unique<TMusicNote>(-1, DurQuarter);
         return std::make_unique<TChordData>(a, b);
       },
       [](TMusicFonts& f) { return 2 * H(f); }, [](TMusicFonts& f) { return 2 * H(f); }});
  // Rests: accidental room + rest glyph; spacing duration spacing + a head.
  for (int code = DurWhole; code <= DurSixtyFourth; ++code) {
    // Adding the code to GlyphWholeRest relies on the rest glyphs following each other in the
    // order of the duration codes, with whole as 0. A half rest expects 4 * w + w, an eighth rest
    // just w.
    add({"rest", Edit, Make<TRestNote>(code), [code](TMusicFonts& f) { return G(f, GlyphWholeRest + code); },
         [code](TMusicFonts& f) {
           const int w = H(f);
           return (code == 0 ? 8 * w : code == 1 ? 4 * w : code == 2 ? w : 0) + H(f);
         }});
  }
  // Signs.
  for (int kind = ClefTreble; kind <= ClefTenor; ++kind)
    add({"clef", Print, Make<TClefData>(static_cast<TClefKind>(kind)),
         [](TMusicFonts& f) { return G(f, GlyphTrebleClef); }, Zero()});
  // The masks hold one bit per letter, counted from A as bit 0, so 0x24 is bits 2 and 5, C and F:
  // two sharps.
  add({"key of two sharps", Print, Make<TKeyData>(uint16_t(0x24), uint16_t(0)),
       [](TMusicFonts& f) { return 2 * G(f, GlyphSharp); }, Zero()});
  add({"key of C in the editor", Edit, Make<TKeyData>(), [](TMusicFonts& f) { return G(f, GlyphNatural); }, Zero()});
  add({"key of C in print", Print, Make<TKeyData>(), Zero(), Zero()});
  auto afterThreeFlats = [] {
    auto key = std::make_unique<TKeyData>(uint16_t(0x24), uint16_t(0));
    key->SetPreviousKey(uint16_t((1u << 1) | (1u << 4) | (1u << 0)), 0); // B, E, A flat
    return key;
  };
  // The three naturals for the old key and the two new sharps form two groups, and half a flat's
  // width is added once for the gap. The key with both sharps and flats below gets the same gap.
  add({"key cancelling three flats", Print, afterThreeFlats,
       [](TMusicFonts& f) { return G(f, GlyphFlat) / 2 + 3 * G(f, GlyphNatural) + 2 * G(f, GlyphSharp); }, Zero()});
  // The item is the same as above; the carried placement alone takes away the naturals and the
  // gap.
  add({"carried key cancels nothing", Print, afterThreeFlats, [](TMusicFonts& f) { return 2 * G(f, GlyphSharp); },
       Zero(), true, true});
  add({"key with sharps and flats", Print, Make<TKeyData>(uint16_t(1u << 5), uint16_t(1u << 1)),
       [](TMusicFonts& f) { return G(f, GlyphFlat) / 2 + G(f, GlyphSharp) + G(f, GlyphFlat); }, Zero()});
  // The item holds the lower number as a power of two: its 2 becomes the 4 that TimeSigWidth is
  // given.
  add({"time 3/4", Print, Make<TTimeSignatureData>(3, 2), [](TMusicFonts& f) { return f.TimeSigWidth(0, 3, 4); },
       Zero()});
  add({"common time", Print, Make<TTimeSignatureData>(4, 2, TimeSigCommon),
       [](TMusicFonts& f) { return G(f, GlyphCommonTime); }, Zero()});
  add({"single bar line", Print, Make<TBarLineData>(BarSingle),
       [](TMusicFonts& f) { return f.BarLineWidth(BarSingle); }, H});
  add({"local repeat close", Edit, Make<TBarLineData>(BarLocalRepeatClose, 3),
       [](TMusicFonts& f) { return std::max(f.BarLineWidth(BarLocalRepeatClose), f.BoldTextWidth("(3)") / 2); }, H});
  add({"ending in the editor", Edit,
       [] {
         auto ending = std::make_unique<TSpecialEnding>();
         // A bit mask, not a number of endings: 3 sets bits 0 and 1, which read as 1.2.
         ending->SetEndings(3);
         return ending;
       },
       [](TMusicFonts& f) { return f.BoldTextWidth(" 1.2."); }, Zero()});
  add({"ending in print", Print, Make<TSpecialEnding>(), Zero(), Zero()});
  add({"D.S. al Coda", Print, Make<TFlowDirection>(FlowDalSegnoAlCoda),
       [](TMusicFonts& f) { return f.ItalicTextWidth("D.S.") + f.ItalicTextWidth(" al Coda") + G(f, GlyphCoda); },
       Zero()});
  add({"Fine", Print, Make<TFlowDirection>(FlowFine), [](TMusicFonts& f) { return f.ItalicTextWidth("Fine"); },
       Zero()});
  // Marks.
  add({"tempo", Print, Make<TTempoData>(-11, 96, TempoQuarter),
       [](TMusicFonts& f) { return f.TempoMarkWidth(nullptr, TempoQuarter, 96); }, Zero()});
  // Serves two rows. The editor expects the brace prefix plus the full mark; print expects the
  // prefix alone and TakesSpace false, so the measured width by itself does not tell whether room
  // is needed.
  auto bareTempo = [] {
    auto tempo = std::make_unique<TTempoData>(-11, 96, TempoQuarter);
    tempo->SetShowValue(false);
    return tempo;
  };
  add({"tempo in braces", Edit, bareTempo,
       [](TMusicFonts& f) { return f.BoldTextWidth("{} ") + f.TempoMarkWidth(nullptr, TempoQuarter, 96); }, Zero()});
  add({"hidden tempo", Print, bareTempo, [](TMusicFonts& f) { return f.BoldTextWidth("{} "); }, Zero(), false});
  auto wordTempo = [] {
    auto tempo = std::make_unique<TTempoData>(-11, 96, TempoQuarter);
    tempo->SetShowValue(false);
    tempo->SetShowText(true);
    tempo->SetTextIndex(4);
    return tempo;
  };
  add({"tempo word in print", Print, wordTempo, [](TMusicFonts& f) { return f.BoldTextWidth("Moderato"); }, Zero()});
  // Wraps a factory so that its item comes out with the preserved width off. The parameter is
  // generic because the wrapped factories return different item types; the expected width is then
  // the placeholder glyph in the editor and 0 in print.
  auto loose = [](auto make) {
    return [make] {
      auto item = make();
      item->SetPreserveWidth(false);
      return item;
    };
  };
  add({"unpreserved tempo in the editor", Edit, loose([] { return std::make_unique<TTempoData>(); }),
       [](TMusicFonts& f) { return G(f, GlyphPlaceholder); }, Zero()});
  add({"unpreserved tempo in print", Print, loose([] { return std::make_unique<TTempoData>(); }), Zero(), Zero()});
  add({"ritardando", Print, Make<TTempoVariance>(11, VarRitardando),
       [](TMusicFonts& f) { return f.ItalicTextWidth("ritard."); }, Zero()});
  add({"breath mark with a delay", Edit, Make<TTempoVariance>(11, VarBreathMark, 2),
       [](TMusicFonts& f) { return G(f, GlyphBreathMark) + f.BoldTextWidth(":2"); }, Zero()});
  add({"fermata in print", Print, Make<TTempoVariance>(11, VarFermata, 2), Zero(), Zero()});
  add({"mf", Print, Make<TDynamicLevelData>(-8, DynMF), [](TMusicFonts& f) { return f.ItalicTextWidth("mf"); },
       Zero()});
  // Hiding leaves the measured width alone in both views, brace text included; TakesSpace is what
  // turns false in print.
  auto hiddenDynamic = [] {
    auto level = std::make_unique<TDynamicLevelData>(-8, DynP);
    level->SetHiddenInPrint(true);
    return level;
  };
  add({"hidden p in the editor", Edit, hiddenDynamic,
       [](TMusicFonts& f) { return f.ItalicTextWidth("p") + f.ItalicTextWidth("{} "); }, Zero()});
  add({"hidden p in print", Print, hiddenDynamic,
       [](TMusicFonts& f) { return f.ItalicTextWidth("p") + f.ItalicTextWidth("{} "); }, Zero(), false});
  add({"dim.", Print, Make<TDynamicVariance>(-11, VarDiminuendo),
       [](TMusicFonts& f) { return f.ItalicTextWidth("dim."); }, Zero()});
  add({"patch in the editor", Edit, Make<TPatchData>(TBankSelect::Off, 0, 3),
       [](TMusicFonts& f) { return f.BoldTextWidth("{patch}"); }, Zero(), false});
  add({"patch in print", Print, Make<TPatchData>(TBankSelect::Off, 0, 3), Zero(), Zero(), false});
  add({"controller", Edit, Make<TGenericControl>(), [](TMusicFonts& f) { return f.BoldTextWidth("{mpc}"); }, Zero(),
       false});
  add({"pedal down", Print, Make<TSustainPedal>(-11, true), [](TMusicFonts& f) { return G(f, GlyphPedalDown); },
       Zero()});
  add({"pedal up", Print, Make<TSustainPedal>(-11, false), [](TMusicFonts& f) { return G(f, GlyphPedalUp); }, Zero()});
  add({"legato", Print, Make<TPerformanceStyle>(-11, 7), [](TMusicFonts& f) { return f.ItalicTextWidth("legato"); },
       Zero()});
  add({"unpreserved style in the editor", Edit, loose([] { return std::make_unique<TPerformanceStyle>(); }),
       [](TMusicFonts& f) { return G(f, GlyphPlaceholder); }, Zero()});
  add({"italic text", Print, Make<TTextExpression>(11, std::string("poco")),
       [](TMusicFonts& f) { return f.ItalicTextWidth("poco"); }, Zero()});
  add({"bold text", Print,
       [] {
         auto text = std::make_unique<TTextExpression>(11, "poco");
         text->SetTextStyle(TextBold);
         return text;
       },
       [](TMusicFonts& f) { return f.BoldTextWidth("poco"); }, Zero()});
  add({"text in font 2", Print,
       [] {
         auto text = std::make_unique<TTextExpression>(11, "poco");
         text->SetTextStyle(2);
         return text;
       },
       Zero(), Zero()});
  return cases;
}

class ItemMeasureTest : public TLayoutFixture, public ::testing::WithParamInterface<int> {
protected:
  ItemMeasureTest() : TLayoutFixture(GetParam()) {}
};

// The measured item is not put into the staff; the placement's index says where it stands. Index 1
// lies between the opening and the closing bar line, which matters to bar lines: at an end their
// spacing would be H / 2 or 0 instead of H.
TEST_P(ItemMeasureTest, EveryKindAgainstTheFontsWidths) {
  ASSERT_EQ(m_fonts.GetStaffSpace(), GetParam());
  // A staff long enough that the measured items stand in its middle (item 1 is no staff end).
  AddStaff(Items(LayoutNote(), LayoutNote()));
  TStaffDrawInfo& line = Line();
  for (const TCase& c : Cases()) {
    m_layout.SetEditView(c.view == Edit);
    const std::unique_ptr<TNotatedItem> item = c.make();
    TItemPlacement placement;
    placement.SetItemIndex(1);
    placement.SetCarried(c.carried);
    placement.SetAccidentalSpace(c.accidentalColumns);
    EXPECT_EQ(item->Measure(line, placement), c.measure(m_fonts)) << c.name;
    EXPECT_EQ(item->GetSpacing(line, placement), c.spacing(m_fonts)) << c.name;
    EXPECT_EQ(item->TakesSpace(line), c.takesSpace) << c.name;
  }
}

TEST_P(ItemMeasureTest, FieldsBeyondTheirTablesMeasureAsTheNearestValue) {
  AddStaff(Items(LayoutNote(), LayoutNote()));
  TStaffDrawInfo& line = Line();
  m_layout.SetEditView(false);
  TItemPlacement placement;
  placement.SetItemIndex(1);
  auto measure = [&](const TNotatedItem& item) { return item.Measure(line, placement); };

  // The limiting happens outside the fonts: asked directly for code 100, their BarLineWidth gives
  // one line thickness, not the width of the last style.
  TBarLineData wild(static_cast<TBarLineStyle>(100)), last(BarMasterRepeatClose);
  EXPECT_EQ(measure(wild), measure(last));
  TTimeSignatureData odd(3, 2, TimeSigStandard), breve(2, 1, TimeSigAllaBreve);
  odd.SetStyle(5);
  EXPECT_EQ(measure(odd), measure(breve));
  // Bit 7 lies past the seven letters in bits 0 to 6 and is ignored in both masks: 0x80 | 0x24
  // counts as two sharps, 0x80 as no flat.
  TKeyData high(uint16_t(0x80 | 0x24), uint16_t(0x80)), plain(uint16_t(0x24), uint16_t(0));
  EXPECT_EQ(measure(high), measure(plain));
  TDynamicVariance nine(-11, 9), sfz(-11, VarSforzando);
  EXPECT_EQ(measure(nine), measure(sfz));
  TClefData shifted(ClefTreble);
  shifted.SetOctaveShift(static_cast<TOctaveShift>(5));
  EXPECT_EQ(measure(shifted), m_fonts.GlyphWidth(GlyphTrebleClef));
  TDynamicLevelData loud(-8, 15), fff(-8, DynFFF);
  EXPECT_EQ(measure(loud), measure(fff));
}

TEST_P(ItemMeasureTest, BarLineSpacingAndNumbers) {
  // 0 bar, 1 note, 2 bar, 3 note, 4 bar, 5 note, 6 closing bar.
  AddStaff(Items(LayoutNote(), LayoutBar(), LayoutNote(), LayoutBar(), LayoutNote()));
  m_score.SetBarNumberStyle(1);
  m_score.SetBarNumberStart(100);
  m_layout.LayoutEditView(0, 100000);
  const TStaffDrawInfo& line = Line();
  const TMusicStaff& staff = *line.GetStaff();
  const TItemPlacement& opening = line.GetPlacement(line.PlacementOfItem(0));
  const TItemPlacement& second = line.GetPlacement(line.PlacementOfItem(2));
  const TItemPlacement& closing = line.GetPlacement(line.PlacementOfItem(6));
  // The spacing of a bar line depends on where it stands: half a head at the opening, a full head
  // inside the line, nothing at the close.
  EXPECT_EQ(staff.GetItem(0)->GetSpacing(Line(), opening), H(m_fonts) / 2);
  EXPECT_EQ(staff.GetItem(2)->GetSpacing(Line(), second), H(m_fonts));
  EXPECT_EQ(staff.GetItem(6)->GetSpacing(Line(), closing), 0);
  // In the editor a counted bar line is at least as wide as its number.
  EXPECT_EQ(staff.GetItem(2)->Measure(Line(), second),
            std::max(m_fonts.BarLineWidth(BarSingle), m_fonts.NumberWidth(1, second.GetBarNumber() + 100)));
  // The closing bar line keeps the plain width of its sign although numbering is on, unlike the
  // inner one above.
  EXPECT_EQ(staff.GetItem(6)->Measure(Line(), closing), m_fonts.BarLineWidth(BarSectionClose));
}

INSTANTIATE_TEST_SUITE_P(StaffSpaces, ItemMeasureTest, ::testing::Values(4, 12, 26));

} // namespace
