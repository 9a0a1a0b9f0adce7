/*
 * Runs toolkit events one at a time through a queue that only the outermost Dispatch drains, so a
 * nested call just appends. A HostError escaping an event resets the pointer, shows the run-time
 * error box and ends the program, as ProgramEnd does.
 */
#include "host/dispatcher.h"

#include "host/host_error.h"

namespace host {

std::string RunTimeErrorText(const HostError& error) {
  std::string text =
      "Run-time error '" + std::to_string(error.number) + "':\n\n" + ErrorDescription(error.number);
  if (!error.subject.empty()) text += "\n\n" + error.subject;
  return text;
}

void Dispatcher::Dispatch(std::function<void()> event) {
  if (ended_) return;
  pending_.push_back(std::move(event));
  if (busy_) return;
  busy_ = true;
  while (!pending_.empty() && !ended_) {
    std::function<void()> next = std::move(pending_.front());
    pending_.pop_front();
    Run(next);
  }
  // Once the program has ended, events still queued are dropped unrun.
  pending_.clear();
  busy_ = false;
}

void Dispatcher::Run(const std::function<void()>& event) {
  try {
    event();
  } catch (const ProgramEnd&) {
    End();
  } catch (const HostError& error) {
    host_.SetPointer(Pointer::Default);
    host_.ShowMessage(RunTimeErrorText(error), kCritical);
    End();
  }
}

void Dispatcher::End() {
  ended_ = true;
  host_.Window().Unload();
}

}  // namespace host
