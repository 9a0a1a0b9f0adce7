// A WindowServices double for logic tests: records every box, pointer change, repaint and the
// unload, and answers boxes from a script (OK, or Yes when nothing is scripted).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "host/window_services.h"

namespace testing_support {

struct RecordedBox {
  std::string text;
  int flags = 0;
  std::string title;
  host::Pointer pointer = host::Pointer::Default;  // the pointer while the box was open
};

class ScriptedWindow : public host::WindowServices {
 public:
  int ShowMessage(const std::string& text, int flags, const std::string& title) override;
  void SetPointer(host::Pointer pointer) override;
  void ShowWindow() override { ++shows; }
  void Repaint() override { ++repaints; }
  void BringToFront() override { ++raises; }
  host::ScreenSize Screen() override { return screen; }
  void Unload() override { ++unloads; }

  // Answers for the next boxes, in order; a box beyond the script gets OK (or Yes for Yes/No).
  std::deque<int> answers;
  std::vector<RecordedBox> boxes;
  std::vector<host::Pointer> pointerChanges;
  host::Pointer pointer = host::Pointer::Default;
  host::ScreenSize screen{1024, 768};
  int shows = 0;
  int repaints = 0;
  int raises = 0;
  int unloads = 0;
};

}  // namespace testing_support
