// The built-in name lists (colours, clefs, bar lines, dynamics, tempo names and the rest) and the default
// song information that new scores and imported MIDI files start from. Texts are code page 1252 bytes.
#pragma once

struct TSongInfo;

constexpr int NameListCount = 30;

// The list's whole run of strings: each ends with a zero byte, the run with an empty string. Callers pass
// list numbers 0-29; any other number yields the empty list.
const char* GetNameList(int list);

// The item at the index of the list; an index of zero or below gives the first item. "***" when the
// index runs past the end of the list or the item reached is empty.
const char* GetListItem(int list, int index);

// The song information of a new score: copyright notice 1 carries the year the program started.
const TSongInfo& GetDefaultSongInfo();

// Fills a block as the program does at start-up, with the year given (four digits, zero-padded).
void MakeDefaultSongInfo(TSongInfo& info, int year);
