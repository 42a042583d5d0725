// The text of one profile (ini) file, held as its lines so that a change touches only the lines it must and
// the file keeps its order, comments, blank lines and line ends otherwise.
//
// Lines are "[section]" headers, "key=value" entries and ";" comments; blanks around names and values do
// not count, and section and key names compare without regard to case (code page 1252 letters). A line
// ends at LF; a CR before the LF belongs to the line end, so CRLF files stay CRLF. A value in matching
// quotes reads without them. Lines before the first header belong to no section. Where a name occurs more
// than once, the first occurrence is the one read and written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TProfileText {
public:
  // The largest file that is read. Profile files are a few kilobytes; a larger one is read only this far,
  // and is never rewritten, so nothing after its first megabyte can be lost.
  static constexpr size_t MaxBytes = size_t{1} << 20;

  explicit TProfileText(std::string_view bytes = {});

  // The file's bytes: exactly those it was made from until something changes.
  std::string Text() const;

  std::optional<std::string> FindValue(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  std::vector<std::string> SectionNames() const;
  // The key names of the section in file order; empty when there is no such section.
  std::vector<std::string> KeyNames(std::string_view section) const;

  // Each returns true when the text changed. A new key goes after the last entry of its section, a new
  // section at the end of the file after a blank line. The names and the value must be valid (below).
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  // Every section of that name, with its entries and comments.
  bool DeleteSection(std::string_view section);

  // Names and values that read back as written: no line break, and nothing that would make an entry line
  // read as a header, a comment or another key.
  static bool IsValidSectionName(std::string_view name);
  static bool IsValidKeyName(std::string_view name);
  static bool IsValidValue(std::string_view value);

  // Section and key names compare like this: ASCII and code page 1252 letters without regard to case.
  static bool NamesEqual(std::string_view a, std::string_view b);

private:
  struct TLine {
    std::string text; // without its line end
    std::string end;  // "\n", "\r\n"; for the last line also "\r" or empty
  };
  struct TSectionSpan {
    size_t header; // index of the header line
    size_t end;    // one past its last line
  };

  std::optional<TSectionSpan> FindSection(std::string_view section, size_t from = 0) const;
  // The index of the entry line of the key inside the span.
  std::optional<size_t> FindEntry(const TSectionSpan& span, std::string_view key) const;
  void InsertLine(size_t index, std::string text);
  const char* NewLineEnd() const;

  std::vector<TLine> m_lines;
};
