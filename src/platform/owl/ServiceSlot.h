// The place of one replaceable service: the installed one, or a default made on first use.
#pragma once

template <class TService, class TDefault> class TServiceSlot {
public:
  TService& Get() {
    static TDefault fallback;
    return m_installed ? *m_installed : fallback;
  }
  // Installs the service (not owned; null for the default) and returns the one it replaces.
  TService* Set(TService* service) {
    TService* old = m_installed;
    m_installed = service;
    return old;
  }

private:
  TService* m_installed = nullptr;
};
