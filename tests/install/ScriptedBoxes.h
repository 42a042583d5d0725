// Message boxes of the installation programs, scripted: a box with only OK is answered OK, a question from
// the list (by title, in order); every box is recorded. A question the script does not expect fails the
// test and gets the answer given at construction.
#pragma once

#include "install/InstallHost.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

class TScriptedBoxes {
public:
  struct TBox {
    std::string text, title;
    TBoxButtons buttons;
  };
  explicit TScriptedBoxes(TBoxAnswer unexpected) : m_unexpected(unexpected) {}

  TBoxAnswer Answer(const std::string& text, const std::string& title, TBoxButtons buttons) {
    boxes.push_back({text, title, buttons});
    if (buttons == TBoxButtons::Ok)
      return TBoxAnswer::Ok;
    if (answers.empty() || answers.front().first != title) {
      ADD_FAILURE() << "unexpected question \"" << title << "\": " << text;
      return m_unexpected;
    }
    const TBoxAnswer answer = answers.front().second;
    answers.pop_front();
    return answer;
  }

  std::deque<std::pair<std::string, TBoxAnswer>> answers;
  std::vector<TBox> boxes;

private:
  TBoxAnswer m_unexpected;
};
