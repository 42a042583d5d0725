#include "platform/owl/CommandEnabler.h"
#include "platform/owl/EventHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Log;

class TBase : public TEventHandler {
public:
  void CmBase() { Log.push_back("base:10"); }
  void CmShared() { Log.push_back("base:20"); }
  void CeShared(TCommandEnabler& ce) { Log.push_back("base:ce20"); }
  LRESULT EvUser(WPARAM w, LPARAM l) {
    Log.push_back("base:user" + std::to_string(w));
    return 1;
  }
  DECLARE_RESPONSE_TABLE(TBase);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TBase, TEventHandler)
  EV_COMMAND(10, CmBase),
  EV_COMMAND(20, CmShared),
  EV_COMMAND_ENABLE(20, CeShared),
  EV_MESSAGE(WM_USER + 1, EvUser),
END_RESPONSE_TABLE;
// clang-format on

class TDerived : public TBase {
public:
  void CmShared() { Log.push_back("derived:20"); }
  void CmRange(unsigned id) { Log.push_back("derived:range" + std::to_string(id)); }
  void CmSingleInRange() { Log.push_back("derived:18"); }
  void EvChanged() { Log.push_back("derived:notify"); }
  LRESULT EvRegistered(WPARAM, LPARAM l) {
    Log.push_back("derived:registered");
    return l;
  }
  DECLARE_RESPONSE_TABLE(TDerived);
};

// Entries are tried in order: 18 is taken by its single entry, listed before the range.
// clang-format off
DEFINE_RESPONSE_TABLE1(TDerived, TBase)
  EV_COMMAND(20, CmShared),
  EV_COMMAND(18, CmSingleInRange),
  EV_COMMAND_RANGE(16, 25, CmRange),
  EV_CHILD_NOTIFY(100, 0x0300, EvChanged),
  EV_REGISTERED("qvtest_message", EvRegistered),
END_RESPONSE_TABLE;
// clang-format on

TEST(ResponseTable, DerivedTableIsSearchedBeforeTheBaseTable) {
  TDerived d;
  Log.clear();
  EXPECT_TRUE(d.DispatchCommand(20)); // both tables have 20: the derived one wins
  EXPECT_TRUE(d.DispatchCommand(10)); // only the base has 10
  EXPECT_FALSE(d.DispatchCommand(11));
  EXPECT_EQ((std::vector<std::string>{"derived:20", "base:10"}), Log);

  TBase b;
  Log.clear();
  EXPECT_TRUE(b.DispatchCommand(20));
  EXPECT_FALSE(b.DispatchCommand(16)); // a derived class's entries are not the base's
  EXPECT_EQ((std::vector<std::string>{"base:20"}), Log);
}

TEST(ResponseTable, RangesPassTheIdAndTheFirstMatchingEntryWins) {
  TDerived d;
  Log.clear();
  for (unsigned id : {15u, 16u, 18u, 25u, 26u})
    d.DispatchCommand(id);
  EXPECT_EQ((std::vector<std::string>{"derived:range16", "derived:18", "derived:range25"}), Log);
  EXPECT_TRUE(d.HasCommandHandler(25));
  EXPECT_FALSE(d.HasCommandHandler(26));
}

TEST(ResponseTable, EnablersNotificationsAndMessagesAreSeparateKinds) {
  TDerived d;
  Log.clear();
  TCommandState ce(20);
  EXPECT_TRUE(d.DispatchEnabler(ce)); // from the base table; the handler did not call Enable
  EXPECT_FALSE(ce.GetHandled());
  TCommandState none(10);
  EXPECT_FALSE(d.DispatchEnabler(none)); // a command handler is no enabler

  EXPECT_TRUE(d.DispatchNotify(100, 0x0300));
  EXPECT_FALSE(d.DispatchNotify(100, 1)); // another code of the same control
  EXPECT_FALSE(d.DispatchNotify(101, 0x0300));

  LRESULT result = 0;
  EXPECT_TRUE(d.DispatchMessage(WM_USER + 1, 7, 0, result));
  EXPECT_EQ(1, result);
  EXPECT_TRUE(d.DispatchMessage(RegisterWindowMessage("qvtest_message"), 0, 42, result));
  EXPECT_EQ(42, result);
  EXPECT_FALSE(d.DispatchMessage(WM_USER + 2, 0, 0, result));
  EXPECT_EQ((std::vector<std::string>{"base:ce20", "derived:notify", "base:user7", "derived:registered"}), Log);
}

TEST(ResponseTable, RegisteredMessagesKeepTheirNumber) {
  const unsigned a = RegisterWindowMessage("qvtest_a");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(a, RegisterWindowMessage("qvtest_a"));
  EXPECT_NE(a, RegisterWindowMessage("qvtest_b"));
}

} // namespace
