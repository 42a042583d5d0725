// System state shared by the whole shell: the Windows version flags that choose the look, a nesting wait
// cursor, a stack of status-bar texts, and a small settings store that keeps integers, strings and binary
// values in the ini file (or, with the registry mode on, under the application's registry key).
#pragma once

#include "shell/RegistryKey.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TStatusTextTarget;

// One entry of the status stack.
class TStatusState {
public:
  TStatusState(std::string text, bool wait) : m_text(std::move(text)), m_wait(wait) {}
  virtual ~TStatusState() = default;

  const std::string& GetText() const { return m_text; }
  // The entry began a wait cursor when it was pushed.
  bool IsWait() const { return m_wait; }

private:
  std::string m_text;
  bool m_wait;
};

// Loads a string resource by id; empty when there is none.
using TStringLoader = std::function<std::string(unsigned id)>;

class TSysInfo {
public:
  // Reads the version flags; empty stack; no profile; registry mode on. The 16-bit variant reads them as a
  // 16-bit program sees them (Windows 95 as 3.95, the new shell) and has no registry mode.
  TSysInfo();
  // Ends the waits of the entries still on the stack.
  ~TSysInfo();
  TSysInfo(const TSysInfo&) = delete;
  TSysInfo& operator=(const TSysInfo&) = delete;

  // Version flags.
  uint16_t GetWindowsVersion() const { return m_version; } // major * 256 + minor
  bool IsNotNT() const { return m_notNT; }
  bool IsNewShell() const { return m_newShell; } // the Windows 95 look
  bool IsOldShell() const { return m_oldShell; }
  bool HasCaption() const { return m_caption; } // small captions drawn by the system
  bool IsWin32s() const { return m_win32s; }

  // Settings store. In ini mode the product name is the ini file's name.
  void SetProfile(const std::string& company, const std::string& product);
  const std::string& GetCompany() const { return m_company; }
  const std::string& GetProduct() const { return m_product; }
  void SetRegistryMode(bool on) { m_registryMode = on; }
  bool IsRegistryMode() const { return m_registryMode; }

  int ReadInt(const char* section, const char* key, int defaultValue) const;
  // Returns the number of bytes copied, without the NUL.
  int ReadString(const char* section, const char* key, const char* defaultValue, char* buffer, int size) const;
  // The number of bytes delivered: the length, or 0 when neither the value nor a default is there.
  int ReadBinary(const char* section, const char* key, const void* defaultBytes, void* buffer, int length) const;
  bool WriteInt(const char* section, const char* key, int value);
  // A null text deletes the key, a null key the whole section.
  bool WriteString(const char* section, const char* key, const char* text);
  bool WriteBinary(const char* section, const char* key, const void* bytes, int length);

  // The application's registry key (Software\company\product under the current user), or null; always
  // null in the 16-bit variant.
  std::unique_ptr<TKey> OpenAppKey() const;
  std::unique_ptr<TKey> OpenSectionKey(const char* section) const;

  // Nesting wait cursor: the first BeginWait shows the wait cursor, the matching last EndWait brings back
  // the cursor there was before. An EndWait without a BeginWait does nothing.
  void BeginWait();
  void EndWait();
  unsigned GetWaitNesting() const { return m_waitNesting; }

  // Status stack. The first entry is the base text ("Ready") and is never popped; the stack grows as
  // needed.
  void PushStatus(const std::string& text, bool wait = false);
  // Loads the string (at most 127 characters) through the string loader, then PushStatus.
  void PushStatusId(unsigned id, bool wait = false);
  void PopStatus();
  // Leaves only the first entry and ends every wait.
  void ResetStatus();
  void ShowStatus(bool repaint);
  size_t GetStatusCount() const { return m_status.size(); }
  // The top entry's text; empty while the stack is empty.
  std::string GetStatusText() const;

  // The status bar that shows the top entry, or null; the bar registers itself and must unregister
  // before it goes.
  void RegisterStatusBar(TStatusTextTarget* bar) { m_statusBar = bar; }
  void UnregisterStatusBar(const TStatusTextTarget* bar);
  void SetStringLoader(TStringLoader loader) { m_stringLoader = std::move(loader); }

private:
  bool HasProfile() const { return !m_company.empty() && !m_product.empty(); }
  void DropTop();

  std::vector<std::unique_ptr<TStatusState>> m_status;
  uint16_t m_version = 0;
  bool m_notNT = false;
  bool m_newShell = false;
  bool m_oldShell = true;
  bool m_caption = false;
  bool m_win32s = false;
  unsigned m_waitNesting = 0;
  bool m_registryMode = true;
  std::string m_company;
  std::string m_product;
  TStatusTextTarget* m_statusBar = nullptr;
  TStringLoader m_stringLoader;
};

// The process-wide settings store and system state.
TSysInfo& SysInfo();

// Binary values in ini files: each byte as two lowercase hexadecimal digits, in byte order. At most 63
// bytes. ReadHexProfile returns the length when the key holds exactly that many bytes, else copies the
// default bytes and returns the length, or returns 0 without a default (a missing key is missing; a value
// of the wrong length or with a pair that is not hexadecimal reads as the default).
int ReadHexProfile(const char* section, const char* key, const void* defaultBytes, void* buffer, int length,
                   const char* fileName);
bool WriteHexProfile(const char* section, const char* key, const void* bytes, int length, const char* fileName);
inline constexpr int MaxHexProfileBytes = 63;
