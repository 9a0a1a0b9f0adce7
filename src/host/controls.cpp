/*
 * Implements the controls as state holders. Each setter compares the new value with the stored one
 * and does nothing when they match; otherwise it stores the value and calls Changed with a mask of
 * the aspects that moved. The text box, drive list and directory list then call onChange, after
 * Changed, so a handler sees the new state. The drive and directory lists build their entries from
 * what the host reports, and the file list reads a folder's names once per SetPath.
 */
#include "host/controls.h"

#include <algorithm>

#include "host/host.h"
#include "host/host_error.h"
#include "host/paths.h"
#include "host/text.h"

namespace host {
namespace {

// An empty drive text raises the device-unavailable host error instead of reading past the end.
char DriveLetter(const std::string& text) {
  if (text.empty()) throw HostError{kDeviceUnavailable, text};
  return UpperChar(text[0]);
}

// Expects an upper-case letter from A to Z, so 'C' gives 'c', the form the entries use.
char LowerLetter(char upper) {
  return static_cast<char>(upper - 'A' + 'a');
}

}  // namespace

void Control::SetBounds(const Rect& rect) {
  if (rect == rect_) return;
  rect_ = rect;
  Changed(kGeometry);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(kVisibility);
}

void Label::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed(kText);
}

// The control losing the focus is told before the one gaining it; either may be null, meaning no
// control has the focus.
void FocusState::Set(Control* control) {
  if (control == focused_) return;
  Control* previous = focused_;
  focused_ = control;
  if (previous) previous->Changed(kFocus);
  if (control) control->Changed(kFocus);
}

// A shorter text pulls the selection inside it. With 8 characters and a selection of 6 and 2, the
// text "C:\" leaves start 3 and length 0, and kSelection joins kText.
void TextBox::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  const int size = static_cast<int>(text_.size());
  unsigned aspects = kText;
  if (selStart_ > size || selStart_ + selLength_ > size) {
    selStart_ = std::min(selStart_, size);
    selLength_ = std::min(selLength_, size - selStart_);
    aspects |= kSelection;
  }
  Changed(aspects);
  if (onChange) onChange();
}

// Both values are clamped into the text, so start 5 and length 10 on 8 characters give 5 and 3.
void TextBox::SetSelection(int start, int length) {
  const int size = static_cast<int>(text_.size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  if (start == selStart_ && length == selLength_) return;
  selStart_ = start;
  selLength_ = length;
  Changed(kSelection);
}

// Text and selection are clamped against the new text together, so one Changed call carries both
// aspects; onChange runs only when the text itself differs.
void TextBox::Edit(const std::string& text, int selStart, int selLength) {
  const int size = static_cast<int>(text.size());
  selStart = std::clamp(selStart, 0, size);
  selLength = std::clamp(selLength, 0, size - selStart);
  const bool moved = selStart != selStart_ || selLength != selLength_;
  selStart_ = selStart;
  selLength_ = selLength;
  if (text == text_) {
    if (moved) Changed(kSelection);
    return;
  }
  text_ = text;
  Changed(moved ? kText | kSelection : kText);
  if (onChange) onChange();
}

// Refresh must come first because DriveText looks the letter up in entries_.
DriveListBox::DriveListBox(std::string name, Rect rect, int tabIndex, Host& host)
    : Control(ControlKind::DriveList, std::move(name), -1, rect, tabIndex, true), host_(host) {
  Refresh();
  drive_ = DriveText(host_.CurrentDrive());
}

void DriveListBox::Refresh() {
  std::vector<std::string> entries;
  for (const DriveInfo& drive : host_.Drives()) {
    std::string text{LowerLetter(drive.letter), ':'};
    if (!drive.label.empty()) text += " [" + drive.label + "]";
    entries.push_back(std::move(text));
  }
  if (entries == entries_) return;
  entries_ = std::move(entries);
  Changed(kEntries);
}

std::string DriveListBox::DriveText(char letter) const {
  const char lower = LowerLetter(letter);
  for (const std::string& entry : entries_) {
    if (entry[0] == lower) return entry;
  }
  return {lower, ':'};
}

void DriveListBox::SetDrive(const std::string& text) {
  const char letter = DriveLetter(text);
  host_.CheckDrive(letter);
  // The drive may be new since the list was read, or its label may have changed.
  Refresh();
  std::string drive = DriveText(letter);
  // The comparison is on the whole entry, so a new label on the same drive also raises onChange.
  if (drive == drive_) return;
  drive_ = std::move(drive);
  Changed(kEntries);
  if (onChange) onChange();
}

// Neither checks the drive nor raises onChange; it only resets the shown selection.
void DriveListBox::Restore(const std::string& text) {
  drive_ = DriveText(DriveLetter(text));
  // The view may still show the pick that could not be followed: it is told even when the
  // selection stays what it was.
  Changed(kEntries);
}

DirListBox::DirListBox(std::string name, Rect rect, int tabIndex, Host& host)
    : Control(ControlKind::DirList, std::move(name), -1, rect, tabIndex, true), host_(host) {
  path_ = host_.CurrentDirectoryOf(host_.CurrentDrive());
  Refresh();
}

void DirListBox::SetPath(const std::string& path) {
  std::string wanted = path;
  // A drive given alone, as the drive list passes it ("c: "), means its current directory.
  if (wanted.size() >= 2 && wanted[1] == ':' &&
      wanted.find_first_not_of(' ', 2) == std::string::npos) {
    wanted.resize(2);
  }
  std::string directory = host_.ExistingDirectory(wanted, path);
  // A path that resolves to the current directory changes nothing and raises no onChange.
  if (directory == path_) return;
  path_ = std::move(directory);
  Refresh();
  if (onChange) onChange();
}

void DirListBox::Refresh() {
  std::vector<DirEntry> entries;
  if (path_.size() >= 3) {
    const std::string root = path_.substr(0, 3);
    entries.push_back(
        {std::string{LowerLetter(UpperChar(root[0])), ':', '\\'}, root, 0, true, path_ == root});
    std::string walked = root;
    int depth = 0;
    std::size_t start = 3;
    while (start < path_.size()) {
      std::size_t end = path_.find('\\', start);
      if (end == std::string::npos) end = path_.size();
      const std::string name = path_.substr(start, end - start);
      walked = JoinPath(walked, name);
      entries.push_back({name, walked, ++depth, true, walked == path_});
      start = end + 1;
    }
    for (const std::string& name : host_.Subdirectories(path_)) {
      entries.push_back({name, JoinPath(path_, name), depth + 1, false, false});
    }
  }
  if (entries == entries_) return;
  entries_ = std::move(entries);
  Changed(kEntries);
}

FileListBox::FileListBox(std::string name, Rect rect, int tabIndex, Host& host)
    : Control(ControlKind::FileList, std::move(name), -1, rect, tabIndex, false), host_(host) {}

// Replaces the names and clears the pick to -1 without calling Changed.
void FileListBox::SetPath(const std::string& path) {
  OpenedFolder folder = host_.OpenFolder(path);
  names_ = host_.Files(folder);
  folder_ = std::move(folder);
  path_ = path;
  listIndex = -1;
}

// No pick, or an index past the list, gives an empty name.
std::string FileListBox::FileName() const {
  if (listIndex < 0 || listIndex >= ListCount()) return {};
  return names_[static_cast<std::size_t>(listIndex)];
}

}  // namespace host
