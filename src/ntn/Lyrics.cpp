#include "ntn/Lyrics.h"

#include <algorithm>
#include <cstdio>

#include "ntn/Check.h"
#include "ntn/ModelHost.h"
#include "ntn/QMXStream.h"

namespace {

// Every empty line points at these bytes: the leading zero and the zero that ends the list, so a cursor
// on an empty line finds its end inside the buffer.
const uint8_t kEmptyBuffer[2] = {0, 0};

constexpr uint32_t kGrowthStep = 1024;

bool IsEditSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The offset just past the zero that ends the entry at offset, or size when the entry has no end.
uint32_t EntryEnd(const uint8_t* buffer, uint32_t size, uint32_t offset) {
  uint32_t p = offset + 1;
  while (p < size && buffer[p] != 0)
    ++p;
  return p < size ? p + 1 : size;
}

// Whether the bytes form a packed list whose end (a zero separator) stands at offset length, with only
// zeros after it.
bool IsPackedList(const std::vector<uint8_t>& buffer, uint32_t length) {
  const auto size = static_cast<uint32_t>(buffer.size());
  if (size < 2 || buffer[0] != 0 || length < 1 || length >= size)
    return false;
  uint32_t position = 1;
  while (position < size && buffer[position] != 0) {
    const uint32_t end = EntryEnd(buffer.data(), size, position);
    if (end >= size)
      return false; // no room left for the zero that ends the list
    position = end;
  }
  if (position != length)
    return false;
  return std::all_of(buffer.begin() + length, buffer.end(), [](uint8_t b) { return b == 0; });
}

std::string_view SeparatorText(uint8_t separator) {
  switch (separator) {
  case kLyricFirst:
    return "";
  case kLyricHyphen:
    return "-";
  case kLyricNewLine:
    return "\r\n";
  case kLyricParagraph:
    return "\r\n\r\n";
  default:
    return " "; // a new word, and any separator this program does not write
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TLyricText

TLyricText::TLyricText() = default;
TLyricText::TLyricText(const TLyricText& other) = default;
TLyricText& TLyricText::operator=(const TLyricText& other) = default;
TLyricText::~TLyricText() = default;

const uint8_t* TLyricText::GetBuffer() const { return m_buffer.empty() ? kEmptyBuffer : m_buffer.data(); }

void TLyricText::Clear() {
  std::vector<uint8_t>().swap(m_buffer);
  m_length = 1;
}

void TLyricText::Reserve(uint32_t bytes) {
  if (bytes == 0) {
    Clear();
    return;
  }
  // Two bytes at least: the leading zero and the zero that ends the list.
  bytes = std::clamp<uint32_t>(bytes, 2, kLyricMaxCapacity);
  std::vector<uint8_t> buffer(bytes, 0);
  const uint8_t* old = GetBuffer();
  const uint32_t oldSize = std::max<uint32_t>(GetCapacity(), 2);
  // Keep the whole entries whose end still fits before the last byte.
  uint32_t length = 1;
  while (length < oldSize && old[length] != 0) {
    const uint32_t end = EntryEnd(old, oldSize, length);
    if (end >= bytes || end >= oldSize)
      break;
    length = end;
  }
  std::copy(old, old + length, buffer.begin());
  m_buffer = std::move(buffer);
  m_length = length;
}

bool TLyricText::AddSyllable(uint8_t separator, std::string_view text) {
  QV_CHECK(separator != 0, false);
  text = text.substr(0, text.find('\0'));
  const uint64_t needed = uint64_t(m_length) + text.size() + 6;
  if (GetCapacity() < needed) {
    // Grow in whole steps until the syllable fits, so a long syllable never runs past the buffer.
    const uint64_t steps = (needed - GetCapacity() + kGrowthStep - 1) / kGrowthStep;
    const uint64_t capacity = std::min<uint64_t>(GetCapacity() + steps * kGrowthStep, kLyricMaxCapacity);
    if (capacity < needed)
      return false;
    Reserve(static_cast<uint32_t>(capacity));
  }
  uint8_t* out = m_buffer.data() + m_length;
  *out++ = m_length == 1 ? uint8_t(kLyricFirst) : separator;
  for (char c : text)
    *out++ = static_cast<uint8_t>(c == '_' ? ' ' : c);
  *out = 0;
  m_length += static_cast<uint32_t>(text.size()) + 2;
  return true;
}

bool TLyricText::ParseLine(std::string_view text, bool afterBlankLine) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsEditSpace(text[i]))
    ++i;
  if (i == n)
    return false;
  uint8_t separator = afterBlankLine ? kLyricParagraph : kLyricNewLine;
  while (i < n) {
    const size_t start = i++; // the first character is never a break
    uint8_t nextSeparator = 0;
    for (; i < n; ++i) {
      const char c = text[i];
      if (IsEditSpace(c)) {
        nextSeparator = kLyricWord;
        break;
      }
      if (c == '-' && !(i + 1 < n && text[i + 1] == '-')) {
        // A hyphen breaks the word only when more text follows it on the line.
        size_t rest = i + 1;
        while (rest < n && IsEditSpace(text[rest]))
          ++rest;
        if (rest < n) {
          nextSeparator = kLyricHyphen;
          break;
        }
      }
    }
    if (!AddSyllable(separator, text.substr(start, i - start)))
      break; // the line is full
    separator = nextSeparator;
    if (i < n)
      ++i; // the break character
    while (i < n && IsEditSpace(text[i]))
      ++i;
  }
  return true;
}

void TLyricText::GetFromEdit(const std::vector<std::string>& lines) {
  Clear();
  bool afterBlankLine = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find('\0') != std::string::npos) {
      // A zero byte would end a syllable inside the packed list.
      char message[80];
      std::snprintf(message, sizeof message, "Error: Error on Line #%d. It has been ignored!", int(i + 1));
      GetModelHost().ShowInformation("Error", message);
      continue;
    }
    afterBlankLine = !ParseLine(line, afterBlankLine);
  }
}

std::string TLyricText::PutToEdit() const {
  std::string text;
  for (TLyric cursor(*this); cursor.HasSyllable(); cursor.Next()) {
    const std::string_view separator = SeparatorText(cursor.GetSeparator());
    const std::string_view syllable = cursor.GetText();
    // Whole syllables only, so the text never runs past its limit.
    if (text.size() + separator.size() + syllable.size() > kLyricEditTextLimit)
      break;
    text += separator;
    for (char c : syllable)
      text += c == ' ' ? '_' : c;
  }
  text += "\r\n";
  return text;
}

int TLyricText::GetSyllableCount() const {
  TLyric cursor(*this);
  while (cursor.HasSyllable())
    cursor.Next();
  return cursor.GetSyllable();
}

void TLyricText::Write(TQMXStream& stream) const {
  stream.WriteShort(static_cast<int>(GetCapacity()));
  if (m_buffer.empty())
    return;
  stream.WriteShort(static_cast<int>(m_length));
  stream.Write(m_buffer.data(), GetCapacity());
}

bool TLyricText::Read(TQMXStream& stream) {
  Clear();
  const uint32_t capacity = stream.ReadShort();
  if (stream.HasError())
    return false;
  if (capacity == 0)
    return true;
  const uint32_t length = stream.ReadShort();
  const uint32_t position = stream.Tell();
  const uint32_t size = stream.Length();
  // The buffer is allocated only once the stream is known to hold it.
  if (stream.HasError() || size < position || capacity > size - position) {
    stream.SetError();
    return false;
  }
  std::vector<uint8_t> buffer(capacity);
  if (stream.Read(buffer.data(), capacity) != capacity || stream.HasError() || !IsPackedList(buffer, length)) {
    stream.SetError();
    return false;
  }
  m_buffer = std::move(buffer);
  m_length = length;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// TLyric

TLyric::TLyric(const TLyricText& text, int syllable) { Attach(text, syllable); }

void TLyric::Attach(const TLyricText& text, int syllable) {
  m_text = &text;
  m_position = 1;
  m_syllable = 0;
  SeekSyllable(syllable);
}

uint8_t TLyric::ByteAt(uint32_t offset) const {
  if (m_text == nullptr)
    return 0;
  const uint32_t size = std::max<uint32_t>(m_text->GetCapacity(), 2);
  return offset < size ? m_text->GetBuffer()[offset] : 0;
}

uint32_t TLyric::EntryEnd(uint32_t offset) const {
  if (m_text == nullptr)
    return offset;
  return ::EntryEnd(m_text->GetBuffer(), std::max<uint32_t>(m_text->GetCapacity(), 2), offset);
}

bool TLyric::HasSyllable() const { return ByteAt(m_position) != 0; }

uint8_t TLyric::GetSeparator() const { return ByteAt(m_position); }

std::string_view TLyric::GetText() const {
  if (!HasSyllable())
    return {};
  const uint32_t start = m_position + 1;
  uint32_t end = start;
  while (ByteAt(end) != 0)
    ++end;
  return {reinterpret_cast<const char*>(m_text->GetBuffer()) + start, end - start};
}

void TLyric::Next() {
  if (!HasSyllable())
    return;
  m_position = EntryEnd(m_position);
  ++m_syllable;
}

void TLyric::Prev() {
  if (m_position <= 1 || m_syllable <= 0)
    return;
  // Back over the previous entry's ending zero, then to the zero before its separator.
  uint32_t p = m_position - 2;
  while (p > 0 && ByteAt(p) != 0)
    --p;
  m_position = p + 1;
  --m_syllable;
}

uint8_t TLyric::PeekNext() const { return HasSyllable() ? ByteAt(EntryEnd(m_position)) : 0; }

void TLyric::SeekSyllable(int n) {
  if (m_syllable < n && m_text != nullptr) {
    // Over the buffer itself, as Next would step: a view that starts far into a long line seeks there
    // on every layout.
    const uint8_t* buffer = m_text->GetBuffer();
    const uint32_t size = std::max<uint32_t>(m_text->GetCapacity(), 2);
    while (m_syllable < n && m_position < size && buffer[m_position] != 0) {
      m_position = ::EntryEnd(buffer, size, m_position);
      ++m_syllable;
    }
  }
  while (m_syllable > n && m_position > 1)
    Prev();
}

// ---------------------------------------------------------------------------------------------------------
// TStaffLyrics

TStaffLyrics::TStaffLyrics() { m_lines.reserve(3); }

TStaffLyrics::TStaffLyrics(const TStaffLyrics& other) {
  m_lines.reserve(std::max<size_t>(3, other.m_lines.size()));
  for (const auto& line : other.m_lines)
    m_lines.push_back(std::make_unique<TLyricText>(*line));
}

TStaffLyrics::~TStaffLyrics() = default;

void TStaffLyrics::Write(TQMXStream& stream) const {
  stream.WriteShort(GetCount());
  for (const auto& line : m_lines)
    line->Write(stream);
}

std::unique_ptr<TStaffLyrics> TStaffLyrics::Read(TQMXStream& stream) {
  const int count = stream.ReadSignedShort();
  const uint32_t position = stream.Tell();
  const uint32_t size = stream.Length();
  // Every line record is two bytes at least.
  if (stream.HasError() || count < 0 || count > kLyricMaxLines || size < position ||
      uint32_t(count) * 2 > size - position) {
    stream.SetError();
    return nullptr;
  }
  auto lyrics = std::make_unique<TStaffLyrics>();
  for (int i = 0; i < count; ++i) {
    auto line = std::make_unique<TLyricText>();
    if (!line->Read(stream))
      return nullptr;
    lyrics->m_lines.push_back(std::move(line));
  }
  return lyrics;
}

bool TStaffLyrics::Add(std::unique_ptr<TLyricText> line) { return InsertAt(GetCount(), std::move(line)); }

bool TStaffLyrics::InsertAt(int index, std::unique_ptr<TLyricText> line) {
  QV_CHECK(line != nullptr, false);
  if (index < 0 || index > GetCount() || GetCount() >= kLyricMaxLines)
    return false;
  m_lines.insert(m_lines.begin() + index, std::move(line));
  return true;
}

std::unique_ptr<TLyricText> TStaffLyrics::Detach(int index) {
  if (index < 0 || index >= GetCount())
    return nullptr;
  auto line = std::move(m_lines[index]);
  m_lines.erase(m_lines.begin() + index);
  return line;
}

TLyricText* TStaffLyrics::GetLine(int index) const {
  return index >= 0 && index < GetCount() ? m_lines[index].get() : nullptr;
}

TLyricText* TStaffLyrics::GetVerseLine(int verse) const {
  if (m_lines.empty())
    return nullptr;
  return m_lines[std::clamp(verse - 1, 0, GetCount() - 1)].get();
}

// ---------------------------------------------------------------------------------------------------------

std::vector<std::string> SplitEditLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n')
        ++i;
      start = i + 1;
    }
  }
  return lines;
}
