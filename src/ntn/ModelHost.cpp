/*
 * Holds the pointer to the host in force and lets a status object keep at most one text on it.
 */
#include "ntn/ModelHost.h"

namespace {

TModelHost& DefaultHost() {
  static TModelHost host;
  return host;
}

TModelHost* g_installedHost = nullptr;

} // namespace

TModelHost& GetModelHost() { return g_installedHost ? *g_installedHost : DefaultHost(); }

TModelHost* SetModelHost(TModelHost* host) {
  TModelHost* previous = g_installedHost;
  g_installedHost = host;
  return previous;
}

void TModelStatusText::Show(const std::string& text) {
  Clear();
  GetModelHost().SetStatusText(text);
  m_shown = true;
}

void TModelStatusText::Clear() {
  // A repeated Clear must not take away another object's text.
  if (m_shown)
    GetModelHost().ClearStatusText();
  m_shown = false;
}
