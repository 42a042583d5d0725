/*
 * Keeps the state the shell shares: version flags, a settings store, a nesting wait cursor and a
 * stack of status texts. Each settings call goes to the registry or the ini file according to the
 * mode at that moment, and nothing is stored until SetProfile has supplied the names. A pushed
 * text can begin a wait, and dropping it ends that wait, so the stack and the cursor move
 * together. The top text is shown through the one registered bar; without a bar the texts are
 * simply kept until one asks for them.
 */
#include "shell/SysInfo.h"

#include "platform/win/Profile.h"
#include "platform/win/Version.h"
#include "shell/StatusTarget.h"

#include <QCursor>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t StatusCapacity = 20;
constexpr size_t MaxStatusIdLength = 127;

// The override cursor is the application's; before the application exists and after it has gone (static
// start-up and exit) there is no cursor to change.
bool HasCursor() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Returns -1 for a character that is not a digit, so callers must test the sign before using the
// value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

int CopyDefaultText(const char* text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0)
    return 0;
  // One byte is kept for the NUL: "Ready" with size 4 gives "Rea" and returns 3. A null text
  // counts as empty.
  const size_t count = std::min(text != nullptr ? std::strlen(text) : 0, static_cast<size_t>(size) - 1);
  if (count > 0)
    std::memcpy(buffer, text, count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

} // namespace

int ReadHexProfile(const char* section, const char* key, const void* defaultBytes, void* buffer, int length,
                   const char* fileName) {
  // The upper limit keeps two digits per byte within the local buffers. Outside it the result is 0
  // even when there is a default.
  if (buffer == nullptr || length <= 0 || length > MaxHexProfileBytes)
    return 0;
  // An empty default tells a missing key from a present one: no value is ever the empty text, since a
  // value of at least one byte has two digits.
  char text[2 * MaxHexProfileBytes + 2];
  // The buffer takes 127 characters, one more than the longest valid value, so an overlong value
  // fails the length test instead of being cut to 126 digits and accepted.
  const int count = GetPrivateProfileString(section, key, "", text, sizeof text, fileName);
  if (count == 2 * length) {
    // Decoded into a local array first, so a bad digit halfway never leaves part of a value in the
    // caller's buffer.
    uint8_t bytes[MaxHexProfileBytes];
    bool valid = true;
    for (int i = 0; i < length && valid; ++i) {
      // The first digit is the high half: "3f" gives 3 and 15, so the byte is 3 * 16 + 15 = 63.
      const int high = HexDigit(text[2 * i]);
      const int low = HexDigit(text[2 * i + 1]);
      valid = high >= 0 && low >= 0;
      bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    if (valid) {
      std::memcpy(buffer, bytes, static_cast<size_t>(length));
      return length;
    }
  }
  // Reached for a missing key, a wrong length or a bad digit. Without a default the caller's
  // buffer stays untouched.
  if (defaultBytes == nullptr)
    return 0;
  std::memcpy(buffer, defaultBytes, static_cast<size_t>(length));
  return length;
}

bool WriteHexProfile(const char* section, const char* key, const void* bytes, int length, const char* fileName) {
  if (bytes == nullptr || length <= 0 || length > MaxHexProfileBytes)
    return false;
  char text[2 * MaxHexProfileBytes + 1];
  const auto* data = static_cast<const uint8_t*>(bytes);
  // Each pass writes two digits and a NUL, which the next pass overwrites. With 63 bytes the last
  // NUL lands at index 126, the end of the buffer.
  for (int i = 0; i < length; ++i)
    std::snprintf(text + 2 * i, 3, "%02x", data[i]);
  return WritePrivateProfileString(section, key, text, fileName);
}

TSysInfo::TSysInfo() {
#ifdef QV_WIN16
  // Windows 95 reports itself to a 16-bit program as 3.95, Windows 3.1 as 3.10; there is no registry.
  const uint32_t version = GetVersion16();
  const unsigned major = version & 0xFF;
  const unsigned minor = (version >> 8) & 0xFF;
  m_newShell = major >= 3 && minor >= 0x5F;
  m_registryMode = false;
#else
  // The low byte holds the major version and the next byte the minor; the top bit is set on
  // systems that are not NT.
  const uint32_t version = GetVersion();
  const unsigned major = version & 0xFF;
  const unsigned minor = (version >> 8) & 0xFF;
  m_newShell = major >= 4;
#endif
  // Major comes first so that versions compare as numbers: 3.95 is 3 * 256 + 95 = 863, and 4.0 is
  // 1024.
  m_version = static_cast<uint16_t>(major * 256 + minor);
  m_notNT = (version & 0x80000000u) != 0;
  m_oldShell = !m_newShell;
  m_caption = m_newShell;
  m_win32s = m_notNT && !m_newShell;
  // Only saves reallocation; the stack can grow beyond it.
  m_status.reserve(StatusCapacity);
}

TSysInfo::~TSysInfo() {
  // Unlike PopStatus this removes the base entry too, and it shows nothing.
  while (!m_status.empty())
    DropTop();
}

TSysInfo& SysInfo() {
  static TSysInfo info;
  return info;
}

void TSysInfo::SetProfile(const std::string& company, const std::string& product) {
  m_company = company;
  m_product = product;
}

// ------------------------------------------------------------------------------------------------------
// Settings store

int TSysInfo::ReadInt(const char* section, const char* key, int defaultValue) const {
  if (m_registryMode) {
    const auto sectionKey = OpenSectionKey(section);
    return sectionKey ? sectionKey->QueryInt(defaultValue, key) : defaultValue;
  }
  // Ini mode needs only the product name, while the registry needs the company as well.
  return m_product.empty() ? defaultValue : GetPrivateProfileInt(section, key, defaultValue, m_product.c_str());
}

int TSysInfo::ReadString(const char* section, const char* key, const char* defaultValue, char* buffer, int size) const {
  if (m_registryMode) {
    const auto sectionKey = OpenSectionKey(section);
    if (!sectionKey)
      return CopyDefaultText(defaultValue, buffer, size);
    sectionKey->QueryString(buffer, size, defaultValue, key);
    // The length is measured from the buffer, because the default may have been delivered instead
    // of a stored value.
    return buffer != nullptr && size > 0 ? static_cast<int>(std::strlen(buffer)) : 0;
  }
  if (m_product.empty())
    return CopyDefaultText(defaultValue, buffer, size);
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, m_product.c_str());
}

int TSysInfo::ReadBinary(const char* section, const char* key, const void* defaultBytes, void* buffer,
                         int length) const {
  if (m_registryMode) {
    const auto sectionKey = OpenSectionKey(section);
    if (sectionKey)
      return sectionKey->QueryBinary(buffer, length, defaultBytes, key);
    // Without a section key the result follows the ini rule: the default bytes and their length,
    // or 0.
    if (defaultBytes == nullptr || buffer == nullptr || length <= 0)
      return 0;
    std::memcpy(buffer, defaultBytes, static_cast<size_t>(length));
    return length;
  }
  if (m_product.empty()) {
    if (defaultBytes == nullptr || buffer == nullptr || length <= 0)
      return 0;
    std::memcpy(buffer, defaultBytes, static_cast<size_t>(length));
    return length;
  }
  return ReadHexProfile(section, key, defaultBytes, buffer, length, m_product.c_str());
}

bool TSysInfo::WriteInt(const char* section, const char* key, int value) {
  if (m_registryMode) {
    const auto sectionKey = OpenSectionKey(section);
    return sectionKey && sectionKey->SetInt(value, key) == RegistrySuccess;
  }
  // Room for the longest int, "-2147483648", which is 11 characters and a NUL.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return !m_product.empty() && WritePrivateProfileString(section, key, text, m_product.c_str());
}

bool TSysInfo::WriteString(const char* section, const char* key, const char* text) {
  if (m_registryMode) {
    // A null key stands for the whole section, which in the registry is a subkey of the
    // application's key. It must be tested before the section key is opened.
    if (key == nullptr) {
      const auto appKey = OpenAppKey();
      return appKey && appKey->DeleteSubKey(section);
    }
    const auto sectionKey = OpenSectionKey(section);
    if (!sectionKey)
      return false;
    return text == nullptr ? sectionKey->DeleteValue(key) : sectionKey->SetString(text, key);
  }
  // Nulls pass straight through: the profile function itself takes a null text as deleting the key
  // and a null key as deleting the section.
  return !m_product.empty() && WritePrivateProfileString(section, key, text, m_product.c_str());
}

bool TSysInfo::WriteBinary(const char* section, const char* key, const void* bytes, int length) {
  if (m_registryMode) {
    const auto sectionKey = OpenSectionKey(section);
    return sectionKey && sectionKey->SetBinary(bytes, length, key);
  }
  return !m_product.empty() && WriteHexProfile(section, key, bytes, length, m_product.c_str());
}

std::unique_ptr<TKey> TSysInfo::OpenAppKey() const {
#ifdef QV_WIN16
  return nullptr; // every setting lives in the ini file
#endif
  if (!HasProfile())
    return nullptr;
  TKey software(HKEY_CURRENT_USER, "Software", false);
  if (!software.IsOpen())
    return nullptr;
  TKey company(software.GetHandle(), m_company.c_str(), true);
  if (!company.IsOpen())
    return nullptr;
  auto product = std::make_unique<TKey>(company.GetHandle(), m_product.c_str(), true);
  return product->IsOpen() ? std::move(product) : nullptr;
}

// Walks down from the application key on each call, so a changed profile applies to the next read
// or write. Null means the default to readers and failure to writers.
std::unique_ptr<TKey> TSysInfo::OpenSectionKey(const char* section) const {
  if (section == nullptr)
    return nullptr;
  const auto appKey = OpenAppKey();
  if (!appKey)
    return nullptr;
  auto sectionKey = std::make_unique<TKey>(appKey->GetHandle(), section, true);
  return sectionKey->IsOpen() ? std::move(sectionKey) : nullptr;
}

// ------------------------------------------------------------------------------------------------------
// Wait cursor and status stack

void TSysInfo::BeginWait() {
  // Only the outermost wait saves the cursor: a nested one would save the wait cursor itself.
  if (m_waitNesting++ == 0 && HasCursor())
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TSysInfo::EndWait() {
  if (m_waitNesting == 0)
    return;
  // The count goes down even when there is no application; only the cursor call is skipped. After
  // two BeginWait calls, the second EndWait restores the cursor.
  if (--m_waitNesting == 0 && HasCursor())
    QGuiApplication::restoreOverrideCursor();
}

void TSysInfo::PushStatus(const std::string& text, bool wait) {
  // The entry is pushed before the wait begins and the text shown, and the repaint is immediate so
  // that the text is visible before long work holds up the event loop.
  m_status.push_back(std::make_unique<TStatusState>(text, wait));
  if (wait)
    BeginWait();
  ShowStatus(true);
}

void TSysInfo::PushStatusId(unsigned id, bool wait) {
  // Without a loader an empty text is pushed, so the caller's PopStatus still has an entry of its
  // own to remove.
  std::string text = m_stringLoader ? m_stringLoader(id) : std::string();
  if (text.size() > MaxStatusIdLength)
    text.resize(MaxStatusIdLength);
  PushStatus(text, wait);
}

void TSysInfo::DropTop() {
  // The flag is read first because pop_back destroys the entry. The stack must not be empty here.
  const bool wait = m_status.back()->IsWait();
  m_status.pop_back();
  if (wait)
    EndWait();
}

void TSysInfo::PopStatus() {
  // The base entry stays, so one pop too many just shows the base text again.
  if (m_status.size() > 1)
    DropTop();
  ShowStatus(false);
}

void TSysInfo::ResetStatus() {
  // Also ends waits begun directly, without a status entry. The EndWait calls from DropTop then
  // find the count at 0 and do nothing.
  while (m_waitNesting > 0)
    EndWait();
  while (m_status.size() > 1)
    DropTop();
  ShowStatus(false);
}

void TSysInfo::ShowStatus(bool repaint) {
  if (m_status.empty() || m_statusBar == nullptr)
    return;
  m_statusBar->SetStatusText(m_status.back()->GetText());
  if (repaint)
    m_statusBar->RepaintNow();
}

std::string TSysInfo::GetStatusText() const { return m_status.empty() ? std::string() : m_status.back()->GetText(); }

void TSysInfo::UnregisterStatusBar(const TStatusTextTarget* bar) {
  // The comparison matters when a new bar registers before the old one is destroyed: the old bar
  // must not remove the new one.
  if (m_statusBar == bar)
    m_statusBar = nullptr;
}
