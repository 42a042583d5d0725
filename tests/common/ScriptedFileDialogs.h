// A file dialog service for tests: installs itself while it lives, records each request and answers every
// one with the same path (empty: the user cancelled).
#pragma once

#include "platform/owl/Services.h"

#include <string>
#include <vector>

class TScriptedFileDialogs : public TFileDialogService {
public:
  TScriptedFileDialogs() : m_previous(SetFileDialogService(this)) {}
  ~TScriptedFileDialogs() override { SetFileDialogService(m_previous); }
  std::string Run(TWindow*, const TFileDialogRequest& request) override {
    Requests.push_back(request);
    return Answer;
  }
  std::vector<TFileDialogRequest> Requests;
  std::string Answer;

private:
  TFileDialogService* m_previous;
};
