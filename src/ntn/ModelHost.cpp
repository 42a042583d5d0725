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

TModelWaitScope::TModelWaitScope(const std::string& statusText) {
  GetModelHost().BeginWait();
  GetModelHost().SetStatusText(statusText);
}

TModelWaitScope::~TModelWaitScope() {
  GetModelHost().ClearStatusText();
  GetModelHost().EndWait();
}
