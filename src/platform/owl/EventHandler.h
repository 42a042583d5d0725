// Response tables: how a command, a command enabler, a control notification or a window message finds
// its handler.
//
// Each class that handles something declares a table and defines it in its source file:
//
//   class TMyFrame : public TFrameWindow {
//     void CmFileNew();
//     void CeFileOpen(TCommandEnabler& ce);
//     void CmHistory(unsigned id);
//     LRESULT EvPlayerNotify(WPARAM wParam, LPARAM lParam);
//     DECLARE_RESPONSE_TABLE(TMyFrame);
//   };
//
//   // clang-format off
//   DEFINE_RESPONSE_TABLE1(TMyFrame, TFrameWindow)
//     EV_COMMAND(1, CmFileNew),
//     EV_COMMAND_ENABLE(2, CeFileOpen),
//     EV_COMMAND_RANGE(16, 25, CmHistory),
//     EV_MESSAGE(WM_USER + 101, EvPlayerNotify),
//   END_RESPONSE_TABLE;
//   // clang-format on
//
// A table is searched before its base class's table; within a table the first matching entry wins. The
// macros only build entries; the lookup is ordinary code in TResponseTable and TEventHandler.
#pragma once

#include "platform/win/Messages.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

class TCommandEnabler;
class TEventHandler;

enum class TResponseKind { Command, Enabler, Notify, Message };

// What a handler is called with.
struct TEventArgs {
  unsigned Id = 0;   // command or control id, or message number
  unsigned Code = 0; // notification code
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  TCommandEnabler* Enabler = nullptr;
};

struct TResponseEntry {
  TResponseKind Kind;
  unsigned First; // command or control id, or message number
  unsigned Last;  // last id of a range (First for a single id)
  unsigned Code;  // notification code of a Notify entry
  std::function<LRESULT(TEventHandler&, const TEventArgs&)> Handler;

  bool Matches(TResponseKind kind, unsigned id, unsigned code) const {
    return Kind == kind && id >= First && id <= Last && (kind != TResponseKind::Notify || code == Code);
  }
};

class TResponseTable {
public:
  TResponseTable(const TResponseTable* base, std::initializer_list<TResponseEntry> entries);
  // The first matching entry of this table, else of the base tables; null when none matches.
  const TResponseEntry* Find(TResponseKind kind, unsigned id, unsigned code = 0) const;

private:
  const TResponseTable* m_base;
  std::vector<TResponseEntry> m_entries;
};

// Anything with a response table: windows and the application.
class TEventHandler {
public:
  TEventHandler() = default;
  TEventHandler(const TEventHandler&) = delete;
  TEventHandler& operator=(const TEventHandler&) = delete;
  virtual ~TEventHandler() = default;

  // The root table, empty.
  static const TResponseTable& ResponseTable();
  // The table of the object's class ("Find" of the class).
  virtual const TResponseTable& GetResponseTable() const { return ResponseTable(); }

  // Whether the table has a handler for the command.
  bool HasCommandHandler(unsigned id) const;
  // Each runs the first matching handler of the table and returns whether there was one.
  bool DispatchCommand(unsigned id);
  bool DispatchEnabler(TCommandEnabler& ce);
  bool DispatchNotify(unsigned id, unsigned code);
  bool DispatchMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result);
};

// Entry makers the macros call; usable directly for entries the macros do not cover.
template <class T> TResponseEntry MakeCommandEntry(unsigned id, void (T::*method)()) {
  return {TResponseKind::Command, id, id, 0, [method](TEventHandler& h, const TEventArgs&) -> LRESULT {
            (static_cast<T&>(h).*method)();
            return 0;
          }};
}

template <class T> TResponseEntry MakeCommandRangeEntry(unsigned first, unsigned last, void (T::*method)(unsigned)) {
  return {TResponseKind::Command, first, last, 0, [method](TEventHandler& h, const TEventArgs& a) -> LRESULT {
            (static_cast<T&>(h).*method)(a.Id);
            return 0;
          }};
}

template <class T> TResponseEntry MakeEnablerEntry(unsigned first, unsigned last, void (T::*method)(TCommandEnabler&)) {
  return {TResponseKind::Enabler, first, last, 0, [method](TEventHandler& h, const TEventArgs& a) -> LRESULT {
            (static_cast<T&>(h).*method)(*a.Enabler);
            return 0;
          }};
}

template <class T> TResponseEntry MakeNotifyEntry(unsigned id, unsigned code, void (T::*method)()) {
  return {TResponseKind::Notify, id, id, code, [method](TEventHandler& h, const TEventArgs&) -> LRESULT {
            (static_cast<T&>(h).*method)();
            return 0;
          }};
}

template <class T> TResponseEntry MakeMessageEntry(unsigned message, LRESULT (T::*method)(WPARAM, LPARAM)) {
  return {TResponseKind::Message, message, message, 0, [method](TEventHandler& h, const TEventArgs& a) -> LRESULT {
            return (static_cast<T&>(h).*method)(a.WParam, a.LParam);
          }};
}

// A message registered by name (RegisterWindowMessage); its number is taken when the table is built.
template <class T>
TResponseEntry MakeRegisteredMessageEntry(std::string_view name, LRESULT (T::*method)(WPARAM, LPARAM)) {
  return MakeMessageEntry<T>(RegisterWindowMessage(name), method);
}

#define DECLARE_RESPONSE_TABLE(cls)                                                                                    \
public:                                                                                                                \
  static const TResponseTable& ResponseTable();                                                                        \
  const TResponseTable& GetResponseTable() const override { return cls::ResponseTable(); }                             \
                                                                                                                       \
private:                                                                                                               \
  static_assert(true, "")

#define DEFINE_RESPONSE_TABLE1(cls, base)                                                                              \
  const TResponseTable& cls::ResponseTable() {                                                                         \
    using TSelf = cls;                                                                                                 \
    static const TResponseTable table(&base::ResponseTable(), {

#define END_RESPONSE_TABLE                                                                                             \
  });                                                                                                                  \
  return table;                                                                                                        \
  }                                                                                                                    \
  static_assert(true, "")

#define EV_COMMAND(id, method) MakeCommandEntry<TSelf>(id, &TSelf::method)
#define EV_COMMAND_RANGE(first, last, method) MakeCommandRangeEntry<TSelf>(first, last, &TSelf::method)
#define EV_COMMAND_ENABLE(id, method) MakeEnablerEntry<TSelf>(id, id, &TSelf::method)
#define EV_COMMAND_ENABLE_RANGE(first, last, method) MakeEnablerEntry<TSelf>(first, last, &TSelf::method)
#define EV_CHILD_NOTIFY(id, code, method) MakeNotifyEntry<TSelf>(id, code, &TSelf::method)
#define EV_MESSAGE(message, method) MakeMessageEntry<TSelf>(message, &TSelf::method)
#define EV_REGISTERED(name, method) MakeRegisteredMessageEntry<TSelf>(name, &TSelf::method)
