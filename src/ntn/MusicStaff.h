// A staff: its name, partition, MIDI settings, vertical room and its ordered list of notation items.
//
// Every edit of the item list goes through the operations here, which keep the list's invariants: item 0
// is always a bar line, the last item is the staff's closing bar line, and a staff holds at most
// kMaxItems items. The staff owns its items.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TNotatedItem;
class TMusicRunningData;
class TStaffLyrics;
class TQMXStream;
class TMidiFileBuf;
enum class TGroupKind : int;
enum class TMeter : int;
enum class TBankSelect : int;
enum TItemType : int;
enum TClefKind : int;

// What the accidental audit does: WriteInForce gives every note without a written accidental the one in
// force; DropRedundant takes away a written accidental equal to the one in force.
enum class TAccidentalAudit : int { WriteInForce, DropRedundant };

// How a staff joins the staff above or below it in a system; also decides its opening bar line.
enum class TStaffStyle : int {
  Standard = 0,
  UpperGrandStaff = 1,
  LowerGrandStaff = 2,
  Orchestral = 3,
};

class TMusicStaff {
public:
  static constexpr int kMaxItems = 12000;
  static constexpr int kNameSize = 25;      // bytes with the terminating zero
  static constexpr int kPartitionSize = 11; // bytes with the terminating zero

  // A new staff holds a "Single" and a "Section Close" bar line, each played once.
  TMusicStaff();
  TMusicStaff(const TMusicStaff&) = delete;
  TMusicStaff& operator=(const TMusicStaff&) = delete;
  virtual ~TMusicStaff();

  // Items. Indices outside 0..last give null or a refusal.
  TNotatedItem* GetItem(int index) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  int GetLastIndex() const { return GetItemCount() - 1; }
  bool IsFull() const { return GetItemCount() >= kMaxItems; }
  int GetRoom() const { return kMaxItems - GetItemCount(); }

  // The editor's insertion: breaks the groups the insertion cuts, sets an automatic stem, notifies the
  // item and re-audits the bars around it. Refuses (false; the item is deleted) an index outside
  // 1..last or a full staff.
  bool InsertItem(std::unique_ptr<TNotatedItem> item, int index);
  // Plain insertion with no notification and no audit (readers, paste, splitting). Same refusals.
  bool PutItem(std::unique_ptr<TNotatedItem> item, int index);
  // Insertion at a time position (the MIDI file import): the item that lasts across the tick, when it
  // starts less than kSplitReach ticks before it, is split there into tied pieces, and the new item is put
  // (with no notification) before the first item that starts at or after the tick. Refuses (false) when
  // the staff has no room for the item and the pieces; nothing changes then.
  bool InsertAtTime(std::unique_ptr<TNotatedItem> item, int tick);
  // Splits the note-like item at the index, which starts at the start tick, at the split tick: tied
  // continuations written in the largest values that fit go before it, and the item itself, with its own
  // marks, stays as the last piece. False when nothing was split (no note-like item, a split point outside
  // it, an item that cannot be continued, or no room for the pieces).
  bool SplitAtTime(int index, int start, int split);
  // The pieces SplitAtTime puts in the item's place, in order: tied continuations up to the offset, then
  // for the rest, the item itself (taken from the pointer, with its own marks) as the last piece. The
  // caller has checked that the item can be continued and that the offset lies inside it.
  static std::vector<std::unique_ptr<TNotatedItem>> SplitPieces(std::unique_ptr<TNotatedItem>& item, int64_t offset);
  static constexpr int kSplitReach = 1536;

  // Removes an item and hands it to the caller; null for item 0, the last item or an index out of range.
  std::unique_ptr<TNotatedItem> DetachItem(int index);
  // Deletes an item with no notification and no audit; refuses item 0 and the last item.
  bool DeleteItem(int index);
  // Deletes items last..first with no notification and no audit; nothing when first is below 1; last is
  // clamped so that the closing bar line stays.
  void DeleteRange(int first, int last);
  // Exchanges the count items from first on for the list's items, with no notification, no audit and no
  // room test (undo puts back a run of items the staff held before, so the staff returns to an earlier
  // size); afterwards the list holds the items taken out. Refuses (false, staff and list unchanged) a first
  // outside 1..last, a run that would take in the closing bar line, or a null item.
  bool ExchangeItems(int first, int count, std::vector<std::unique_ptr<TNotatedItem>>& items);
  // Widens the range to the bar lines around it, repairs its groups and audits every item in it.
  void ReauditRange(int first, int last);

  // Searches; all return item indices.
  int FindType(int index, TItemType type, int direction) const;
  int FindBar(int index, int direction) const;
  int FindClef(int index, int direction) const;
  int ClampIndex(int index, int direction) const;
  int FindNextNote(int index, int direction) const;
  int FindPrevTieStop(int index, int position) const;
  int FindNextTieStop(int index, int position) const;
  void FindContextItems(int index, int& clef, int& timeSig, int& key) const;
  int FindPrevSameKind(int index) const;
  void GetTimeSigAt(int index, int& beats, int& beatCode) const;
  int IndexAtTime(int tick, int fromIndex, int fromTick) const;
  int TimeAtIndex(int index, int fromIndex, int fromTick) const;
  void RunTo(int index, TMusicRunningData& running) const;

  // Beam (kind 0) and triplet (kind 1) groups.
  int FindGroupEdge(TGroupKind kind, int index, int direction) const;
  int FindGroupLimit(int index, int direction) const;
  void Ungroup(TGroupKind kind, int index);
  void UngroupAt(int index);
  // Repairs the group markers of one kind around first..last: groups that lost their first or last
  // member are closed again, stray middles open a group, stray lasts are cleared.
  void RegroupKind(TGroupKind kind, int first, int last);
  void Regroup(int first, int last);
  // The largest lowest and the smallest highest staff position over first..last.
  void GetPositionRange(int first, int last, int& bottom, int& top) const;
  int GetGroupStemDirection(int index) const;
  bool SetGroupStems(int direction, int index);

  // Context of clefs, key signatures, special endings and flow directions.
  void PropagateContext(int index);
  void WithdrawContext(int index);

  bool HasNotes() const;
  int CountItemsOfType(TItemType type) const;

  // Settings.
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name); // cut to kNameSize - 1 bytes
  const std::string& GetPartition() const { return m_partition; }
  void SetPartition(const std::string& partition); // cut to kPartitionSize - 1 bytes
  bool IsMuted() const { return m_muted; }
  void SetMuted(bool muted) { m_muted = muted; }
  int GetChannel() const { return m_channel; }
  void SetChannel(int channel); // kept within 0..15
  int GetPort() const { return m_port; }
  void SetPort(int port) { m_port = port; }
  int GetTransposition() const { return m_transposition; }
  void SetTransposition(int semitones); // kept within -24..24
  bool GetBankSelect() const { return m_bankSelect; }
  int GetBank() const { return m_bank; }
  int GetPatch() const { return m_patch; } // 1-based, 0 = none
  void SetPatch(TBankSelect bankSelect, int bank, int patch);
  TStaffStyle GetStyle() const { return m_style; }
  // Stores the style and re-styles item 0: "Section Open" for an orchestral staff, "Single" otherwise.
  void SetStyle(TStaffStyle style);
  void SetBoundaries(int upper, int lower);
  int GetUpperBoundary() const { return m_upper; }
  int GetLowerBoundary() const { return m_lower; }
  int GetVolume() const { return m_volume; }
  void SetVolume(int volume) { m_volume = volume; }
  int GetPan() const { return m_pan; }
  void SetPan(int pan) { m_pan = pan; }

  // The running state that the MIDI compilation walks with.
  TMusicRunningData& GetRunningData() { return *m_running; }

  // Lyrics and the whole item list, for the readers of score files and clips (MusicStaff.cpp).
  // The staff's lyrics, null when it has none.
  TStaffLyrics* GetLyrics() const { return m_lyrics.get(); }
  void SetLyrics(std::unique_ptr<TStaffLyrics> lyrics);
  // Replaces the whole item list, bar lines included, with no notification and no audit. Refuses (false,
  // the staff unchanged) a list of fewer than two items, or one whose first or last item is not a bar line.
  // A list longer than kMaxItems is taken as it stands; the staff then has no room.
  bool SetItems(std::vector<std::unique_ptr<TNotatedItem>> items);

  // The staff record of score files (ScoreFile.cpp) and the MIDI compilation (ScoreMidi.cpp).
  // The stream constructor: the staff record at the minor version in force, with its lyrics and items,
  // then the full audit. Null, with the stream's error flag set, when the record cannot be read whole or
  // its item list does not begin and end with a bar line.
  static std::unique_ptr<TMusicStaff> Read(TQMXStream& stream);
  // The staff record in the current minor version. Sets the stream's error flag when the item count does
  // not fit the record's count field.
  virtual void Write(TQMXStream& stream) const;
  // Resets the running state and gives it the staff's channel and port.
  void ResetRunningData(TMusicRunningData& running) const;
  // Starts a playback walk: ResetRunningData with the staff's transposition, then at tick 0 the staff
  // patch (not for a muted staff), the volume and the pan (each only when it is 0 or more).
  void StartMidi(TMidiFileBuf& buffer, TMusicRunningData& running) const;
  // Walks the whole staff in play order; an item emits its events only when its type code is in the list
  // (mode 0 or more) or only when it is not (mode below 0). Stops early when the buffer overflows.
  void EmitMidiFiltered(TMidiFileBuf& buffer, TMusicRunningData& running, int mode, const std::vector<int>& types);

  // Audit and staff tools (StaffAudit.cpp, StaffTools.cpp). The callers record their undo step first.
  // The full audit: every item's own audit over the whole staff, then a walk in play order that lets every
  // item take its state from the running data. Under the wait cursor; a walk that seems never to end asks
  // the user once whether to stop. False when the walk was stopped before the end of the staff.
  bool Audit();
  // Every note-like item gets the stem its context or its group decides.
  void AuditStems();
  void AuditAccidentals(TAccidentalAudit audit);
  // The first sounding item after the index whose notes transposition may spell wrongly (a tied upper note
  // of a minor second or unison, or two such close pairs in a row); 0 when there is none.
  int FindTransposeConflict(int afterIndex);
  // Moves every note and key signature by the semitones, spelled under the clef and key in force.
  void Transpose(int semitones);
  // "Bar Line Audit": bar lines where the time signatures put them, notes split over bar lines, the last
  // bar filled with rests. False, changing nothing, when the result would not fit in the staff.
  bool FillBars();
  // Beams every run of two or more flagged notes inside a beat; in compound time, 6/8, 9/8 and 12/8 beat in
  // dotted quarters.
  void AutoBeam(TMeter meter);
  // Gives the item the largest written value not above the ticks and puts tied continuations for the rest
  // before it. False, changing nothing, for an item that is not note-like, a length below one tick, or
  // pieces that do not fit or cannot be made.
  bool SetDurationSplit(int index, int ticks);

  // Passes that clean a staff made by the MIDI file import.
  // 1 (bass) when the notes lie mostly below the treble staff, else 0 (treble).
  TClefKind SuggestClef() const;
  // Of a run of adjacent items of one of the kinds key signature to dynamic (and of pedal-down and
  // pedal-up marks), only the last stays.
  void RemoveRedundantItems();
  // Whether the item at nextIndex continues the tied item at index: rests always, notes tied at the same
  // position, chords whose every member continues a tied member.
  bool IsSameNoteKind(int index, int nextIndex) const;
  // The item's duration and those of the items that continue it.
  int GetTiedLength(int index) const;
  // Deletes all but the last item of the chain that starts at the index.
  void MergeTied(int index);
  // Merges tied chains, lengthens notes into the rests after them up to the next beat (by less than
  // longestStretch ticks), and splits what starts off the beat at the next beat. An item whose pieces
  // would not fit in the staff is left as it stands.
  void EmphasizeBeats(TMeter meter, int longestStretch);
  // A bar of rests alone becomes one whole-bar rest; then the full audit.
  void PolishWholeRestBars();

  // Chords: notes merged into the item at an index and taken out again.
  // Merges the note into the note-like item at the index: a note becomes a chord of the two, a rest a rest
  // chord holding the note, and a chord or rest chord takes it as a further member; then the note is
  // notified at the index and the bars around it re-audited. Refused (false) when the item already holds a
  // note at the note's position, is of another kind or cannot take the note; the staff is then as it was
  // and the caller still holds the note.
  bool MergeIntoChord(std::unique_ptr<class TMusicNote>& note, int index);
  // Takes the note at the position out of the chord or rest chord at the index, notifies it and hands it
  // over; a chord left with one note is replaced by that note, a rest chord left silent by a plain rest.
  // Null when the item is of another kind or holds no note at the position.
  std::unique_ptr<TMusicNote> RemoveFromChord(int index, int position);

  // The stem context index (MusicStaff.cpp; opened by AutoBeam in StaffTools.cpp). GetGroupStemDirection
  // looks back from an index for the bar line or two-voice item that decides its stem; on a long staff
  // without bar lines that search crosses the whole staff for every note. While a scope is open, the search
  // steps only over the items that can end it (bar lines, chords, rest chords), listed when the scope
  // opens. Items may change inside the scope; once one is inserted, deleted or replaced, the list is stale and
  // the search steps over every item again.
  class TStemContextScope {
  public:
    explicit TStemContextScope(TMusicStaff& staff);
    ~TStemContextScope();
    TStemContextScope(const TStemContextScope&) = delete;
    TStemContextScope& operator=(const TStemContextScope&) = delete;

  private:
    TMusicStaff& m_staff;
  };

private:
  // A walk in play order from item 0 in the walk mode (1 audit, 2 transposition), acting on each index at
  // its first visit with the walk's running state. Ends at the end of the staff, at the walk driver's step
  // limit, or when the guard (given only by the full audit) answers true; true when the staff's end was
  // reached.
  using TToolAction = std::function<void(TNotatedItem& item, int index, TMusicRunningData& running)>;
  bool WalkTool(int mode, const TToolAction& act, const std::function<bool()>& guard = {});

  bool CanInsertAt(int index) const;
  // Whether the item at the index ends a tie at the staff position.
  bool EndsTieAt(int index, int position) const;
  // Walks in play order from item 0 with the running state reset to audit mode, calling visit (when given)
  // on every index the walk stands on, repeats included, until it reaches the index or the walk ends.
  void WalkTo(int index, TMusicRunningData& running, const std::function<void(int)>& visit) const;
  void WalkTo(int index, const std::function<void(int)>& visit) const;

  std::vector<std::unique_ptr<TNotatedItem>> m_items;
  std::string m_name = "NONAME";
  std::string m_partition = "Standard";
  bool m_muted = false;
  int m_channel = 0;
  int m_port = 0;
  int m_transposition = 0;
  bool m_bankSelect = false;
  int m_bank = 0;
  int m_patch = 0;
  TStaffStyle m_style = TStaffStyle::Standard;
  int m_upper = -12;
  int m_lower = 12;
  int m_volume = 127;
  int m_pan = 64;
  // Held apart so that this header needs only the declaration.
  std::unique_ptr<TMusicRunningData> m_running;
  std::unique_ptr<TStaffLyrics> m_lyrics;

  // The stem context index. The index of the nearest item before the index that can end the stem context
  // search; every earlier index when no scope is open.
  int PreviousStemContextCandidate(int index) const;
  // Counts every insertion, deletion and replacement of an item, so an open scope can tell that its list
  // no longer describes the staff.
  void ItemsChanged() { ++m_itemsRevision; }
  std::vector<int> m_stemContextCandidates;
  int64_t m_itemsRevision = 0;
  int64_t m_stemContextRevision = -1; // the revision the list was made for; -1 when no scope is open
};
