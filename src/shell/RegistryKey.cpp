/*
 * Reads and writes named settings values through whichever registry is installed, kept in one
 * pointer that the keys share. A key takes its handle in the constructor, and later calls check
 * that handle before they forward to the registry; reads then fall back to the caller's default
 * and writes report failure. The registry must therefore be installed before a key is opened and
 * stay installed until the key is closed. With QV_WIN16 defined, a second set of bodies is built
 * that leaves the registry alone.
 */
#include "shell/RegistryKey.h"

#include <algorithm>
#include <cstring>

namespace {

TRegistry* InstalledRegistry = nullptr;

// A null name stands for the empty name. The QV_WIN16 bodies do not call this, hence the
// attribute.
[[maybe_unused]] std::string NameOf(const char* name) { return name != nullptr ? name : ""; }

// The size must be at least 1, because size - 1 is taken as an unsigned count. One byte is kept
// for the NUL: "Allegro" into 5 bytes becomes "Alle".
void CopyCut(const char* text, char* buffer, int size) {
  const size_t count = std::min(std::strlen(text), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text, count);
  buffer[count] = '\0';
}

} // namespace

TRegistry* GetRegistry() { return InstalledRegistry; }

// Only the pointer is stored, so the caller keeps ownership; null uninstalls the registry.
void SetRegistry(TRegistry* registry) { InstalledRegistry = registry; }

#ifdef QV_WIN16
// The 16-bit variant has no registry: no key opens, reads give their defaults and writes do nothing.
TKey::TKey(HKEY, const char*, bool) {}

void TKey::Close() {}

bool TKey::DeleteSubKey(const char*) { return false; }

bool TKey::DeleteValue(const char*) { return false; }

int TKey::QueryBinary(void* buffer, int size, const void* defaultBytes, const char*) {
  if (buffer == nullptr || size <= 0 || defaultBytes == nullptr)
    return 0;
  std::memcpy(buffer, defaultBytes, static_cast<size_t>(size));
  return size;
}

int TKey::QueryInt(int defaultValue, const char*) { return defaultValue; }

int TKey::QueryString(char* buffer, int size, const char* defaultText, const char*) {
  if (buffer == nullptr || size <= 0)
    return 0;
  CopyCut(defaultText != nullptr ? defaultText : "", buffer, size);
  return defaultText != nullptr ? 1 : 0;
}

bool TKey::SetBinary(const void*, int, const char*) { return false; }

// Nothing was written, so not the success code: the status of a key that is not open.
long TKey::SetInt(int, const char*) { return RegistryInvalidHandle; }

bool TKey::SetString(const char*, const char*) { return false; }
#else
TKey::TKey(HKEY parent, const char* subKey, bool create) {
  if (InstalledRegistry != nullptr && parent != 0 && subKey != nullptr)
    m_key = InstalledRegistry->OpenKey(parent, subKey, create);
}

void TKey::Close() {
  if (m_key != 0 && InstalledRegistry != nullptr)
    InstalledRegistry->CloseKey(m_key);
  // Clearing the handle lets the destructor call Close again after an explicit Close without
  // closing the key twice.
  m_key = 0;
}

bool TKey::DeleteSubKey(const char* name) {
  return IsOpen() && name != nullptr && InstalledRegistry->DeleteKey(m_key, name);
}

bool TKey::DeleteValue(const char* name) { return IsOpen() && InstalledRegistry->DeleteValue(m_key, NameOf(name)); }

int TKey::QueryBinary(void* buffer, int size, const void* defaultBytes, const char* valueName) {
  if (buffer == nullptr || size <= 0)
    return 0;
  if (IsOpen()) {
    const auto value = InstalledRegistry->QueryValue(m_key, NameOf(valueName));
    // A larger value counts as unreadable and is not cut. A shorter one fills only its own length:
    // 4 bytes read into a buffer of 16 return 4 and leave the other 12 unchanged. The stored type
    // is not checked here.
    if (value && value->data.size() <= static_cast<size_t>(size)) {
      std::memcpy(buffer, value->data.data(), value->data.size());
      return static_cast<int>(value->data.size());
    }
  }
  if (defaultBytes == nullptr)
    return 0;
  // The default must hold at least size bytes, since that many are copied.
  std::memcpy(buffer, defaultBytes, static_cast<size_t>(size));
  return size;
}

int TKey::QueryInt(int defaultValue, const char* valueName) {
  if (!IsOpen())
    return defaultValue;
  const auto value = InstalledRegistry->QueryValue(m_key, NameOf(valueName));
  if (!value || value->type != TRegistryType::Int || value->data.size() != 4)
    return defaultValue;
  uint32_t bits = 0;
  // Starts at the highest byte, so the result does not depend on the machine's byte order: 2C 01
  // 00 00 gives 0x12C, which is 300.
  for (int i = 3; i >= 0; --i)
    bits = bits << 8 | static_cast<uint8_t>(value->data[static_cast<size_t>(i)]);
  return static_cast<int>(bits);
}

int TKey::QueryString(char* buffer, int size, const char* defaultText, const char* valueName) {
  if (buffer == nullptr || size <= 0)
    return 0;
  if (IsOpen()) {
    const auto value = InstalledRegistry->QueryValue(m_key, NameOf(valueName));
    // Strictly less, to leave room for the NUL: a 5-byte buffer takes at most 4 characters. A
    // longer stored text gives way to the default, whereas a long default is cut.
    if (value && value->type == TRegistryType::String && value->data.size() < static_cast<size_t>(size)) {
      CopyCut(value->data.c_str(), buffer, size);
      return 1;
    }
  }
  CopyCut(defaultText != nullptr ? defaultText : "", buffer, size);
  return defaultText != nullptr ? 1 : 0;
}

bool TKey::SetBinary(const void* bytes, int length, const char* valueName) {
  if (!IsOpen() || (bytes == nullptr && length != 0) || length < 0)
    return false;
  TRegistryValue value{TRegistryType::Binary,
                       std::string(static_cast<const char*>(bytes), static_cast<size_t>(length))};
  return InstalledRegistry->SetValue(m_key, NameOf(valueName), value) == RegistrySuccess;
}

long TKey::SetInt(int value, const char* valueName) {
  if (!IsOpen())
    return RegistryInvalidHandle;
  // Shifting the unsigned form keeps negative numbers intact: -2 is stored as FE FF FF FF, and
  // QueryInt turns that back into -2.
  const uint32_t bits = static_cast<uint32_t>(value);
  std::string data;
  for (int i = 0; i < 4; ++i)
    data += static_cast<char>(bits >> (8 * i) & 0xFF);
  return InstalledRegistry->SetValue(m_key, NameOf(valueName), TRegistryValue{TRegistryType::Int, data});
}

bool TKey::SetString(const char* text, const char* valueName) {
  if (!IsOpen() || text == nullptr)
    return false;
  return InstalledRegistry->SetValue(m_key, NameOf(valueName), TRegistryValue{TRegistryType::String, text}) ==
         RegistrySuccess;
}
#endif
