// The dispatcher: the run-time error box for a failure nothing handled, the end of the program
// unwinding nested handlers, and events one at a time.
#include "host/dispatcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scripted_window.h"
#include "support/temp_machine.h"

namespace {

using testing_support::ScriptedWindow;
using testing_support::TempMachine;

// The members are built in order: the machine, the window, the host over both, then the dispatcher
// over the host.
struct DispatcherTest : ::testing::Test {
  TempMachine machine;
  ScriptedWindow window;
  host::Host host{machine.Machine(), window};
  host::Dispatcher dispatcher{host};
};

TEST_F(DispatcherTest, UnhandledFailureShowsRunTimeErrorBoxThenEnds) {
  bool after = false;
  // DeleteFile on a missing file throws out of the handler, so "after" is never set; the
  // dispatcher catches it, shows one critical box with the number, message and path under the
  // default title, then ends the program and unloads the window once.
  dispatcher.Dispatch([&] {
    host.DeleteFile("C:\\NOTHERE.TXT");
    after = true;
  });
  EXPECT_FALSE(after);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text, "Run-time error '53':\n\nFile not found\n\nC:\\NOTHERE.TXT");
  EXPECT_EQ(window.boxes[0].flags, host::kCritical);
  EXPECT_EQ(window.boxes[0].title, "Ferravin Vorns Setup for Windows 95");
  EXPECT_TRUE(dispatcher.Ended());
  EXPECT_EQ(window.unloads, 1);
}

TEST_F(DispatcherTest, EndInsideNestedHandlersStopsEverythingAfterIt) {
  std::vector<std::string> trace;
  auto inner = [&] {
    trace.push_back("inner");
    host.EndProgram();
  };
  dispatcher.Dispatch([&] {
    // Even a continue-on-error step must not swallow the end.
    host.Continue([&] {
      inner();
      trace.push_back("after inner");
    });
    trace.push_back("after continue");
  });
  // Once the program has ended, a new event is dropped without running.
  dispatcher.Dispatch([&] { trace.push_back("later event"); });
  EXPECT_EQ(trace, std::vector<std::string>{"inner"});
  EXPECT_TRUE(window.boxes.empty());
  EXPECT_EQ(window.unloads, 1);
}

TEST_F(DispatcherTest, EventArrivingDuringAnotherRunsAfterIt) {
  std::vector<int> order;
  dispatcher.Dispatch([&] {
    order.push_back(1);
    // An event dispatched during another is queued and runs only after the running one returns.
    dispatcher.Dispatch([&] { order.push_back(3); });
    order.push_back(2);
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(dispatcher.Ended());
}

TEST_F(DispatcherTest, ContinueOnErrorKeepsNumberUntilCleared) {
  host.ClearError();
  // C:\WINDOWS already exists, so MakeDirectory fails with 75; Continue keeps that number, and
  // only ClearError resets it.
  host.Continue([&] { host.MakeDirectory("C:\\WINDOWS"); });
  EXPECT_EQ(host.ErrorNumber(), 75);
  host.Continue([&] { host.MakeDirectory("C:\\FRESH"); });
  EXPECT_EQ(host.ErrorNumber(), 75) << "a step that works leaves the number alone";
  host.ClearError();
  EXPECT_EQ(host.ErrorNumber(), 0);
}

TEST_F(DispatcherTest, TitledAndUntitledBoxes) {
  // A given title is used; without one the box takes the program's default title.
  host.ShowMessage("a", host::kExclamation, std::string("SETUP"));
  host.ShowMessage("b", host::kInformation);
  ASSERT_EQ(window.boxes.size(), 2u);
  EXPECT_EQ(window.boxes[0].title, "SETUP");
  EXPECT_EQ(window.boxes[1].title, "Ferravin Vorns Setup for Windows 95");
}

}  // namespace
