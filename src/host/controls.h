// The control model: plain property objects for the window's controls. Assigning a different
// value from code runs the control's change handler at once, nested in the assignment. The Qt
// view draws these objects and feeds user input back through the dispatcher; it owns no state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace host {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

enum class ControlKind { PictureBox, TextBox, Label, CommandButton, DriveList, DirList, FileList };

// Colours as 0xRRGGBB; kSystemColour stands for the system's window background or text colour.
inline constexpr std::uint32_t kSystemColour = 0xFF000000u;
inline constexpr std::uint32_t kWhite = 0xFFFFFFu;
inline constexpr std::uint32_t kBlack = 0x000000u;

class Control {
 public:
  Control(ControlKind kind, std::string name, std::int16_t index, Rect rect, int tabIndex,
          bool visible)
      : rect(rect),
        tabIndex(tabIndex),
        visible(visible),
        kind_(kind),
        name_(std::move(name)),
        index_(index) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  // Index within a control array, -1 for a control that is not an element of one.
  std::int16_t Index() const { return index_; }

  Rect rect;  // pixels, within the parent
  int tabIndex;
  bool visible;
  std::uint32_t background = kSystemColour;
  std::uint32_t foreground = kSystemColour;
  Control* parent = nullptr;

 private:
  ControlKind kind_;
  std::string name_;
  std::int16_t index_;
};

class PictureBox : public Control {
 public:
  using Control::Control;
  void Move(int left, int top) { rect.left = left, rect.top = top; }
};

class Label : public Control {
 public:
  Label(std::string name, std::int16_t index, Rect rect, int tabIndex, bool visible,
        std::string caption)
      : Control(ControlKind::Label, std::move(name), index, rect, tabIndex, visible),
        caption(std::move(caption)) {}
  std::string caption;
  bool alignRight = false;
  bool autoSize = false;
};

class CommandButton : public Control {
 public:
  CommandButton(std::string name, std::int16_t index, Rect rect, int tabIndex, bool visible,
                std::string caption)
      : Control(ControlKind::CommandButton, std::move(name), index, rect, tabIndex, visible),
        caption(std::move(caption)) {}
  std::string caption;
  std::function<void()> onClick;
  void Click() {
    if (onClick) onClick();
  }
};

// Tracks which control holds the keyboard focus.
struct FocusState {
  Control* focused = nullptr;
};

class TextBox : public Control {
 public:
  TextBox(std::string name, Rect rect, int tabIndex, bool multiLine, FocusState& focus)
      : Control(ControlKind::TextBox, std::move(name), -1, rect, tabIndex, true),
        multiLine(multiLine),
        focus_(focus) {}

  const std::string& Text() const { return text_; }
  // Sets the text; a different text raises the change handler before returning.
  void SetText(const std::string& text);
  void SetFocus() { focus_.focused = this; }
  bool HasFocus() const { return focus_.focused == this; }

  bool multiLine;
  int selStart = 0;
  int selLength = 0;
  std::function<void()> onChange;

 private:
  std::string text_;
  FocusState& focus_;
};

// Lists the machine's drives; its drive text is the letter in lower case and a colon, then a
// space and the label in brackets when the drive has one ("c: [HARDDISK]").
class DriveListBox : public Control {
 public:
  DriveListBox(std::string name, Rect rect, int tabIndex, platform::Platform& platform);

  const std::string& Drive() const { return drive_; }
  // Selects the drive of the first letter; throws HostError 68 (no such drive) or 71 (not
  // ready). A different drive raises the change handler.
  void SetDrive(const std::string& text);
  // Puts the selection back on the drive of the first letter without raising the change
  // handler, after a pick that could not be followed.
  void Restore(const std::string& text);
  // The drive texts of every drive, read afresh.
  std::vector<std::string> Entries() const;
  std::function<void()> onChange;

 private:
  platform::Platform& platform_;
  std::string drive_;
};

// One line of the directory list: an ancestor (open), the current directory (open) or one of
// its subdirectories (closed).
struct DirEntry {
  std::string caption;  // "c:\" for the root, else the folder's name
  std::string path;     // full path to open
  int depth = 0;
  bool open = false;
  bool current = false;
};

class DirListBox : public Control {
 public:
  DirListBox(std::string name, Rect rect, int tabIndex, platform::Platform& platform);

  const std::string& Path() const { return path_; }
  // Moves to an existing directory ("X:" or "X: " alone means that drive's current directory);
  // throws HostError 76 for a path that does not exist, 68 or 71 for its drive. A different
  // path raises the change handler.
  void SetPath(const std::string& path);
  std::vector<DirEntry> Entries() const;
  std::function<void()> onChange;

 private:
  platform::Platform& platform_;
  std::string path_;
};

// Takes a folder's file names when its path is set: files only, no hidden ones.
class FileListBox : public Control {
 public:
  FileListBox(std::string name, Rect rect, int tabIndex, platform::Platform& platform);

  const std::string& Path() const { return path_; }
  // Throws HostError when the folder cannot be listed.
  void SetPath(const std::string& path);
  std::int16_t ListCount() const { return static_cast<std::int16_t>(names_.size()); }
  std::int16_t listIndex = -1;
  // The selected name, without directory; empty when nothing is selected.
  std::string FileName() const;
  const std::vector<std::string>& Names() const { return names_; }

 private:
  platform::Platform& platform_;
  std::string path_;
  std::vector<std::string> names_;
};

}  // namespace host
