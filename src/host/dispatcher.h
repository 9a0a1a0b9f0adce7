// The one entry for every event from the toolkit. Runs events one at a time, turns a failure
// that nothing handled into the run-time error box, and ends the program on request.
#pragma once

#include <deque>
#include <functional>

#include "host/host.h"

namespace host {

class Dispatcher {
 public:
  explicit Dispatcher(Host& host) : host_(host) {}

  // Runs the event to its end. An event that arrives while another runs (from a nested event
  // loop) waits until that one has finished. Events after the end are ignored.
  void Dispatch(std::function<void()> event);
  bool Ended() const { return ended_; }

 private:
  void Run(const std::function<void()>& event);
  void End();

  Host& host_;
  std::deque<std::function<void()>> pending_;
  bool busy_ = false;
  bool ended_ = false;
};

// The text of the run-time error box: "Run-time error 'N':", a blank line, the description.
std::string RunTimeErrorText(const HostError& error);

}  // namespace host
