// Reads a profile file from arbitrary bytes and changes it: no crash, no leak, no hang. An unchanged text
// gives back its bytes; a value that is set reads back as set, and no other key of the file changes; a
// deleted key or section is gone. The first bytes choose the names, the rest is the file.
#include "platform/win/ProfileText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A name of up to 7 bytes taken from the front of the input.
std::string TakeName(std::string_view& input) {
  if (input.empty())
    return {};
  const size_t length = std::min<size_t>(static_cast<unsigned char>(input.front()) % 8, input.size() - 1);
  std::string name(input.substr(1, length));
  input.remove_prefix(1 + length);
  return name;
}

// Every (section, key) value the file holds, as a reader sees them.
std::vector<std::optional<std::string>> Snapshot(const TProfileText& text, const std::vector<std::string>& sections) {
  std::vector<std::optional<std::string>> values;
  for (const std::string& section : sections)
    for (const std::string& key : text.KeyNames(section))
      values.push_back(text.FindValue(section, key));
  return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string section = TakeName(input);
  const std::string key = TakeName(input);
  const std::string value = TakeName(input);
  const std::string file(input);

  TProfileText text(file);
  if (text.Text() != file)
    __builtin_trap();
  const std::vector<std::string> sections = text.SectionNames();
  for (const std::string& name : sections)
    (void)text.KeyNames(name);
  (void)text.FindValue(section, key);

  const bool valid = TProfileText::IsValidSectionName(section) && TProfileText::IsValidKeyName(key) &&
                     TProfileText::IsValidValue(value) && value.find('\0') == std::string::npos &&
                     key.find('\0') == std::string::npos && section.find('\0') == std::string::npos;
  if (!valid)
    return 0;

  TProfileText changed(file);
  changed.SetValue(section, key, value);
  TProfileText reread(changed.Text());
  std::optional<std::string> got = reread.FindValue(section, key);
  // A value reads without the blanks around it, then without matching quotes.
  std::string_view expected(value);
  while (!expected.empty() && (expected.front() == ' ' || expected.front() == '\t'))
    expected.remove_prefix(1);
  while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\t'))
    expected.remove_suffix(1);
  if (expected.size() >= 2 && (expected.front() == '"' || expected.front() == '\'') &&
      expected.back() == expected.front())
    expected = expected.substr(1, expected.size() - 2);
  if (!got || *got != expected)
    __builtin_trap();

  // Other sections keep every value.
  for (const std::string& name : sections) {
    if (TProfileText::NamesEqual(name, section))
      continue;
    if (Snapshot(text, {name}) != Snapshot(reread, {name}))
      __builtin_trap();
  }

  TProfileText deleted(reread.Text());
  deleted.DeleteKey(section, key);
  if (TProfileText(deleted.Text()).FindValue(section, key))
    __builtin_trap();
  deleted.DeleteSection(section);
  if (TProfileText(deleted.Text()).HasSection(section))
    __builtin_trap();
  return 0;
}
