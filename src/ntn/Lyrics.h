// Lyrics: a staff's lyric lines (verses), each a packed list of syllables, and a cursor over one line.
//
// A line's buffer starts with a zero byte; then each syllable is an entry of one separator byte, the
// syllable's characters and a zero byte. The list ends where the next separator byte is zero; the rest of
// the buffer is zeros. Text is bytes in code page 1252, as the score files store it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TQMXStream;

// Separator bytes: what precedes a syllable.
enum : uint8_t {
  kLyricFirst = 1,      // the first syllable of the lyric line
  kLyricParagraph = 10, // the first syllable of a text line that follows a blank line
  kLyricNewLine = 13,   // the first syllable of a further text line
  kLyricWord = 32,      // a new word
  kLyricHyphen = 45,    // the same word continues
};

// A line's buffer never grows beyond what the 16-bit capacity field of its record can hold.
constexpr uint32_t kLyricMaxCapacity = 0xFFFF;
// The edit text that PutToEdit builds: syllables are written while the text stays within this many bytes.
constexpr size_t kLyricEditTextLimit = 32752;
// A staff's lyrics hold at most this many lines; a record with more is refused. The editor offers eight.
constexpr int kLyricMaxLines = 255;

// One lyric line.
class TLyricText {
public:
  TLyricText();
  TLyricText(const TLyricText& other);
  TLyricText& operator=(const TLyricText& other);
  ~TLyricText();

  // Frees the buffer: no syllables, capacity 0, length 1.
  void Clear();
  // A new zero-filled buffer of that many bytes (at most kLyricMaxCapacity) keeping the old content. When
  // the entries do not all fit, the list is cut after the last whole entry that leaves room for its end.
  void Reserve(uint32_t bytes);
  // Appends a syllable; underscores in the text become blanks, and the text ends at a zero byte if it has
  // one. The separator of the first syllable of the line is always kLyricFirst. False (and nothing added)
  // when the line would outgrow kLyricMaxCapacity.
  bool AddSyllable(uint8_t separator, std::string_view text);
  // Splits one text line into syllables and appends them; the first one's separator is kLyricParagraph
  // after a blank line, else kLyricNewLine. False when the line is blank.
  bool ParseLine(std::string_view text, bool afterBlankLine);
  // Replaces the syllables by those of the edit text's lines. A line that cannot be read (it holds a zero
  // byte) is reported through the model host and skipped.
  void GetFromEdit(const std::vector<std::string>& lines);
  // The syllables as edit text, lines separated by carriage return and line feed, ending with one.
  std::string PutToEdit() const;

  // The line record. Write writes the whole buffer. Read refuses a record that breaks the packed list or
  // holds more than the stream does: the stream's error flag is set, the line is left empty and false
  // returned.
  void Write(TQMXStream& stream) const;
  bool Read(TQMXStream& stream);

  // The buffer: capacity bytes, or the shared empty buffer (two zero bytes) when the capacity is 0.
  const uint8_t* GetBuffer() const;
  uint32_t GetCapacity() const { return static_cast<uint32_t>(m_buffer.size()); }
  uint32_t GetLength() const { return m_length; }
  int GetSyllableCount() const;

private:
  std::vector<uint8_t> m_buffer; // empty: the shared empty buffer
  uint32_t m_length = 1;
};

// A cursor over the syllables of one line. It must not outlive its line, and a change of the line
// invalidates it; it never reads outside the line's buffer even then.
class TLyric {
public:
  TLyric() = default;
  explicit TLyric(const TLyricText& text, int syllable = 0);

  // At the first entry, then SeekSyllable.
  void Attach(const TLyricText& text, int syllable = 0);
  // The cursor stands on an entry (its separator byte is not zero).
  bool HasSyllable() const;
  // To the next entry (not past the end) / the previous one (not before the first).
  void Next();
  void Prev();
  // The separator byte of the next entry, 0 when there is none.
  uint8_t PeekNext() const;
  // Forward or back until the number is n or an end is reached.
  void SeekSyllable(int n);

  int GetSyllable() const { return m_syllable; }
  // The current entry's separator byte (0 at the end) and syllable text (empty at the end).
  uint8_t GetSeparator() const;
  std::string_view GetText() const;

private:
  uint8_t ByteAt(uint32_t offset) const;
  uint32_t EntryEnd(uint32_t offset) const;

  const TLyricText* m_text = nullptr;
  uint32_t m_position = 1; // offset of the current entry's separator byte
  int m_syllable = 0;
};

// A staff's lyric lines; line i is verse i + 1.
class TStaffLyrics {
public:
  TStaffLyrics();
  TStaffLyrics(const TStaffLyrics& other); // copies every line
  TStaffLyrics& operator=(const TStaffLyrics&) = delete;
  virtual ~TStaffLyrics();

  // The lyrics record. Read gives null (and sets the stream's error flag) for a bad record, so a reader
  // never keeps half-read lyrics.
  virtual void Write(TQMXStream& stream) const;
  static std::unique_ptr<TStaffLyrics> Read(TQMXStream& stream);

  int GetCount() const { return static_cast<int>(m_lines.size()); }
  // Add and InsertAt take the line; false (and the line dropped) beyond kLyricMaxLines or, for InsertAt,
  // at an index outside 0..count.
  bool Add(std::unique_ptr<TLyricText> line);
  bool InsertAt(int index, std::unique_ptr<TLyricText> line);
  // Removes and returns a line; null when out of range.
  std::unique_ptr<TLyricText> Detach(int index);
  TLyricText* GetLine(int index) const;
  // The line sung in a verse (repeat pass): line verse - 1, the first for verse 0 or less, the last when
  // there are fewer lines; null without lines.
  TLyricText* GetVerseLine(int verse) const;

private:
  std::vector<std::unique_ptr<TLyricText>> m_lines;
};

// Splits edit text into its lines at carriage return and line feed pairs or at either alone.
std::vector<std::string> SplitEditLines(std::string_view text);
