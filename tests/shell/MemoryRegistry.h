// A registry in memory, installed for the length of a test: the registry mode's key paths and values can
// be checked without a system registry.
#pragma once

#include "shell/RegistryKey.h"

#include <map>
#include <set>
#include <string>

// Keeps keys and values in maps and acts as the installed registry from construction to
// destruction. A handle is only a lookup number for a full path, and keys and values are stored
// under that path, so they outlive the handle that wrote them. A subkey's path is its parent's
// path, a backslash and the name given to OpenKey. Handles that are unknown or already closed make
// the calls that take one fail.
class TMemoryRegistry : public TRegistry {
public:
  TMemoryRegistry() {
    m_paths[HKEY_CURRENT_USER] = "HKEY_CURRENT_USER";
    m_keys.insert("HKEY_CURRENT_USER");
    SetRegistry(this);
  }
  ~TMemoryRegistry() override { SetRegistry(nullptr); }

  void AddKey(const std::string& path) { m_keys.insert(path); }
  bool HasKey(const std::string& path) const { return m_keys.count(path) != 0; }
  const TRegistryValue* Value(const std::string& path, const std::string& name) const {
    const auto key = m_values.find(path);
    if (key == m_values.end())
      return nullptr;
    const auto value = key->second.find(name);
    return value == key->second.end() ? nullptr : &value->second;
  }
  // Handles still open: every TKey closes its own.
  size_t OpenHandles() const { return m_paths.size() - 1; }

  // A creating open adds just the full path. Opening "A\B" below the current user with create set
  // makes HasKey true for "HKEY_CURRENT_USER\A\B" but not for "HKEY_CURRENT_USER\A". A second open
  // of the same key gets its own handle.
  HKEY OpenKey(HKEY parent, const std::string& subKey, bool create) override {
    const auto at = m_paths.find(parent);
    if (at == m_paths.end() || subKey.empty())
      return 0;
    const std::string path = at->second + "\\" + subKey;
    if (!HasKey(path)) {
      if (!create)
        return 0;
      m_keys.insert(path);
    }
    m_paths[++m_lastHandle] = path;
    return m_lastHandle;
  }
  void CloseKey(HKEY key) override {
    // The root entry must stay: new paths are built from it, and OpenHandles subtracts it.
    if (key != HKEY_CURRENT_USER)
      m_paths.erase(key);
  }
  bool DeleteKey(HKEY parent, const std::string& subKey) override {
    const auto at = m_paths.find(parent);
    if (at == m_paths.end())
      return false;
    const std::string path = at->second + "\\" + subKey;
    m_values.erase(path);
    return m_keys.erase(path) != 0;
  }
  bool DeleteValue(HKEY key, const std::string& name) override {
    const auto at = m_paths.find(key);
    return at != m_paths.end() && m_values[at->second].erase(name) != 0;
  }
  std::optional<TRegistryValue> QueryValue(HKEY key, const std::string& name) override {
    const auto at = m_paths.find(key);
    if (at == m_paths.end())
      return std::nullopt;
    const TRegistryValue* value = Value(at->second, name);
    return value != nullptr ? std::optional<TRegistryValue>(*value) : std::nullopt;
  }
  long SetValue(HKEY key, const std::string& name, const TRegistryValue& value) override {
    const auto at = m_paths.find(key);
    if (at == m_paths.end())
      return RegistryInvalidHandle;
    m_values[at->second][name] = value;
    return RegistrySuccess;
  }

private:
  std::map<HKEY, std::string> m_paths;
  std::set<std::string> m_keys;
  std::map<std::string, std::map<std::string, TRegistryValue>> m_values;
  // Incremented before use, so the first handle is one above the root's and no number is given out
  // twice.
  HKEY m_lastHandle = HKEY_CURRENT_USER;
};
