/*
 * Turns a text into lines first and then measures or draws them, so both uses agree on the breaks
 * and the height. SplitLines cuts at forced breaks, strips the prefix marks of each piece and,
 * when asked, hands it to WrapParagraph. Each line carries the index of its underlined character,
 * which has to be kept in step whenever text is removed or cut.
 */
#include "platform/gdi/DrawText.h"

#include "platform/gdi/FontEngine.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct TLine {
  std::u16string text;
  int mnemonic = -1; // index in text of the underlined character, -1 when none
};

// The text without its prefix marks, and where the underlined character went.
TLine StripPrefixes(std::u16string_view text, bool prefixes) {
  TLine line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (prefixes && text[i] == u'&') {
      if (i + 1 >= text.size())
        break; // a mark with nothing after it shows nothing
      if (text[i + 1] != u'&')
        line.mnemonic = static_cast<int>(line.text.size());
      // Skips the mark so that the character after it is added below: "&File" gives "File" with
      // mnemonic 0, "A&&B" gives "A&B" with none. With several marks the last one wins.
      ++i;
    }
    line.text += text[i];
  }
  return line;
}

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The lines of one paragraph (text between forced breaks) broken between words to fit the width.
void WrapParagraph(const TDC& dc, const TLine& paragraph, int width, std::vector<TLine>& lines) {
  const std::u16string& text = paragraph.text;
  size_t start = 0;
  while (true) {
    size_t end = start; // end of the words taken so far
    size_t next = start;
    while (next < text.size()) {
      size_t wordEnd = text.find(u' ', next);
      if (wordEnd == std::u16string::npos)
        wordEnd = text.size();
      const std::u16string_view candidate(text.data() + start, wordEnd - start);
      // The first word is taken without measuring, so every pass moves forward even when that word
      // is too wide. If "one two" fits but "one two three" does not, end is 7, next is 8 and the
      // next line starts at "three".
      if (end > start && dc.GetTextExtent(candidate).cx > width)
        break;
      end = wordEnd;
      next = wordEnd < text.size() ? wordEnd + 1 : wordEnd;
    }
    TLine line;
    line.text = text.substr(start, end - start);
    // The index is counted from the line's own start: 5 in the paragraph becomes 0 on a line
    // starting at 5. A mnemonic of -1 fails the first test.
    if (paragraph.mnemonic >= static_cast<int>(start) && paragraph.mnemonic < static_cast<int>(end))
      line.mnemonic = paragraph.mnemonic - static_cast<int>(start);
    lines.push_back(std::move(line));
    if (next >= text.size())
      return;
    start = next;
    while (start < text.size() && text[start] == u' ')
      ++start;
    if (start >= text.size())
      return;
  }
}

std::vector<TLine> SplitLines(const TDC& dc, std::u16string_view text, int width, unsigned format) {
  const bool prefixes = !(format & DT_NOPREFIX);
  std::vector<TLine> lines;
  if (format & DT_SINGLELINE) {
    TLine line = StripPrefixes(text, prefixes);
    // Replacing one character by one keeps the mnemonic index valid; a CR LF pair becomes two
    // spaces.
    std::replace_if(line.text.begin(), line.text.end(), IsBreak, u' ');
    lines.push_back(std::move(line));
    return lines;
  }
  size_t start = 0;
  while (true) {
    size_t end = start;
    while (end < text.size() && !IsBreak(text[end]))
      ++end;
    const TLine paragraph = StripPrefixes(text.substr(start, end - start), prefixes);
    if (format & DT_WORDBREAK)
      WrapParagraph(dc, paragraph, width, lines);
    else
      lines.push_back(paragraph);
    if (end >= text.size())
      break;
    // CR LF is one break.
    start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    // A break at the very end adds no line, so "a\n" is one line, while "a\n\nb" is three. An
    // empty text still gives one empty line.
    if (start >= text.size())
      break;
  }
  return lines;
}

} // namespace

int DrawText(TDC& dc, std::u16string_view text, TRect& rect, unsigned format) {
  const TFontEngine::TMetrics metrics = TFontEngine::Metrics(dc.GetFont());
  const int lineHeight = metrics.ascent + metrics.descent;
  const int width = rect.right - rect.left;
  const std::vector<TLine> lines = SplitLines(dc, text, width, format);
  const int height = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TLine& line : lines)
      widest = std::max(widest, dc.GetTextExtent(line.text).cx);
    // The old right edge has already served as the wrapping width, so it can be overwritten now.
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
    return height;
  }

  // The positions below are top-left corners, so the caller's alignment is set aside until the
  // end.
  const unsigned align = dc.SetTextAlign(TA_LEFT | TA_TOP);
  int y = rect.top;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    y = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
  for (const TLine& line : lines) {
    const int lineWidth = dc.GetTextExtent(line.text).cx;
    const int x = (format & DT_CENTER) ? rect.left + (width - lineWidth) / 2 : rect.left;
    dc.TextOut(x, y, line.text);
    if (line.mnemonic >= 0) {
      const std::u16string_view before(line.text.data(), static_cast<size_t>(line.mnemonic));
      const std::u16string_view letter(line.text.data() + line.mnemonic, 1);
      // Measuring the text before the letter gives the underline's start. The stroke lies one
      // pixel below the baseline and moves the context's current position.
      const int from = x + dc.GetTextExtent(before).cx;
      const int underlineY = y + metrics.ascent + 1;
      TPenSelection pen(dc, TPen{TPenStyle::Solid, 1, dc.GetTextColor()});
      dc.MoveTo(from, underlineY);
      dc.LineTo(from + dc.GetTextExtent(letter).cx, underlineY);
    }
    y += lineHeight;
  }
  dc.SetTextAlign(align);
  return height;
}
