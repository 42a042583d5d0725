// Registry keys for the settings store's registry mode. Linux has no registry: the store runs in ini mode,
// and the registry is a service that is absent unless one is installed (tests install one in memory), so
// every key fails to open and reads give their defaults, writes fail. The 16-bit variant (QV_WIN16) has
// only stubs: no key ever opens, whatever registry is installed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

using HKEY = uintptr_t; // 0 is no key
inline constexpr HKEY HKEY_CURRENT_USER = 1;

enum class TRegistryType { String, Int, Binary };

struct TRegistryValue {
  TRegistryType type = TRegistryType::Binary;
  std::string data; // a string without its NUL, 4 little-endian bytes, or the bytes
};

inline constexpr long RegistrySuccess = 0;
inline constexpr long RegistryInvalidHandle = 6;

// A registry: a tree of keys with named values under predefined roots.
class TRegistry {
public:
  virtual ~TRegistry() = default;
  // The sub-key (a single name), created when missing and asked to; 0 when it is missing or cannot be made.
  virtual HKEY OpenKey(HKEY parent, const std::string& subKey, bool create) = 0;
  virtual void CloseKey(HKEY key) = 0;
  virtual bool DeleteKey(HKEY parent, const std::string& subKey) = 0;
  virtual bool DeleteValue(HKEY key, const std::string& name) = 0;
  virtual std::optional<TRegistryValue> QueryValue(HKEY key, const std::string& name) = 0;
  // RegistrySuccess or an error code.
  virtual long SetValue(HKEY key, const std::string& name, const TRegistryValue& value) = 0;
};

// The installed registry, or null (the normal case on Linux).
TRegistry* GetRegistry();
void SetRegistry(TRegistry* registry);

// An open registry key; the handle is 0 when opening failed or after closing.
class TKey {
public:
  // Opens the sub-key, or creates it when `create` is set.
  TKey(HKEY parent, const char* subKey, bool create);
  ~TKey() { Close(); }
  TKey(const TKey&) = delete;
  TKey& operator=(const TKey&) = delete;

  HKEY GetHandle() const { return m_key; }
  bool IsOpen() const { return m_key != 0; }
  void Close();

  bool DeleteSubKey(const char* name);
  bool DeleteValue(const char* name);
  // The size delivered; when the key is closed or the value cannot be read (missing, or larger than the
  // buffer), the default copied and the size returned, or 0 without a default.
  int QueryBinary(void* buffer, int size, const void* defaultBytes, const char* valueName);
  // The 4-byte value, or the default.
  int QueryInt(int defaultValue, const char* valueName);
  // 1 when the value was read or the default (cut to the size) was copied; with neither, an empty text
  // and 0.
  int QueryString(char* buffer, int size, const char* defaultText, const char* valueName);
  bool SetBinary(const void* bytes, int length, const char* valueName);
  // The registry's status code: RegistrySuccess when written as a 32-bit value, RegistryInvalidHandle when
  // the key is closed.
  long SetInt(int value, const char* valueName);
  bool SetString(const char* text, const char* valueName);

private:
  HKEY m_key = 0;
};
