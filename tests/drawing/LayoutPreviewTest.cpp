// Printed lines of a small score of every common kind, with a simple stand-in drawing at the placements'
// x (heads, accidentals, rests, signs, bar lines, mark texts, syllables), kept as an image under the build
// folder for a person to look at; and the check that what each entry measures ends before the next entry
// begins, so no symbol runs into the next.
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/KeyData.h"
#include "ntn/Lyrics.h"
#include "ntn/TimeSignatureData.h"
#include "platform/gdi/QtDC.h"

namespace {

class LayoutPreviewTest : public TLayoutFixture {
protected:
  LayoutPreviewTest() : TLayoutFixture(12) {}

  TMusicStaff& Score() {
    auto items = Items(std::make_unique<TClefData>(ClefTreble), std::make_unique<TKeyData>(uint16_t(0x24), uint16_t(0)),
                       std::make_unique<TTimeSignatureData>(4, 2), std::make_unique<TDynamicLevelData>(-8, DynMF));
    for (int bar = 0; bar < 12; ++bar) {
      switch (bar % 4) {
      case 0:
        for (int i = 0; i < 4; ++i)
          items.push_back(LayoutNote(2 - i, DurQuarter, i == 1 ? AccNatural : AccNone));
        break;
      case 1:
        for (int i = 0; i < 8; ++i)
          items.push_back(LayoutBeamed(i % 2 == 0 ? GroupFirst : GroupLast));
        break;
      case 2: {
        auto a = std::make_unique<TMusicNote>(2, DurHalf, 0, AccSharp);
        auto b = std::make_unique<TMusicNote>(-2, DurHalf, 0, AccFlat);
        items.push_back(std::make_unique<TChordData>(a, b));
        items.push_back(std::make_unique<TRestNote>(DurQuarter));
        items.push_back(LayoutNote(-1, DurQuarter, 0));
        break;
      }
      default:
        items.push_back(LayoutNote(0, DurWhole));
        break;
      }
      items.push_back(LayoutBar());
    }
    TMusicStaff& staff = AddStaff(std::move(items));
    auto text = std::make_unique<TLyricText>();
    const char* words[] = {"Twin", "kle", "twin", "kle", "lit", "tle", "star", "how", "I", "won", "der"};
    for (int i = 0; i < 60; ++i)
      text->AddSyllable(i == 0 ? kLyricFirst : kLyricWord, words[i % 11]);
    auto lyrics = std::make_unique<TStaffLyrics>();
    lyrics->Add(std::move(text));
    staff.SetLyrics(std::move(lyrics));
    m_layout.GetStaffInfo(0)->SetStaff(0);
    return staff;
  }
};

// A stand-in for the items' own drawing: enough to see the spacing.
void DrawEntry(TMusicFonts& fonts, TStaffDrawInfo& line, const TItemPlacement& p, int x) {
  const TNotatedItem* item = line.GetStaff()->GetItem(p.GetItemIndex());
  if (!item)
    return;
  switch (item->GetItemType()) {
  case ItemClef:
    fonts.DrawClef(x, static_cast<const TClefData*>(item)->GetKind(), 0);
    break;
  case ItemKeySignature:
    fonts.DrawGlyph(GlyphSharp, x, -4);
    fonts.DrawGlyph(GlyphSharp, x + fonts.GlyphWidth(GlyphSharp), -1);
    break;
  case ItemTimeSignature:
    fonts.DrawTimeSig(0, 4, 4, x);
    break;
  case ItemBarLine:
    fonts.DrawBarLine(x, p.GetItemIndex() == line.GetStaff()->GetLastIndex() ? 3 : 0, -4, 4);
    break;
  case ItemDynamicLevel:
    fonts.DrawItalicText(x, 8, "mf");
    break;
  default:
    if (item->IsRest()) {
      fonts.DrawGlyph(GlyphWholeRest + static_cast<const TSongNote*>(item)->GetDurationCode(), x, 0);
    } else if (auto* note = dynamic_cast<const TMusicNote*>(item)) {
      const int head = x + p.GetAccidentalSpace() * fonts.GetAccidentalWidth();
      auto* chord = const_cast<TMusicNote*>(note);
      for (int i = 0; i < chord->GetNoteCount(); ++i) {
        const TMusicNote* member = chord->GetNote(i);
        if (member->GetAccidentalGlyph() != GlyphNone)
          fonts.DrawGlyph(member->GetAccidentalGlyph(), x, member->GetPosition());
        fonts.DrawGlyph(member->GetHeadGlyph(), head, member->GetPosition());
      }
    }
    break;
  }
}

TEST_F(LayoutPreviewTest, SymbolsEndBeforeTheNextEntryBegins) {
  Score();
  const int width = 1400;
  const int lineHeight = 16 * m_fonts.GetStaffSpace();
  TImageDC image(width + 40, 6 * lineHeight);
  TMusicFontsPaintScope paint(m_fonts, image);
  m_layout.LayoutPrintFrom({0}, width);
  int printed = 0;
  for (int row = 0; row < 6; ++row) {
    TStaffDrawInfo& line = Line();
    if (line.GetCount() == 0)
      break;
    ++printed;
    const int y = row * lineHeight + 6 * m_fonts.GetStaffSpace();
    m_fonts.SetOriginY(y);
    int x = 20, end = 20;
    for (int e = 0; e < line.GetCount(); ++e)
      end += line.GetPlacement(e).GetWidth();
    m_fonts.DrawStaffLines(20, end, 0);
    TLyric syllables = *line.GetLyricCursor(0);
    for (int e = 0; e < line.GetCount(); ++e) {
      const TItemPlacement& p = line.GetPlacement(e);
      DrawEntry(m_fonts, line, p, x);
      if (p.GetSyllable() > 0) {
        syllables.SeekSyllable(p.GetSyllable() - 1);
        m_fonts.DrawPlainText(x, 12, syllables.GetText());
      }
      if (e + 1 < line.GetCount()) {
        EXPECT_LE(p.MeasureItem(line), p.GetWidth()) << "row " << row << " entry " << e;
      }
      x += p.GetWidth();
    }
    EXPECT_LE(x - 20, width + 4 * width / 10) << "row " << row;
    if (!m_layout.HasMoreToPrint())
      break;
    m_layout.LayoutNextSystem(width);
  }
  EXPECT_GE(printed, 2);
  QDir().mkpath(QV_TEST_OUTPUT_DIR);
  image.Image().save(QString(QV_TEST_OUTPUT_DIR) + "/layout-preview.png");
}

} // namespace
