// The profile (ini) functions: settings kept as "[section]" and "key=value" lines in small text files.
//
// A file name without a '/' ("QVR.INI") lives in ProfileDirectory(), which is created when the first value
// is written; a name with a '/' is used as it is. Texts are code page 1252 bytes, passed through unchanged.
// Every change rewrites the file through the safe file replacement, so a crash leaves either the old file
// or the new one, never a half-written one. There is no cache: every call reads the file afresh, and the
// "flush" call (all arguments null) has nothing to do.
//
// Section and key names compare without regard to case; a missing key gives the default. A file that
// cannot be read counts as empty; one larger than TProfileText::MaxBytes is read only that far and is never
// rewritten (the write fails), so nothing beyond what was read can be lost.
#pragma once

#include "platform/win/ProfileText.h"

#include <string>

// Where a file name without a '/' lives: $QV_CONFIG_DIR if set, else $XDG_CONFIG_HOME/quavermark, else
// ~/.config/quavermark.
std::string ProfileDirectory();
// The path of a profile file name as the functions below use it.
std::string ProfilePath(const char* fileName);

// The leading signed decimal number of the value ("-1", "12 bars" gives 12), limited to the range of int;
// a value without one gives 0; a missing key or an empty value gives the default.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);

// Copies the value, or the default (a null default is empty, its trailing blanks dropped), cut to
// bufferSize - 1 bytes and NUL-terminated; returns the number of bytes copied without the NUL.
// With key == nullptr it copies the key names of the section, and with section == nullptr the section
// names of the file, each NUL-terminated with a second NUL at the end; the result counts the names' NULs
// but not the last one. A list that does not fit is cut to bufferSize - 2 bytes, which is returned.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                            int bufferSize, const char* fileName);

// Sets the key's value (a new key is appended to its section, a new section to the file). key == nullptr
// deletes the section, value == nullptr the key; with all three null nothing is done and the result is
// true. False when the file cannot be written, and for a name or value that could not be read back as
// written (a line break, a key with '=' or one that would read as a header or a comment, a section name
// with ']'): such a write would change other entries of the file.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

// Several changes to one profile file, made in memory and written through one safe replacement: saving
// fifty options costs one rewrite of the file instead of fifty.
class TProfileEdit {
public:
  explicit TProfileEdit(const char* fileName);

  // As WritePrivateProfileString, on the text in memory.
  bool Write(const char* section, const char* key, const char* value);
  // Writes the file when something changed; false when it cannot be written (it is then as it was).
  bool Commit();

private:
  std::string m_fileName;
  std::string m_path;
  bool m_whole;
  TProfileText m_text;
  bool m_changed = false;
};
