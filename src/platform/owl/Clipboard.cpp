/*
 * Carries private data formats over the Qt clipboard, or over a replacement service held in the
 * slot. Changes reach the registered handlers through NotifyClipboardChanged: the Qt service calls
 * it from the dataChanged signal, the memory clipboard straight from SetData. The handler list is
 * separate from the services, so handlers stay registered when the service is exchanged.
 */
#include "platform/owl/Clipboard.h"

#include "platform/owl/ServiceSlot.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QString>

#include <map>

namespace {

class TQtClipboard : public TClipboardService {
public:
  bool HasFormat(const std::string& mimeType) override {
    const QMimeData* data = Mime();
    return data && data->hasFormat(QString::fromStdString(mimeType));
  }

  bool GetData(const std::string& mimeType, size_t maxBytes, std::vector<uint8_t>& out) override {
    // Cleared before any check, so every failing return leaves the output empty.
    out.clear();
    const QMimeData* data = Mime();
    const QString format = QString::fromStdString(mimeType);
    if (!data || !data->hasFormat(format))
      return false;
    const QByteArray bytes = data->data(format);
    // Data of exactly maxBytes is still accepted; the check comes before the copy into the
    // caller's vector.
    if (static_cast<size_t>(bytes.size()) > maxBytes)
      return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
  }

  bool SetData(const std::string& mimeType, const std::vector<uint8_t>& bytes) override {
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
      return false;
    // A fresh object holding just this format replaces all that the clipboard offered before.
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mimeType),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    clipboard->setMimeData(data); // the clipboard owns it now
    return true;
  }

private:
  // Qt tells of every change of the clipboard, also those of other programs, by its signal; it is
  // connected once, when the clipboard is first used.
  QClipboard* Clipboard() {
    // QGuiApplication::clipboard() needs a GUI application, so with none, or only a
    // QCoreApplication, the callers are told there is no clipboard.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A second connection would make every change call the handlers twice.
    if (clipboard && !m_connected) {
      QObject::connect(clipboard, &QClipboard::dataChanged, [] { NotifyClipboardChanged(); });
      m_connected = true;
    }
    return clipboard;
  }
  const QMimeData* Mime() {
    QClipboard* clipboard = Clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
  }

  bool m_connected = false;
};

TServiceSlot<TClipboardService, TQtClipboard>& Slot() {
  static TServiceSlot<TClipboardService, TQtClipboard> slot;
  return slot;
}

std::map<int, std::function<void()>>& Handlers() {
  static std::map<int, std::function<void()>> handlers;
  return handlers;
}

} // namespace

TClipboardService& GetClipboardService() { return Slot().Get(); }
TClipboardService* SetClipboardService(TClipboardService* service) { return Slot().Set(service); }

int AddClipboardChangeHandler(std::function<void()> handler) {
  // Ids count up from 1 and the map is sorted by id, so handlers run in the order they were added.
  static int nextId = 0;
  Handlers().emplace(++nextId, std::move(handler));
  return nextId;
}

void RemoveClipboardChangeHandler(int id) { Handlers().erase(id); }

void NotifyClipboardChanged() {
  // A handler may add or remove handlers: call a copy.
  const auto handlers = Handlers();
  // A handler removed during the round is still called from the copy, so what it captured must
  // outlive the round; one added now waits for the next change.
  for (const auto& [id, handler] : handlers)
    handler();
}

TMemoryClipboard::TMemoryClipboard() : m_previous(SetClipboardService(this)) {}

// Nested instances must go in reverse order, since each puts back the service it found.
TMemoryClipboard::~TMemoryClipboard() { SetClipboardService(m_previous); }

// An empty MimeType stands for an empty clipboard, so asking for an empty name finds nothing
// either.
bool TMemoryClipboard::HasFormat(const std::string& mimeType) { return !MimeType.empty() && MimeType == mimeType; }

bool TMemoryClipboard::GetData(const std::string& mimeType, size_t maxBytes, std::vector<uint8_t>& data) {
  data.clear();
  if (Busy || !HasFormat(mimeType) || Data.size() > maxBytes)
    return false;
  data = Data;
  return true;
}

bool TMemoryClipboard::SetData(const std::string& mimeType, const std::vector<uint8_t>& data) {
  // A refused call leaves the contents and the Sets count alone and tells no handler.
  if (Busy)
    return false;
  MimeType = mimeType;
  Data = data;
  ++Sets;
  // Comes after the new contents are stored, because handlers may read them at once.
  NotifyClipboardChanged();
  return true;
}
