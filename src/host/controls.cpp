#include "host/controls.h"

#include <cctype>

#include "host/host.h"
#include "host/host_error.h"

namespace host {
namespace {

char DriveLetter(const std::string& text) {
  if (text.empty()) throw HostError{platform::kDeviceUnavailable, text};
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

std::string DriveText(platform::Platform& platform, char letter) {
  std::string text{static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
  for (const platform::Drive& drive : platform.Drives()) {
    if (drive.letter != letter || drive.label.empty()) continue;
    text += " [" + drive.label + "]";
  }
  return text;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '\\') return directory + name;
  return directory + "\\" + name;
}

}  // namespace

void TextBox::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  int size = static_cast<int>(text_.size());
  if (selStart > size) selStart = size;
  if (selStart + selLength > size) selLength = size - selStart;
  if (onChange) onChange();
}

DriveListBox::DriveListBox(std::string name, Rect rect, int tabIndex, platform::Platform& platform)
    : Control(ControlKind::DriveList, std::move(name), -1, rect, tabIndex, true),
      platform_(platform),
      drive_(DriveText(platform, platform.CurrentDrive())) {}

void DriveListBox::SetDrive(const std::string& text) {
  char letter = DriveLetter(text);
  Check(platform_.CheckDrive(letter), std::string{letter, ':'});
  std::string drive = DriveText(platform_, letter);
  if (drive == drive_) return;
  drive_ = drive;
  if (onChange) onChange();
}

void DriveListBox::Restore(const std::string& text) {
  drive_ = DriveText(platform_, DriveLetter(text));
}

std::vector<std::string> DriveListBox::Entries() const {
  std::vector<std::string> entries;
  for (const platform::Drive& drive : platform_.Drives()) {
    entries.push_back(DriveText(platform_, drive.letter));
  }
  return entries;
}

DirListBox::DirListBox(std::string name, Rect rect, int tabIndex, platform::Platform& platform)
    : Control(ControlKind::DirList, std::move(name), -1, rect, tabIndex, true),
      platform_(platform) {
  auto current = platform.ExistingDirectory(std::string{platform.CurrentDrive(), ':'});
  if (current.ok()) path_ = current.value;
}

void DirListBox::SetPath(const std::string& path) {
  std::string wanted = path;
  // A drive given alone, as the drive list passes it ("c: "), means its current directory.
  if (wanted.size() >= 2 && wanted[1] == ':' &&
      wanted.find_first_not_of(' ', 2) == std::string::npos) {
    wanted.resize(2);
  }
  auto directory = platform_.ExistingDirectory(wanted);
  Check({directory.error}, path);
  if (directory.value == path_) return;
  path_ = directory.value;
  if (onChange) onChange();
}

std::vector<DirEntry> DirListBox::Entries() const {
  std::vector<DirEntry> entries;
  if (path_.size() < 3) return entries;
  std::string root = path_.substr(0, 3);
  entries.push_back(
      {std::string{static_cast<char>(std::tolower(static_cast<unsigned char>(root[0]))), ':', '\\'},
       root, 0, true, path_ == root});
  std::string walked = root;
  int depth = 0;
  std::size_t start = 3;
  while (start < path_.size()) {
    std::size_t end = path_.find('\\', start);
    if (end == std::string::npos) end = path_.size();
    std::string name = path_.substr(start, end - start);
    walked = JoinPath(walked, name);
    entries.push_back({name, walked, ++depth, true, walked == path_});
    start = end + 1;
  }
  auto subdirectories = platform_.Subdirectories(path_);
  for (const std::string& name : subdirectories.value) {
    entries.push_back({name, JoinPath(path_, name), depth + 1, false, false});
  }
  return entries;
}

FileListBox::FileListBox(std::string name, Rect rect, int tabIndex, platform::Platform& platform)
    : Control(ControlKind::FileList, std::move(name), -1, rect, tabIndex, false),
      platform_(platform) {}

void FileListBox::SetPath(const std::string& path) {
  auto files = platform_.Files(path);
  Check({files.error}, path);
  path_ = path;
  names_ = std::move(files.value);
  listIndex = -1;
}

std::string FileListBox::FileName() const {
  if (listIndex < 0 || listIndex >= ListCount()) return {};
  return names_[static_cast<std::size_t>(listIndex)];
}

}  // namespace host
