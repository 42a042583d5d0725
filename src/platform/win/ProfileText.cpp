/*
 * Splits the bytes of an ini file into lines, each kept with its own line end, and answers lookups
 * and edits by reading those lines again on every call. Parse classifies one line; FindSection
 * uses it to turn a section name into a range of line indexes, and FindEntry searches inside that
 * range. Nothing parsed is stored, so m_lines is the only state and Text simply joins it again.
 * Ranges and indexes hold only until a line is inserted or erased, so the editing methods adjust
 * them or search again.
 */
#include "platform/win/ProfileText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Code page 1252 lower case: ASCII, the Latin-1 letters 0xC0-0xDE but the multiplication sign, and the four
// pairs of the 0x80 row (S caron, OE, Z caron, Y diaeresis).
unsigned char FoldCase(unsigned char c) {
  // In both ranges a capital lies 0x20 below its small letter: 'A' 0x41 becomes 0x61 and 0xC9
  // becomes 0xE9.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
    return static_cast<unsigned char>(c + 0x20);
  switch (c) {
  // In this row the distance is 0x10, so 0x8A becomes 0x9A.
  case 0x8A:
  case 0x8C:
  case 0x8E:
    return static_cast<unsigned char>(c + 0x10);
  case 0x9F:
    return 0xFF;
  default:
    return c;
  }
}

enum class TLineKind { Blank, Comment, Header, Entry };

// The views point into the text given to Parse, so they hold only while that line is neither
// changed nor moved.
struct TParsedLine {
  TLineKind kind = TLineKind::Blank;
  std::string_view name;  // section name of a header, key of an entry
  std::string_view value; // value of an entry (empty for an entry without "=")
};

TParsedLine Parse(std::string_view text) {
  TParsedLine parsed;
  text = Trim(text);
  if (text.empty())
    return parsed;
  if (text.front() == ';') {
    parsed.kind = TLineKind::Comment;
  } else if (text.front() == '[') {
    parsed.kind = TLineKind::Header;
    text.remove_prefix(1);
    const size_t close = text.find(']');
    // Text after the ']' is ignored and a missing ']' is tolerated: "[ a ] x" and "[a" both give
    // the name "a".
    parsed.name = Trim(close == std::string_view::npos ? text : text.substr(0, close));
  } else {
    parsed.kind = TLineKind::Entry;
    const size_t equals = text.find('=');
    // Without a '=' the position is npos and substr takes the whole text, so the line "abc" is an
    // entry named "abc" with an empty value.
    parsed.name = Trim(text.substr(0, equals));
    if (equals != std::string_view::npos)
      parsed.value = Trim(text.substr(equals + 1));
  }
  return parsed;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

} // namespace

// Bytes after the last LF become a line of their own only if there are some: "a=1\r\nb=2" gives
// two lines with the ends "\r\n" and "", while "a=1\n" gives just one.
TProfileText::TProfileText(std::string_view bytes) {
  if (bytes.size() > MaxBytes)
    bytes = bytes.substr(0, MaxBytes);
  while (!bytes.empty()) {
    const size_t newline = bytes.find('\n');
    TLine line;
    if (newline == std::string_view::npos) {
      // A CR at the very end is the end of a CRLF line whose LF is missing.
      line.text = bytes;
      bytes = {};
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.end = "\r";
      }
    } else {
      line.text = bytes.substr(0, newline);
      line.end = "\n";
      bytes.remove_prefix(newline + 1);
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.end = "\r\n";
      }
    }
    m_lines.push_back(std::move(line));
  }
}

std::string TProfileText::Text() const {
  std::string text;
  for (const TLine& line : m_lines)
    text.append(line.text).append(line.end);
  return text;
}

bool TProfileText::NamesEqual(std::string_view a, std::string_view b) {
  // Folding maps one byte to one byte, so names of different length can't be equal.
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The name may be empty, since "[]" reads as a header with an empty name. Outer blanks are refused
// because Parse trims them, and the name would then not be found again.
bool TProfileText::IsValidSectionName(std::string_view name) {
  return !HasLineBreak(name) && name.find(']') == std::string_view::npos && Trim(name) == name;
}

bool TProfileText::IsValidKeyName(std::string_view name) {
  // '[' and ';' matter only as the first character, where Parse would take the line for a header
  // or a comment; "a;b" is a valid key.
  return !name.empty() && !HasLineBreak(name) && name.find('=') == std::string_view::npos && name.front() != '[' &&
         name.front() != ';' && Trim(name) == name;
}

// A '=' is allowed because Parse splits at the first one: "k=a=b" reads as key "k" with value
// "a=b".
bool TProfileText::IsValidValue(std::string_view value) { return !HasLineBreak(value); }

// The span runs from the header to the next header of whatever name, or to the end of the file.
// With the lines "[a]", "x=1", "", "[b]" the section "a" gives header 0 and end 3, so the blank
// line belongs to "a".
std::optional<TProfileText::TSectionSpan> TProfileText::FindSection(std::string_view section, size_t from) const {
  for (size_t i = from; i < m_lines.size(); ++i) {
    const TParsedLine header = Parse(m_lines[i].text);
    if (header.kind != TLineKind::Header || !NamesEqual(header.name, section))
      continue;
    size_t end = i + 1;
    while (end < m_lines.size() && Parse(m_lines[end].text).kind != TLineKind::Header)
      ++end;
    return TSectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> TProfileText::FindEntry(const TSectionSpan& span, std::string_view key) const {
  for (size_t i = span.header + 1; i < span.end; ++i) {
    const TParsedLine entry = Parse(m_lines[i].text);
    if (entry.kind == TLineKind::Entry && NamesEqual(entry.name, key))
      return i;
  }
  return std::nullopt;
}

std::optional<std::string> TProfileText::FindValue(std::string_view section, std::string_view key) const {
  const auto span = FindSection(section);
  if (!span)
    return std::nullopt;
  // Only the first section of the name is searched; a key that stands only in a later section of
  // the same name isn't found.
  const auto entry = FindEntry(*span, key);
  if (!entry)
    return std::nullopt;
  std::string_view value = Parse(m_lines[*entry].text).value;
  // The length check keeps a lone quote from matching itself as both ends. Only the outer pair
  // goes: "'a'" in double quotes still reads with its single quotes.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

bool TProfileText::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

// Names come in file order, and a section that occurs twice is listed twice.
std::vector<std::string> TProfileText::SectionNames() const {
  std::vector<std::string> names;
  for (const TLine& line : m_lines) {
    const TParsedLine header = Parse(line.text);
    if (header.kind == TLineKind::Header)
      names.emplace_back(header.name);
  }
  return names;
}

std::vector<std::string> TProfileText::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const auto span = FindSection(section);
  if (!span)
    return names;
  for (size_t i = span->header + 1; i < span->end; ++i) {
    const TParsedLine entry = Parse(m_lines[i].text);
    if (entry.kind == TLineKind::Entry)
      names.emplace_back(entry.name);
  }
  return names;
}

// The first line that ends in LF sets the style for new lines, so a CRLF file gets CRLF. The
// pointer may lead into m_lines, and InsertLine copies it before it changes the vector.
const char* TProfileText::NewLineEnd() const {
  for (const TLine& line : m_lines)
    if (line.end.ends_with('\n'))
      return line.end.c_str();
  return "\n";
}

// The index may equal the number of lines, which appends.
void TProfileText::InsertLine(size_t index, std::string text) {
  TLine line{std::move(text), NewLineEnd()};
  // A last line without a whole line end gets one before anything follows it.
  // A CR that ends the file is kept, as the first half of a CRLF: the line reads the same as before.
  if (index > 0 && !m_lines[index - 1].end.ends_with('\n'))
    m_lines[index - 1].end = m_lines[index - 1].end.empty() ? line.end : "\r\n";
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

bool TProfileText::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const auto span = FindSection(section);
  if (!span) {
    // The separating blank line is left out when the file is empty or already ends in a blank
    // line. Adding y=2 to a new section "b" after "[a]\nx=1\n" gives "[a]\nx=1\n\n[b]\ny=2\n".
    if (!m_lines.empty() && Parse(m_lines.back().text).kind != TLineKind::Blank)
      InsertLine(m_lines.size(), {});
    InsertLine(m_lines.size(), "[" + std::string(section) + "]");
    InsertLine(m_lines.size(), std::string(key) + "=" + std::string(value));
    return true;
  }
  if (const auto entry = FindEntry(*span, key)) {
    // The key keeps the spelling it has in the file.
    std::string text = std::string(Parse(m_lines[*entry].text).name) + "=" + std::string(value);
    // The whole line is compared, not just the value: setting "1" on "Key = 1" writes "Key=1" and
    // counts as a change.
    if (text == m_lines[*entry].text)
      return false;
    m_lines[*entry].text = std::move(text);
    return true;
  }
  // Starting at the header puts the first key of an empty section right below it. Stopping at the
  // last entry leaves trailing blank lines and comments after the new key.
  size_t after = span->header;
  for (size_t i = span->header + 1; i < span->end; ++i)
    if (Parse(m_lines[i].text).kind == TLineKind::Entry)
      after = i;
  InsertLine(after + 1, std::string(key) + "=" + std::string(value));
  return true;
}

bool TProfileText::DeleteKey(std::string_view section, std::string_view key) {
  auto span = FindSection(section);
  if (!span)
    return false;
  bool changed = false;
  while (const auto entry = FindEntry(*span, key)) {
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*entry));
    // The end must shrink with each erased line, or the search would run on into the next section
    // and delete its keys too.
    --span->end;
    changed = true;
  }
  return changed;
}

bool TProfileText::DeleteSection(std::string_view section) {
  bool changed = false;
  // Erasing moves the later lines, so each round searches again from the top.
  while (const auto span = FindSection(section)) {
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(span->end));
    changed = true;
  }
  return changed;
}
