// A model host for tests: records everything the model shows or asks, answers questions from a script,
// and installs itself for its lifetime.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ntn/ModelHost.h"

class TScriptedHost : public TModelHost {
public:
  struct TQuestion {
    std::string title;
    std::string text;
  };

  TScriptedHost() : m_previous(SetModelHost(this)) {}
  ~TScriptedHost() override { SetModelHost(m_previous); }

  // The answers to the next questions, in order; a question beyond the script gets its default answer.
  void Answer(std::initializer_list<bool> answers) { m_answers.insert(m_answers.end(), answers); }

  void BeginWait() override {
    ++waitDepth;
    ++waitCount;
  }
  void EndWait() override { --waitDepth; }
  void SetStatusText(const std::string& text) override {
    statusTexts.push_back(text);
    statusStack.push_back(text);
  }
  void ClearStatusText() override {
    if (!statusStack.empty())
      statusStack.pop_back();
  }
  bool AskYesNo(const std::string& title, const std::string& text, bool defaultAnswer) override {
    questions.push_back({title, text});
    if (m_answers.empty())
      return defaultAnswer;
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  void ShowInformation(const std::string& title, const std::string& text) override {
    informations.push_back({title, text});
  }
  void ShowError(const std::string& title, const std::string& text) override { errors.push_back({title, text}); }

  int waitDepth = 0;
  int waitCount = 0;
  std::vector<std::string> statusTexts; // every text shown, in order
  std::vector<std::string> statusStack; // the texts still shown
  std::vector<TQuestion> questions;
  std::vector<TQuestion> informations;
  std::vector<TQuestion> errors;

private:
  TModelHost* m_previous;
  std::deque<bool> m_answers;
};
