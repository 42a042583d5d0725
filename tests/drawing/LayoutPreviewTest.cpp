// Printed lines of a small score of every common kind, drawn by the items and the staff lines, kept as an
// image under the build folder for a person to look at; and the check that what each entry measures ends before the
// next entry begins, so no symbol runs into the next.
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

// Score() builds a staff of twelve bars with lyrics from six bar patterns, and the test prints it
// line by line into an image. The first line comes from LayoutPrintFrom, further ones from
// LayoutNextSystem for as long as HasMoreToPrint says so. All of them pass through the same
// TStaffDrawInfo, so a line must be drawn and checked before the next is laid out. The finished
// image is saved whole and then in enlarged pieces.
class LayoutPreviewTest : public TLayoutFixture {
protected:
  LayoutPreviewTest() : TLayoutFixture(12) {}

  static std::unique_ptr<TNotatedItem> Marked(int position, int code, uint16_t attributes, int beam = GroupNone) {
    auto note = std::make_unique<TMusicNote>(position, code, attributes);
    note->SetBeamState(beam);
    return note;
  }

  TMusicStaff& Score() {
    auto items = Items(std::make_unique<TClefData>(ClefTreble), std::make_unique<TKeyData>(uint16_t(0x24), uint16_t(0)),
                       std::make_unique<TTimeSignatureData>(4, 2), std::make_unique<TDynamicLevelData>(-8, DynMF));
    // Twelve bars run through the six patterns twice, so the same pattern can meet different
    // places on a line.
    for (int bar = 0; bar < 12; ++bar) {
      switch (bar % 6) {
      case 0:
        items.push_back(Marked(2, DurQuarter, AttrMask(AttrSlurOut)));
        items.push_back(LayoutNote(1, DurQuarter, AccNatural));
        items.push_back(Marked(0, DurQuarter, AttrMask(AttrSlurIn) | AttrMask(AttrStaccato)));
        items.push_back(Marked(-1, DurQuarter, AttrMask(AttrTieOut)));
        break;
      case 1:
        items.push_back(Marked(-1, DurQuarter, AttrMask(AttrTieIn)));
        for (int i = 0; i < 4; ++i)
          items.push_back(Marked(4 - i, DurEighth, 0, i == 0 ? GroupFirst : i == 3 ? GroupLast : GroupMiddle));
        items.push_back(Marked(-3, DurSixteenth, 0, GroupFirst));
        items.push_back(Marked(-4, DurSixteenth, 0, GroupMiddle));
        items.push_back(Marked(-2, DurEighth, 0, GroupLast));
        break;
      case 2: {
        auto a = std::make_unique<TMusicNote>(2, DurHalf, 0, AccSharp);
        auto b = std::make_unique<TMusicNote>(-2, DurHalf, 0, AccFlat);
        items.push_back(std::make_unique<TChordData>(a, b));
        items.push_back(std::make_unique<TRestNote>(DurQuarter));
        items.push_back(Marked(-7, DurEighth, AttrMask(AttrAccent)));
        items.push_back(std::make_unique<TRestNote>(DurEighth));
        break;
      }
      case 3:
        items.push_back(std::make_unique<TRestNote>(DurWhole));
        break;
      case 4:
        items.push_back(Marked(3, DurHalf, AttrMask(AttrDotted)));
        items.push_back(std::make_unique<TRestNote>(DurSixteenth));
        items.push_back(std::make_unique<TRestNote>(DurThirtySecond));
        items.push_back(std::make_unique<TRestNote>(DurSixtyFourth));
        items.push_back(std::make_unique<TRestNote>(DurSixtyFourth));
        items.push_back(std::make_unique<TRestNote>(DurHalf));
        break;
      default:
        items.push_back(LayoutNote(0, DurWhole));
        break;
      }
      items.push_back(LayoutBar());
    }
    TMusicStaff& staff = AddStaff(std::move(items));
    // The lyrics are attached through the returned reference because the score owns the staff by
    // now. Sixty syllables reuse the eleven words in turn.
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

TEST_F(LayoutPreviewTest, SymbolsEndBeforeTheNextEntryBegins) {
  Score();
  const int width = 1400;
  const int lineHeight = 16 * m_fonts.GetStaffSpace();
  TImageDC image(width + 40, 6 * lineHeight);
  // The fixture already paints on its recording context. Opening a second painting ends the first,
  // so the drawing goes to the image from here on; the fixture's own scope then finds nothing left
  // to end.
  TMusicFontsPaintScope paint(m_fonts, image);
  m_layout.LayoutPrintFrom({0}, width);
  int printed = 0;
  for (int row = 0; row < 6; ++row) {
    TStaffDrawInfo& line = Line();
    if (line.GetCount() == 0)
      break;
    ++printed;
    // A row is 16 * 12 = 192 pixels high and the line stands 72 pixels down in it, which leaves
    // room for notes above and for lyrics below.
    line.SetY(6 * m_fonts.GetStaffSpace());
    line.DrawStaffLine(TDrawBand{}, 20, row * lineHeight);
    int x = 20;
    for (int e = 0; e < line.GetCount(); ++e) {
      const TItemPlacement& p = line.GetPlacement(e);
      // The last entry has no follower to run into, so its width is not compared.
      if (e + 1 < line.GetCount()) {
        EXPECT_LE(p.MeasureItem(line), p.GetWidth()) << "row " << row << " entry " << e;
      }
      x += p.GetWidth();
    }
    // The entries may add up to 40 percent more than the asked width: 1400 + 560 = 1960.
    EXPECT_LE(x - 20, width + 4 * width / 10) << "row " << row;
    if (!m_layout.HasMoreToPrint())
      break;
    m_layout.LayoutNextSystem(width);
  }
  // Two rows at least, or the step to a following system would go untested.
  EXPECT_GE(printed, 2);
  QDir().mkpath(QV_TEST_OUTPUT_DIR);
  image.Image().save(QString(QV_TEST_OUTPUT_DIR) + "/layout-preview.png");
  // Each row's first half magnified, to look at closely.
  for (int row = 0; row < printed; ++row) {
    // Half of 1400 by 192 pixels is cut out and doubled, giving a picture of 1400 by 384.
    const QImage part = image.Image().copy(0, row * lineHeight, width / 2, lineHeight);
    part.scaled(part.width() * 2, part.height() * 2)
        .save(QString(QV_TEST_OUTPUT_DIR) + "/layout-preview-" + QString::number(row) + ".png");
  }
}

} // namespace
