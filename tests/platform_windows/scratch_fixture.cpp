/*
 * Gives each test a scratch folder of its own under the system's temporary folder, plus helpers
 * that work on it through Win32 calls directly. SetUp makes the folder and then opens the machine.
 * TearDown drops the machine first and only then removes the tree, so the machine holds nothing in
 * the folder while it is removed. Every helper builds its path through At, which joins a name onto
 * the scratch folder. MakeLink makes a system symbolic link; under Wine it makes a host link
 * instead, by starting the host's ln and then looking for the link until it shows up.
 */
#include "scratch_fixture.h"

#include <cstdio>

#include "platform/windows/windows_machine.h"

namespace platform_windows_test {
namespace {

// An empty name gives the folder itself, so At("") is the scratch path with no trailing backslash.
std::string Join(const std::string& folder, const std::string& name) {
  if (name.empty()) return folder;
  return folder + "\\" + name;
}

// Removes a folder and everything in it; a link is removed as the link.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(Join(folder, "*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = Join(folder, name);
      // Attributes are cleared first so that read-only entries can be deleted; the kind of entry
      // is taken from the find data, which was read before the clearing.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      const DWORD attributes = found.dwFileAttributes;
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileA(path.c_str());
      } else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        RemoveDirectoryA(path.c_str());
      } else {
        RemoveTree(path);
      }
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  // The folder goes last, once it is empty; failures are ignored here.
  RemoveDirectoryA(folder.c_str());
}

// Wine's name for a Windows path on the host, when this runs under Wine.
std::string HostPathUnderWine(const std::string& path) {
  using UnixName = char*(CDECL*)(const WCHAR*);
  // Looked up at run time; when kernel32 has no such export the result is null and an empty string
  // comes back, which MakeLink takes to mean that no host link can be made.
  auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return std::string();
  // Passing -1 makes the count include the terminating null, so wide holds that too.
  const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
  char* name = unixName(wide.c_str());
  if (!name) return std::string();
  std::string host = name;
  HeapFree(GetProcessHeap(), 0, name);
  return host;
}

}  // namespace

void ScratchTest::SetUp() {
  char temp[MAX_PATH + 1];
  // GetTempPathA returns 0 on failure, or a size at least as large as the buffer when the buffer
  // is too small; the two asserts reject both cases.
  const DWORD length = GetTempPathA(sizeof temp, temp);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, sizeof temp);
  std::string folder = std::string(temp, length);
  // The trailing backslash is dropped so that Join adds exactly one.
  if (folder.back() == '\\') folder.pop_back();
  // A name of its own: a folder a test could not remove (a host link under Wine) stays out of
  // the way.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "fvtest-%lx-%u", GetCurrentProcessId(), counter++);
    scratch_ = Join(folder, name);
    if (CreateDirectoryA(scratch_.c_str(), nullptr)) break;
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << scratch_;
  }
  // Confirms that a folder is there at scratch_ before the machine is opened.
  ASSERT_NE(Attributes(""), INVALID_FILE_ATTRIBUTES) << scratch_;
  machine_ = OpenMachine();
}

void ScratchTest::TearDown() {
  // The machine goes first, so that nothing it holds open stands in the way of the removal.
  machine_.reset();
  RemoveTree(scratch_);
}

std::unique_ptr<platform::Platform> ScratchTest::OpenMachine() {
  return platform::WindowsMachine::Open();
}

std::string ScratchTest::At(const std::string& relative) const {
  return Join(scratch_, relative);
}

void ScratchTest::Write(const std::string& relative, const std::string& content) {
  // CREATE_ALWAYS makes the file or empties an existing one; the file is not shared while it is
  // written.
  HANDLE file = CreateFileA(At(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << relative << " " << GetLastError();
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  // Checked only after the handle is closed, so a short write fails the test without leaving the
  // file open.
  ASSERT_EQ(written, content.size());
}

std::string ScratchTest::Read(const std::string& relative) {
  HANDLE file = CreateFileA(At(relative).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  // A file that cannot be opened reads as this marker rather than as empty content, so comparisons
  // against expected text fail.
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  // Reads until ReadFile fails or reports zero bytes, which marks the end of the file.
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    content.append(buffer, read);
  }
  CloseHandle(file);
  return content;
}

void ScratchTest::MakeFolder(const std::string& relative) {
  ASSERT_TRUE(CreateDirectoryA(At(relative).c_str(), nullptr)) << relative;
}

DWORD ScratchTest::Attributes(const std::string& relative) {
  return GetFileAttributesA(At(relative).c_str());
}

std::vector<std::string> ScratchTest::RawNames(const std::string& relative) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(Join(At(relative), "*").c_str(), &found);
  // A missing folder gives an empty list; the names come in whatever order the find calls return
  // them.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

std::uint64_t ScratchTest::FileIndex(const std::string& relative) {
  // Access 0 together with FILE_FLAG_OPEN_REPARSE_POINT opens the name itself (a link rather than
  // its target) without asking for read rights; a name that cannot be opened gives 0.
  HANDLE file = CreateFileA(At(relative).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  // The two halves are joined; for example, high 1 and low 2 give 0x100000002.
  return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

bool ScratchTest::MakeLink(const std::string& relative, const std::string& target, bool folder) {
  const std::string link = At(relative);
  // The unprivileged flag lets the call succeed without administrator rights where the system
  // allows that.
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (folder) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  if (CreateSymbolicLinkA(link.c_str(), At(target).c_str(), flags)) {
    // Wine says yes to this call without making anything.
    const DWORD attributes = GetFileAttributesA(link.c_str());
    // Only a name that now carries the reparse-point attribute counts as a link that was made.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return true;
    }
  }
  // Under Wine a link is the host's own: made by the host's ln, started as Wine starts a host
  // program. Wine cannot wait for such a program, so the link is looked for until it is there.
  const std::string hostLink = HostPathUnderWine(link);
  const std::string hostTarget = HostPathUnderWine(At(target));
  // Outside Wine both host names are empty, so the answer is false and the test skips.
  if (hostLink.empty() || hostTarget.empty()) return false;
  // Both paths are quoted so that spaces in them survive as single arguments.
  std::string command = "/bin/ln -s \"" + hostTarget + "\" \"" + hostLink + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA("Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // Both handles are closed at once; nothing waits for the program to finish.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Looks up to 3000 times, 10 ms apart (about 30 seconds), for the link's own entry to appear.
  for (int look = 0; look < 3000; ++look) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(link.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      FindClose(find);
      return true;
    }
    Sleep(10);
  }
  return false;
}

char MissingDrive() {
  const DWORD drives = GetLogicalDrives();
  // Searches downward from Z and stops at D, so A, B and C are never returned; '\0' means every
  // letter from D to Z is in use.
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    if ((drives >> (letter - 'A') & 1u) == 0) return letter;
  }
  return '\0';
}

}  // namespace platform_windows_test
