// A score: the song information, the staves in their order, and the page, print and bar-number
// settings. The score owns its staves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ntn/MusicStaff.h"

class TQMXStream;
class TMidiFileBuf;
class TVisibleStaves;

// The song information block as scores store it: five zero-terminated texts, 1320 bytes in all.
struct TSongInfo {
  char title[64];
  char author[48];
  char copyright1[92];
  char copyright2[92];
  char comments[1024];
};
static_assert(sizeof(TSongInfo) == 1320, "the song information block is a fixed 1320-byte record");

// Margins in inches.
struct TPageMargins {
  float top = 0.5f;
  float inside = 0.5f;
  float outside = 0.5f;
  float bottom = 0.5f;
  bool operator==(const TPageMargins&) const = default;
};

class TMusicScore {
public:
  // Default settings, then the song information copied in. Every text field of the copy is
  // zero-terminated, whatever the caller's block holds.
  explicit TMusicScore(const TSongInfo& songInfo);
  TMusicScore(const TMusicScore&) = delete;
  TMusicScore& operator=(const TMusicScore&) = delete;
  // Deletes the staves, last first.
  virtual ~TMusicScore();

  // Staves.
  int GetStaffCount() const { return static_cast<int>(m_staves.size()); }
  int GetLastStaffIndex() const { return GetStaffCount() - 1; }
  TMusicStaff* GetStaff(int index) const;
  void AddStaff(std::unique_ptr<TMusicStaff> staff);
  // Inserts before the staff at the index; an index past the end appends, a negative one inserts first.
  void InsertStaff(std::unique_ptr<TMusicStaff> staff, int index);
  // Null for an index out of range.
  std::unique_ptr<TMusicStaff> DetachStaff(int index);
  int IndexOfStaff(const TMusicStaff* staff) const;
  // The first staff whose name equals the text exactly (case matters), or -1.
  int FindStaff(const std::string& name) const;
  // "Unnamed-%03d" with the first number from 0 up that no staff has.
  std::string MakeUniqueStaffName() const;
  int CountStavesOnChannel(int port, int channel) const;
  // The port of the last staff; 0 when there is none.
  int GetLastStaffPort() const;
  // Starting after the last staff's channel, the first channel no staff on that port uses; the last
  // staff's own channel when all 16 are taken; 0 when there is no staff.
  int NextFreeChannel(int port) const;
  // Each staff's partition once, in staff order.
  std::vector<std::string> FillGroupList() const;
  // Makes the staves of one partition the visible staves of the layout, in staff order, until the
  // layout's height reaches the height or the layout is full. True when at least one staff was taken.
  bool SelectGroup(TVisibleStaves& layout, const std::string& partition, int height) const;
  // The staff styles in code order.
  static std::vector<std::string> FillStaffStyles();

  // Score files (ScoreFile.cpp). The stream constructor: default settings, then the score record at the
  // minor version in force with every staff; null, with the stream's error flag set, when the record
  // cannot be read whole.
  static std::unique_ptr<TMusicScore> Read(TQMXStream& stream);
  // The score record in the current minor version, each staff under the status text " Saving
  // partition:name".
  virtual void Write(TQMXStream& stream) const;

  // Compiles every staff into the song buffer (ScoreMidi.cpp): the staves are walked side by side in
  // windows of 384 ticks, so the events reach the buffer in nearly ascending time. A muted staff sends
  // only the events of items that sound no notes. Stops after the window in which the buffer overflowed.
  void BuildMidiSong(TMidiFileBuf& buffer);
  static constexpr int kMidiWindowTicks = 384;

  // Settings.
  TSongInfo& GetSongInfo() { return m_songInfo; }
  const TSongInfo& GetSongInfo() const { return m_songInfo; }
  bool IsOlderFormat() const { return m_olderFormat; }
  void SetOlderFormat(bool older) { m_olderFormat = older; }
  int GetBarNumberStyle() const { return m_barNumberStyle; }
  void SetBarNumberStyle(int style) { m_barNumberStyle = style; }
  int GetBarNumberStart() const { return m_barNumberStart; }
  void SetBarNumberStart(int start) { m_barNumberStart = start; }
  TPageMargins& GetMargins() { return m_margins; }
  const TPageMargins& GetMargins() const { return m_margins; }
  bool GetMirrorMargins() const { return m_mirrorMargins; }
  void SetMirrorMargins(bool mirror) { m_mirrorMargins = mirror; }
  int GetScreenNotationSize() const { return m_screenSize; }
  void SetScreenNotationSize(int points) { m_screenSize = points; }
  int GetPrintNotationSize() const { return m_printSize; }
  void SetPrintNotationSize(int points) { m_printSize = points; }
  bool GetTitlePage() const { return m_titlePage; }
  void SetTitlePage(bool titlePage) { m_titlePage = titlePage; }
  int GetFirstPageNumber() const { return m_firstPageNumber; }
  void SetFirstPageNumber(int number) { m_firstPageNumber = number; }
  int GetStaffLabelStyle() const { return m_staffLabelStyle; }
  void SetStaffLabelStyle(int style) { m_staffLabelStyle = style; }

private:
  std::vector<std::unique_ptr<TMusicStaff>> m_staves;
  TSongInfo m_songInfo{};
  bool m_olderFormat = false;
  int m_barNumberStyle = 0;
  int m_barNumberStart = 1;
  TPageMargins m_margins;
  bool m_mirrorMargins = false;
  int m_screenSize = 8;
  int m_printSize = 12;
  bool m_titlePage = true;
  int m_firstPageNumber = 0;
  int m_staffLabelStyle = 0;
};
