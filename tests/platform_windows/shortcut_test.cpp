// Start-menu program folders and shortcuts of the real machine, made by the shell itself under
// the Windows directory's "Start Menu\Programs", read back through the shell.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>

#include "scratch_fixture.h"

namespace platform_windows_test {
namespace {

struct ShortcutFields {
  std::string target;
  std::string arguments;
  std::string workingDirectory;
  std::string description;
};

// The shell's reading of a .lnk file.
std::optional<ShortcutFields> ReadShortcut(const std::string& path) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<ShortcutFields> fields;
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    std::wstring wide(path.begin(), path.end());
    if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
      // One buffer serves every field; each getter overwrites it before it is copied out.
      char text[MAX_PATH * 2] = {};
      ShortcutFields read;
      // SLGP_RAWPATH asks for the path as stored in the shortcut.
      link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
      read.target = text;
      link->GetArguments(text, sizeof text);
      read.arguments = text;
      link->GetWorkingDirectory(text, sizeof text);
      read.workingDirectory = text;
      link->GetDescription(text, sizeof text);
      read.description = text;
      fields = read;
    }
  }
  if (file) file->Release();
  if (link) link->Release();
  CoUninitialize();
  return fields;
}

// Each test gets a program folder of its own, named with the process id, under the Windows
// directory's Start Menu\Programs. Setup skips when making that folder is refused with 70.
class Shortcuts : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    char name[64];
    std::snprintf(name, sizeof name, "Ferravin Test %lx", GetCurrentProcessId());
    folder_ = name;
    programs_ = M().WindowsDirectory() + "\\Start Menu\\Programs";
    const platform::Status made = M().CreateShellFolder(folder_);
    if (made.error == 70) GTEST_SKIP() << "the Windows directory is not this user's to write";
    ASSERT_TRUE(made.ok()) << made.error;
  }
  // Deletes every file in the test's folder and then the folder itself. RemoveDirectoryA fails on
  // a folder that still has something in it, so Programs and Start Menu stay whenever anything
  // else is inside them. The machine is still open here because WindowsDirectory is asked of it,
  // and it is released last in ScratchTest::TearDown.
  void TearDown() override {
    const std::string folder = programs_ + "\\" + folder_;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileA((folder + "\\" + found.cFileName).c_str());
      } while (FindNextFileA(find, &found));
      FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
    // The Start menu's folders go too when this test made them: nothing else is in them then.
    RemoveDirectoryA(programs_.c_str());
    RemoveDirectoryA((M().WindowsDirectory() + "\\Start Menu").c_str());
    ScratchTest::TearDown();
  }
  std::string Folder() const { return programs_ + "\\" + folder_; }
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((Folder() + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
  }

  std::string folder_;
  std::string programs_;
};

TEST_F(Shortcuts, AreMadeByTheShellUnderTheirCaptionInTheProgramFolder) {
  MakeFolder("Ferravin Vorns");
  Write("Ferravin Vorns\\FERRAVIN.EXE", "game");
  EXPECT_NE(GetFileAttributesA(Folder().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_TRUE(M().CreateShellFolder(folder_).ok());  // there already: nothing to do
  // The target is passed in lower case, yet the shortcut stores it in the spelling FullPath gives;
  // the working directory is the target's folder, and the description is the caption.
  ASSERT_TRUE(
      M().CreateShellLink(folder_, "Ferravin Vorns", At("ferravin vorns\\ferravin.exe"), "-play")
          .ok());
  auto fields = ReadShortcut(Folder() + "\\Ferravin Vorns.lnk");
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->target, M().FullPath(At("Ferravin Vorns\\FERRAVIN.EXE")).value);
  EXPECT_EQ(fields->arguments, "-play");
  EXPECT_EQ(fields->workingDirectory, M().FullPath(At("Ferravin Vorns")).value);
  EXPECT_EQ(fields->description, "Ferravin Vorns");

  // Made again, it replaces the first whole and leaves nothing else behind.
  ASSERT_TRUE(
      M().CreateShellLink(folder_, "Ferravin Vorns", At("Ferravin Vorns\\FERRAVIN.EXE"), "").ok());
  EXPECT_EQ(ReadShortcut(Folder() + "\\Ferravin Vorns.lnk")->arguments, "");
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Ferravin Vorns.lnk"});
  EXPECT_EQ(GetFileAttributesA((Folder() + "\\Ferravin Vorns.lnk").c_str()) & FILE_ATTRIBUTE_HIDDEN,
            0u);
}

// Captions with a separator or a wildcard, "..", and folder names that climb out of the program
// folder are refused with 52; a missing subfolder gives 76. Nothing is made in any of these cases.
TEST_F(Shortcuts, RefuseCaptionsAndFoldersThatAreNoNames) {
  const std::string target = At("game.exe");
  EXPECT_EQ(M().CreateShellLink(folder_, "a\\b", target, "").error, 52);
  EXPECT_EQ(M().CreateShellLink(folder_, "what?", target, "").error, 52);
  EXPECT_EQ(M().CreateShellLink(folder_, "..", target, "").error, 52);
  EXPECT_EQ(M().CreateShellLink(folder_ + "\\..\\..", "x", target, "").error, 52);
  EXPECT_EQ(M().CreateShellFolder("..\\..\\Escaped").error, 52);
  EXPECT_EQ(M().CreateShellLink(folder_ + "\\Missing", "x", target, "").error, 76);
  EXPECT_TRUE(FolderNames().empty());
}

}  // namespace
}  // namespace platform_windows_test
