// The desktop's clipboard for data of the program's private formats, each named by a MIME type of the
// program's own. On X11 and Wayland the clipboard carries any MIME type between programs, so two running
// copies of the program hand clips to each other; under the offscreen platform of the tests it is the
// process's own.
//
// The service is what tests replace (Set...Service returns the one it replaces; null restores the real
// one). Whoever keeps state about the clipboard (the editor's clip-available flag) learns of every change
// through the change handlers, whichever service is in force. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TClipboardService {
public:
  virtual ~TClipboardService() = default;
  // Whether the clipboard holds data of the format.
  virtual bool HasFormat(const std::string& mimeType) = 0;
  // The clipboard's data of the format: false, with data empty, when there is none, when there is no
  // clipboard, or when the data is larger than maxBytes (outside data is never taken unbounded).
  virtual bool GetData(const std::string& mimeType, size_t maxBytes, std::vector<uint8_t>& data) = 0;
  // Puts the data on the clipboard in place of everything it held; false, leaving it as it was, when
  // there is no clipboard.
  virtual bool SetData(const std::string& mimeType, const std::vector<uint8_t>& data) = 0;
};

TClipboardService& GetClipboardService();
TClipboardService* SetClipboardService(TClipboardService* service);

// Change handlers: called after the clipboard's contents changed (in this program or another). The id
// removes the handler again.
int AddClipboardChangeHandler(std::function<void()> handler);
void RemoveClipboardChangeHandler(int id);
// Calls every change handler; a service calls it when its contents change.
void NotifyClipboardChanged();

// A clipboard of the process's own for tests: holds one piece of data per format, counts what is asked
// of it and can refuse to be had, as a clipboard that another program holds open.
class TMemoryClipboard : public TClipboardService {
public:
  // Installs itself; the previous service is restored when it goes.
  TMemoryClipboard();
  ~TMemoryClipboard() override;
  TMemoryClipboard(const TMemoryClipboard&) = delete;
  TMemoryClipboard& operator=(const TMemoryClipboard&) = delete;

  bool HasFormat(const std::string& mimeType) override;
  bool GetData(const std::string& mimeType, size_t maxBytes, std::vector<uint8_t>& data) override;
  bool SetData(const std::string& mimeType, const std::vector<uint8_t>& data) override;

  std::string MimeType;
  std::vector<uint8_t> Data;
  bool Busy = false; // SetData and GetData fail while set
  int Sets = 0;

private:
  TClipboardService* m_previous;
};
