// The registration database under the classes root: a tree of keys, each with one text value, as the
// installation programs register file types. It is a file of our own, "REG.DAT" in ProfileDirectory() (or
// the file SetRegistrationDatabasePath names), one key a line:
//   .qvr<TAB>qvcomposer
//   qvcomposer\shell\open\command<TAB>/opt/QVR13/qvr95
// A key's path is its names from the root joined by '\'; names compare without regard to case and keep the
// case they were first written with. A key without a value of its own exists because keys live under it.
// Every change rewrites the file through the safe file replacement; a file that cannot be read counts as
// empty, and one that is damaged is never rewritten, so nothing in it is lost.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The same handle type the shell's registry keys use, so both can be seen together.
using HKEY = uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;

// Results of the registration functions.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_BADDB = 1;
inline constexpr long ERROR_BADKEY = 2;
inline constexpr long ERROR_CANTOPEN = 3;
inline constexpr long ERROR_CANTREAD = 4;
inline constexpr long ERROR_CANTWRITE = 5;

inline constexpr unsigned long REG_SZ = 1;

// Sets the value of `subKey` under `key` (made with its parents when missing). A key name must not be
// empty, and neither names nor values may hold a line break or a tab (ERROR_BADKEY).
long RegSetValue(HKEY key, const std::string& subKey, unsigned long type, const std::string& value);
// The value of `subKey`; ERROR_BADKEY when there is no such key (an existing key without a value gives "").
long RegQueryValue(HKEY key, const std::string& subKey, std::string& value);
// Deletes `subKey` with every key under it; ERROR_BADKEY when there is no such key.
long RegDeleteKey(HKEY key, const std::string& subKey);

// Every key with a value, as (path, value) pairs in the order they were first written.
std::vector<std::pair<std::string, std::string>> RegEnumAllValues(HKEY key);

// The file the functions use; an empty path restores the default.
void SetRegistrationDatabasePath(const std::string& path);
std::string RegistrationDatabasePath();
