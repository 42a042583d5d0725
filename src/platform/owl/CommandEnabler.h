// The question "is this command available now, and how should it look?", asked of the same route a
// command takes (see CommandRoute.h). A handler answers with Enable, SetCheck and SetText; Enable marks
// the question answered, so the route stops there. A command that no enabler answers is enabled exactly
// when some window on its route has a handler for it.
#pragma once

#include <string>

class TCommandEnabler {
public:
  enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };

  explicit TCommandEnabler(unsigned id) : m_id(id) {}
  virtual ~TCommandEnabler() = default;

  unsigned GetId() const { return m_id; }
  virtual void Enable(bool enable = true) { m_handled = true; }
  // The item's text; a menu item takes it as its whole text, "&" mnemonic and "\t" key text included.
  virtual void SetText(const std::string& text) {}
  // Unchecked, Checked or Indeterminate.
  virtual void SetCheck(int state) {}
  bool GetHandled() const { return m_handled; }

private:
  unsigned m_id;
  bool m_handled = false;
};

// An enabler that only records the answer: for keys (is the accelerator's command enabled?), for
// gadgets that copy the state after the route has run, and for tests.
class TCommandState : public TCommandEnabler {
public:
  explicit TCommandState(unsigned id) : TCommandEnabler(id) {}

  void Enable(bool enable = true) override {
    TCommandEnabler::Enable(enable);
    Enabled = enable;
  }
  void SetText(const std::string& text) override {
    Text = text;
    TextSet = true;
  }
  void SetCheck(int state) override { Check = state; }

  bool Enabled = false;
  int Check = -1; // -1 when no handler set it
  std::string Text;
  bool TextSet = false;
};
