// The defaults of the line layout operations, and what a placement asks of its item.
#include "ntn/ItemCanvas.h"
#include "ntn/ItemLine.h"
#include "ntn/ItemPlacement.h"
#include "ntn/MusicGlyph.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"

bool TNotatedItem::TakesSpace(TItemLine&) const { return true; }

int TNotatedItem::GetSpacing(TItemLine&, const TItemPlacement&) const { return 0; }

// The default width is two filled note heads, which holds for an item type that does not override
// this.
int TNotatedItem::Measure(TItemLine& line, const TItemPlacement&) const {
  return 2 * line.GetCanvas().GlyphWidth(GlyphFilledHead);
}

void TNotatedItem::Draw(TItemLine&, const TItemPlacement&, int) {}

int TItemPlacement::MeasureItem(TItemLine& line) const {
  // Placements of these two kinds take no width, and their item index is not even looked at. For
  // the rest, a line without a staff or an index that finds no item also measures 0.
  if (m_kind == PlaceNone || m_kind == PlaceLineStart)
    return 0;
  const TMusicStaff* staff = line.GetStaff();
  const TNotatedItem* item = staff ? staff->GetItem(m_itemIndex) : nullptr;
  return item ? item->Measure(line, *this) : 0;
}
