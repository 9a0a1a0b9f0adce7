// The control model: property objects that hold the window's controls and their data. A setter
// returns at once when the value is unchanged; otherwise it stores the value, tells the view
// which aspect changed (one notification), and then runs the control's change handler, nested in
// the assignment. The lists read the machine only when their path or drive is set or they are
// refreshed; reading their entries never touches the disk. The view observes; it owns no state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

enum class ControlKind { PictureBox, TextBox, Label, CommandButton, DriveList, DirList, FileList };

// Colours as 0xRRGGBB; kSystemColour stands for the system's window background or text colour.
inline constexpr std::uint32_t kSystemColour = 0xFF000000u;
inline constexpr std::uint32_t kWhite = 0xFFFFFFu;
inline constexpr std::uint32_t kBlack = 0x000000u;

// What changed in a control, as a set of bits.
enum Aspect : unsigned {
  kGeometry = 1u << 0,
  kVisibility = 1u << 1,
  kText = 1u << 2,       // caption or text
  kSelection = 1u << 3,  // a text box's selection
  kEntries = 1u << 4,    // a list's entries or its current item
  kFocus = 1u << 5,      // gained or lost the keyboard focus
  kEverything = ~0u,
};

class Control;

// The view: told of every change of a control's state, once per change.
class ControlObserver {
 public:
  virtual ~ControlObserver() = default;
  virtual void ControlChanged(Control& control, unsigned aspects) = 0;
};

class Control {
 public:
  Control(ControlKind kind, std::string name, std::int16_t index, Rect rect, int tabIndex,
          bool visible)
      : tabIndex(tabIndex),
        kind_(kind),
        name_(std::move(name)),
        index_(index),
        rect_(rect),
        visible_(visible) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  // Index within a control array, -1 for a control that is not an element of one.
  std::int16_t Index() const { return index_; }

  // Position and size in pixels, within the parent.
  const Rect& Bounds() const { return rect_; }
  void SetBounds(const Rect& rect);
  void Move(int left, int top) { SetBounds({left, top, rect_.width, rect_.height}); }
  void SetWidth(int width) { SetBounds({rect_.left, rect_.top, width, rect_.height}); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // Fixed looks, set while the window is built.
  int tabIndex;
  std::uint32_t background = kSystemColour;
  std::uint32_t foreground = kSystemColour;
  Control* parent = nullptr;

  void SetObserver(ControlObserver* observer) { observer_ = observer; }

 protected:
  friend class FocusState;
  // Tells the view; called after the new state is stored and before any change handler.
  void Changed(unsigned aspects) {
    if (observer_) observer_->ControlChanged(*this, aspects);
  }

 private:
  ControlKind kind_;
  std::string name_;
  std::int16_t index_;
  Rect rect_;
  bool visible_;
  ControlObserver* observer_ = nullptr;
};

class PictureBox : public Control {
 public:
  using Control::Control;
};

class Label : public Control {
 public:
  Label(std::string name, std::int16_t index, Rect rect, int tabIndex, bool visible,
        std::string caption)
      : Control(ControlKind::Label, std::move(name), index, rect, tabIndex, visible),
        caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool alignRight = false;
  bool autoSize = false;

 private:
  std::string caption_;
};

class CommandButton : public Control {
 public:
  CommandButton(std::string name, std::int16_t index, Rect rect, int tabIndex, bool visible,
                std::string caption)
      : Control(ControlKind::CommandButton, std::move(name), index, rect, tabIndex, visible),
        caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  std::function<void()> onClick;
  void Click() {
    if (onClick) onClick();
  }

 private:
  std::string caption_;
};

// Which control holds the keyboard focus; the controls it moves between are told.
class FocusState {
 public:
  Control* Focused() const { return focused_; }
  // Moves the focus; the control that loses it and the one that gains it are told.
  void Set(Control* control);

 private:
  Control* focused_ = nullptr;
};

class TextBox : public Control {
 public:
  TextBox(std::string name, Rect rect, int tabIndex, bool multiLine, FocusState& focus)
      : Control(ControlKind::TextBox, std::move(name), -1, rect, tabIndex, true),
        multiLine(multiLine),
        focus_(focus) {}

  const std::string& Text() const { return text_; }
  // Sets the text; a different text raises the change handler before returning. The selection
  // is kept inside the new text.
  void SetText(const std::string& text);
  void SetFocus() { focus_.Set(this); }
  bool HasFocus() const { return focus_.Focused() == this; }
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelection(int start, int length);
  // The user's edit: the new text with the cursor or selection where the user left it. A
  // different text raises the change handler, as SetText does.
  void Edit(const std::string& text, int selStart, int selLength);

  const bool multiLine;
  std::function<void()> onChange;

 private:
  std::string text_;
  int selStart_ = 0;
  int selLength_ = 0;
  FocusState& focus_;
};

// Lists the machine's drives; its drive text is the letter in lower case and a colon, then a
// space and the label in brackets when the drive has one ("c: [HARDDISK]"). The drives are read
// when the list is made, when a drive is set and on Refresh.
class DriveListBox : public Control {
 public:
  DriveListBox(std::string name, Rect rect, int tabIndex, Host& host);

  const std::string& Drive() const { return drive_; }
  // Selects the drive of the first letter; throws HostError 68 (no such drive) or 71 (not
  // ready). A different drive raises the change handler.
  void SetDrive(const std::string& text);
  // Puts the selection back on the drive of the first letter without raising the change
  // handler, after a pick that could not be followed.
  void Restore(const std::string& text);
  // Reads the machine's drives again.
  void Refresh();
  // The drive texts of every drive, as last read.
  const std::vector<std::string>& Entries() const { return entries_; }
  std::function<void()> onChange;

  // The user picks an entry: runs onPick with its drive text, as a click runs onClick.
  void Pick(const std::string& driveText) {
    if (onPick) onPick(driveText);
  }
  std::function<void(const std::string&)> onPick;

 private:
  // The drive text of a letter among the drives last read (no label when it is not among them).
  std::string DriveText(char letter) const;

  Host& host_;
  std::vector<std::string> entries_;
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
  bool operator==(const DirEntry&) const = default;
};

// The directory list; its entries are read when its path is set and on Refresh.
class DirListBox : public Control {
 public:
  DirListBox(std::string name, Rect rect, int tabIndex, Host& host);

  const std::string& Path() const { return path_; }
  // Moves to an existing directory ("X:" or "X: " alone means that drive's current directory);
  // throws HostError 76 for a path that does not exist, 68 or 71 for its drive. A different
  // path raises the change handler.
  void SetPath(const std::string& path);
  // Reads the current directory's subdirectories again.
  void Refresh();
  const std::vector<DirEntry>& Entries() const { return entries_; }
  std::function<void()> onChange;

  // The user opens an entry: runs onOpen with its path, as a click runs onClick.
  void Open(const std::string& path) {
    if (onOpen) onOpen(path);
  }
  std::function<void(const std::string&)> onOpen;

 private:
  Host& host_;
  std::string path_;
  std::vector<DirEntry> entries_;
};

// Takes a folder's file names when its path is set: files only, no hidden ones. Later changes on
// disk leave the list as taken.
class FileListBox : public Control {
 public:
  FileListBox(std::string name, Rect rect, int tabIndex, Host& host);

  const std::string& Path() const { return path_; }
  // Opens the folder and takes its names; throws HostError when it cannot be listed.
  void SetPath(const std::string& path);
  // The folder as it was opened when the path was set: its files are worked on relative to it.
  OpenedFolder& Folder() { return folder_; }
  // Lets go of the opened folder; the names stay. Windows removes a folder only once nothing
  // holds it open.
  void Close() { folder_ = OpenedFolder{}; }
  // Counts and indexes in 32 bits: a folder of more than 32,767 files is listed whole.
  std::int32_t ListCount() const { return static_cast<std::int32_t>(names_.size()); }
  std::int32_t listIndex = -1;
  // The selected name, without directory; empty when nothing is selected.
  std::string FileName() const;
  const std::vector<std::string>& Names() const { return names_; }

 private:
  Host& host_;
  std::string path_;
  OpenedFolder folder_;
  std::vector<std::string> names_;
};

}  // namespace host
