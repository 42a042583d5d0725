/*
 * Finds the handler for a command, enabler, notification or message and runs it. Each dispatch
 * function starts at the virtual GetResponseTable, so the search begins with the object's own
 * class and follows the base links to the empty root table. The bool returned says whether an
 * entry was found, not what its handler achieved.
 */
#include "platform/owl/EventHandler.h"

#include "platform/owl/CommandEnabler.h"

TResponseTable::TResponseTable(const TResponseTable* base, std::initializer_list<TResponseEntry> entries)
    : m_base(base), m_entries(entries) {}

const TResponseEntry* TResponseTable::Find(TResponseKind kind, unsigned id, unsigned code) const {
  // A derived range hides a base entry inside it: with 16 to 25 here, id 20 never reaches a base
  // table's own entry for 20.
  for (const TResponseTable* table = this; table; table = table->m_base)
    for (const TResponseEntry& entry : table->m_entries)
      if (entry.Matches(kind, id, code))
        return &entry;
  return nullptr;
}

const TResponseTable& TEventHandler::ResponseTable() {
  // Built on the first call, so a derived table can link to it whatever the order of static
  // initialisation.
  static const TResponseTable table(nullptr, {});
  return table;
}

bool TEventHandler::HasCommandHandler(unsigned id) const {
  return GetResponseTable().Find(TResponseKind::Command, id) != nullptr;
}

bool TEventHandler::DispatchCommand(unsigned id) {
  const TResponseEntry* entry = GetResponseTable().Find(TResponseKind::Command, id);
  if (!entry)
    return false;
  TEventArgs args;
  args.Id = id;
  entry->Handler(*this, args);
  return true;
}

bool TEventHandler::DispatchEnabler(TCommandEnabler& ce) {
  const TResponseEntry* entry = GetResponseTable().Find(TResponseKind::Enabler, ce.GetId());
  if (!entry)
    return false;
  TEventArgs args;
  args.Id = ce.GetId();
  args.Enabler = &ce;
  entry->Handler(*this, args);
  return true;
}

bool TEventHandler::DispatchNotify(unsigned id, unsigned code) {
  const TResponseEntry* entry = GetResponseTable().Find(TResponseKind::Notify, id, code);
  if (!entry)
    return false;
  TEventArgs args;
  args.Id = id;
  args.Code = code;
  entry->Handler(*this, args);
  return true;
}

// result is written when an entry matches and otherwise keeps the caller's value.
bool TEventHandler::DispatchMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const TResponseEntry* entry = GetResponseTable().Find(TResponseKind::Message, message);
  if (!entry)
    return false;
  TEventArgs args;
  args.Id = message;
  args.WParam = wParam;
  args.LParam = lParam;
  result = entry->Handler(*this, args);
  return true;
}
