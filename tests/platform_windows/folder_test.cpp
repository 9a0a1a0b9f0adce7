// Folders of the real machine opened once: listing, deleting, copying and changing their entries
// by name, in the folder as it was opened.
#include "platform/forwarding_platform.h"
#include "scratch_fixture.h"

namespace platform_windows_test {
namespace {

using OpenedFolder = ScratchTest;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void; callers check the returned pointer before using it.
std::shared_ptr<platform::Folder> Open(platform::Platform& machine, const std::string& path) {
  auto folder = machine.OpenFolder(path);
  EXPECT_TRUE(folder.ok()) << path << " " << folder.error;
  return folder.value;
}

TEST_F(OpenedFolder, ListsItsVisibleFilesOnceInCaseInsensitiveOrder) {
  MakeFolder("Dir");
  for (const char* name : {"b.txt", "A.TXT", "c.exe", "hidden.txt", "system.txt"}) {
    Write(std::string("Dir\\") + name, name);
  }
  MakeFolder("Dir\\Sub");
  // Hidden and system files must be left out of Files, while the read-only c.exe and the folder
  // Sub show that read-only files are listed and folders are not.
  SetFileAttributesA(At("Dir\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA(At("Dir\\system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
  SetFileAttributesA(At("Dir\\c.exe").c_str(), FILE_ATTRIBUTE_READONLY);

  auto folder = Open(M(), At("dir"));
  ASSERT_TRUE(folder);
  // Opened as dir, the folder reports the same full path the machine gives for the spelling Dir.
  EXPECT_EQ(folder->Path(), M().FullPath(At("Dir")).value);
  auto files = folder->Files();
  ASSERT_TRUE(files.ok());
  // Sorted without regard to case, so A.TXT comes before b.txt.
  EXPECT_EQ(files.value, (std::vector<std::string>{"A.TXT", "b.txt", "c.exe"}));

  // A file and a missing path both give 76 when opened as a folder.
  EXPECT_EQ(M().OpenFolder(At("Dir\\b.txt")).error, 76);
  EXPECT_EQ(M().OpenFolder(At("Gone")).error, 76);
}

TEST_F(OpenedFolder, RefusesNamesThatAreNotOneEntryOfIt) {
  MakeFolder("Dir");
  MakeFolder("Dir\\Sub");
  Write("Dir\\Sub\\x.txt", "keep");
  Write("outside.txt", "keep");
  auto folder = Open(M(), At("Dir"));
  ASSERT_TRUE(folder);
  auto target = Open(M(), At("Dir\\Sub"));
  // Each name is something other than one plain entry of this folder: empty, dot names, paths with
  // either separator, a step out to the parent, a device name, wildcards, a trailing dot or space
  // the system would strip to reach another name, and a control character.
  const std::string names[] = {"",    ".",   "..", "Sub\\x.txt", "Sub/x.txt", "..\\outside.txt",
                               "CON", "a?b", "a*", "x.txt.",     "x.txt ",    "a\x01"};
  for (const std::string& name : names) {
    // All three operations refuse with 52 and touch nothing, as the reads after the loop show.
    EXPECT_EQ(folder->DeleteFile(name).error, 52) << name;
    EXPECT_EQ(folder->SetNormalAttributes(name).error, 52) << name;
    EXPECT_EQ(folder->CopyFile(name, *target).error, 52) << name;
  }
  EXPECT_EQ(Read("Dir\\Sub\\x.txt"), "keep");
  EXPECT_EQ(Read("outside.txt"), "keep");
}

TEST_F(OpenedFolder, AShortAliasIsNoNameOfItsOwn) {
  MakeFolder("Dir");
  Write("Dir\\Ferravin Vorns Saved Game.dat", "the user's");
  // GetShortPathNameA returns the alias length, or 0 on failure; when no backslash is found, npos
  // plus one makes the substring start at 0, so both an empty result and an unchanged name lead to
  // the skip.
  char alias[MAX_PATH + 1] = {};
  const DWORD length =
      GetShortPathNameA(At("Dir\\Ferravin Vorns Saved Game.dat").c_str(), alias, MAX_PATH);
  const std::string shortPath(alias, length);
  const std::string shortName = shortPath.substr(shortPath.find_last_of('\\') + 1);
  if (length == 0 || shortName == "Ferravin Vorns Saved Game.dat") {
    GTEST_SKIP() << "this file system keeps no short names";
  }
  MakeFolder("Dist");
  // A file in Dist carries the alias as its own long name, so a copy by that name into Dir would
  // land on the saved game through the alias.
  Write("Dist\\" + shortName, "a payload file named like the alias");
  auto folder = Open(M(), At("Dir"));
  auto dist = Open(M(), At("Dist"));
  ASSERT_TRUE(folder && dist);
  // The alias reaches another entry: neither deleted, changed nor written over through it.
  EXPECT_EQ(folder->DeleteFile(shortName).error, 70) << shortName;
  EXPECT_EQ(folder->SetNormalAttributes(shortName).error, 70) << shortName;
  EXPECT_EQ(dist->CopyFile(shortName, *folder).error, 70) << shortName;
  EXPECT_EQ(Read("Dir\\Ferravin Vorns Saved Game.dat"), "the user's");
  EXPECT_EQ(RawNames("Dir"), std::vector<std::string>{"Ferravin Vorns Saved Game.dat"});
}

TEST_F(OpenedFolder, NamesTheCodePageCannotHoldAreNeverListed) {
  MakeFolder("Dir");
  Write("Dir\\plain.txt", "x");
  // "Łódź.txt" and "Ā.txt": the 8-bit code page has no Ł and no Ā; the system would give "?" or
  // a look-alike ("A.txt"), a name that reaches another file or none.
  const std::string dir = At("Dir\\");
  // Created through the wide API, since the 8-bit API cannot spell these names.
  for (const wchar_t* name : {L"\u0141\u00f3d\u017a.txt", L"\u0100.txt"}) {
    const std::wstring path = std::wstring(dir.begin(), dir.end()) + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  auto folder = Open(M(), At("Dir"));
  ASSERT_TRUE(folder);
  auto files = folder->Files();
  ASSERT_TRUE(files.ok());
  // Only the name that converts exactly is listed.
  EXPECT_EQ(files.value, std::vector<std::string>{"plain.txt"});
  MakeFolder("Dir\\Sub");
  // Subdirectories by path lists only Sub next to those files.
  auto folders = M().Subdirectories(At("Dir"));
  ASSERT_TRUE(folders.ok());
  EXPECT_EQ(folders.value, std::vector<std::string>{"Sub"});
}

TEST_F(OpenedFolder, DeletesFilesButNoFoldersNorReadOnlyFiles) {
  MakeFolder("Dir");
  MakeFolder("Dir\\Sub");
  Write("Dir\\Game.exe", "g");
  Write("Dir\\Locked.txt", "l");
  SetFileAttributesA(At("Dir\\Locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  auto folder = Open(M(), At("Dir"));
  ASSERT_TRUE(folder);

  // The name matches in any case; a second delete then gives 53, as does the folder Sub, which
  // stays.
  EXPECT_TRUE(folder->DeleteFile("GAME.EXE").ok());
  EXPECT_FALSE(Exists("Dir\\Game.exe"));
  EXPECT_EQ(folder->DeleteFile("Game.exe").error, 53);
  EXPECT_EQ(folder->DeleteFile("Sub").error, 53);
  EXPECT_TRUE(Exists("Dir\\Sub"));
  // The read-only file refuses with 70 until SetNormalAttributes clears it.
  EXPECT_EQ(folder->DeleteFile("Locked.txt").error, 70);
  EXPECT_EQ(Read("Dir\\Locked.txt"), "l");

  EXPECT_TRUE(folder->SetNormalAttributes("locked.txt").ok());
  EXPECT_EQ(Attributes("Dir\\Locked.txt") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(folder->DeleteFile("Locked.txt").ok());
  // Once the file is deleted its name is missing again, giving 53.
  EXPECT_EQ(folder->SetNormalAttributes("Locked.txt").error, 53);
}

TEST_F(OpenedFolder, SetNormalAttributesClearsReadOnlyHiddenAndSystem) {
  MakeFolder("Dir");
  Write("Dir\\f.txt", "x");
  // The archive attribute goes too where the system keeps it apart; Wine reports it for every
  // file.
  constexpr DWORD kCleared =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  // Archive is set with the others but left out of kCleared, so the check holds whether or not the
  // system clears it.
  ASSERT_TRUE(SetFileAttributesA(At("Dir\\f.txt").c_str(), kCleared | FILE_ATTRIBUTE_ARCHIVE));
  auto folder = Open(M(), At("Dir"));
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->SetNormalAttributes("F.TXT").ok());
  EXPECT_EQ(Attributes("Dir\\f.txt") & kCleared, 0u);
  EXPECT_EQ(Read("Dir\\f.txt"), "x");

  ASSERT_TRUE(SetFileAttributesA(At("Dir\\f.txt").c_str(), kCleared));
  // The machine's path-based form does the same, with 53 for a missing file and 76 for a missing
  // folder.
  EXPECT_TRUE(M().SetNormalAttributes(At("dir\\f.txt")).ok());
  EXPECT_EQ(Attributes("Dir\\f.txt") & kCleared, 0u);
  EXPECT_EQ(M().SetNormalAttributes(At("Dir\\gone.txt")).error, 53);
  EXPECT_EQ(M().SetNormalAttributes(At("Gone\\f.txt")).error, 76);
}

TEST_F(OpenedFolder, CopiesWholeUnderTheTargetsSpellingWithTheSourcesTimeAndReadOnly) {
  MakeFolder("From");
  MakeFolder("To");
  const std::string big(3 * 1024 * 1024 + 17, 'b');  // more than one chunk
  Write("From\\Big.bin", big);
  Write("From\\Readme.txt", "new text");
  SetFileAttributesA(At("From\\Readme.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  Write("To\\README.TXT", "old text");
  auto from = Open(M(), At("From"));
  auto to = Open(M(), At("To"));
  ASSERT_TRUE(from && to);

  // The source name matches in any case, and the new target takes the name as passed, big.BIN.
  ASSERT_TRUE(from->CopyFile("big.BIN", *to).ok());
  ASSERT_TRUE(from->CopyFile("Readme.txt", *to).ok());
  EXPECT_EQ(Read("To\\big.BIN"), big);
  EXPECT_EQ(Read("To\\README.TXT"), "new text");
  // A new file takes the name as given, one there already keeps its own spelling; nothing else
  // (no temporary file) is left in the folder.
  auto names = RawNames("To");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"README.TXT", "big.BIN"}));
  // Read-only is carried over from the source, and the new copy is not hidden.
  EXPECT_NE(Attributes("To\\README.TXT") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Attributes("To\\big.BIN") & FILE_ATTRIBUTE_HIDDEN, 0u);

  FILETIME source{};
  FILETIME copy{};
  // Opened with no access rights, only to read times; GetFileTime's third output is the last write
  // time.
  HANDLE a = CreateFileA(At("From\\Big.bin").c_str(), 0, 7, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE b = CreateFileA(At("To\\big.BIN").c_str(), 0, 7, nullptr, OPEN_EXISTING, 0, nullptr);
  GetFileTime(a, nullptr, nullptr, &source);
  GetFileTime(b, nullptr, nullptr, &copy);
  CloseHandle(a);
  CloseHandle(b);
  // Equal last write times show the copy took the source's time.
  EXPECT_EQ(CompareFileTime(&source, &copy), 0);
}

TEST_F(OpenedFolder, ACopyThatCannotReplaceLeavesTheTargetAsItWas) {
  MakeFolder("From");
  MakeFolder("To");
  MakeFolder("To\\Folder.txt");
  Write("From\\Folder.txt", "x");
  Write("From\\Locked.txt", "new");
  Write("To\\Locked.txt", "old");
  SetFileAttributesA(At("To\\Locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  MakeFolder("From\\Sub");
  auto from = Open(M(), At("From"));
  auto to = Open(M(), At("To"));
  ASSERT_TRUE(from && to);

  // A missing or folder source fails at the source side; a folder or read-only file at the target
  // name fails at the target side.
  const struct {
    std::string name;
    int error;
    bool atSource;
  } cases[] = {
      {"Missing.txt", 53, true},
      {"Sub", 75, true},
      {"Folder.txt", 75, false},
      {"Locked.txt", 70, false},
  };
  for (const auto& c : cases) {
    const platform::Status status = from->CopyFile(c.name, *to);
    EXPECT_EQ(status.error, c.error) << c.name;
    EXPECT_EQ(status.atSource, c.atSource) << c.name;
  }
  // The read-only target keeps its content, and no other entry appears.
  EXPECT_EQ(Read("To\\Locked.txt"), "old");
  auto names = RawNames("To");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Folder.txt", "Locked.txt"}));
}

TEST_F(OpenedFolder, AReplacedFileIsANewFileThatTookTheName) {
  MakeFolder("From");
  MakeFolder("To");
  Write("From\\Game.exe", "version 2");
  Write("To\\Game.exe", "version 1");
  // FileIndex tells files apart whatever their names; a new index after the copy shows the name
  // now points at another file.
  const std::uint64_t before = FileIndex("To\\Game.exe");
  auto from = Open(M(), At("From"));
  auto to = Open(M(), At("To"));
  ASSERT_TRUE(from && to);
  ASSERT_TRUE(from->CopyFile("Game.exe", *to).ok());
  // Not the old file written over: a power cut leaves the old file or the new one.
  EXPECT_NE(FileIndex("To\\Game.exe"), before);
  EXPECT_EQ(Read("To\\Game.exe"), "version 2");
  EXPECT_EQ(RawNames("To"), std::vector<std::string>{"Game.exe"});
}

TEST_F(OpenedFolder, AFileHeldOpenIsReplacedWholeOrNotAtAll) {
  MakeFolder("From");
  MakeFolder("To");
  Write("From\\Game.exe", "version 2");
  auto from = Open(M(), At("From"));
  auto to = Open(M(), At("To"));
  ASSERT_TRUE(from && to);
  // Held by a reader that lets others delete it, and by one that does not.
  for (const DWORD share :
       {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}, DWORD{FILE_SHARE_READ}}) {
    // Each round rewrites version 1, so both share modes start alike.
    Write("To\\Game.exe", "version 1");
    HANDLE reader = CreateFileA(At("To\\Game.exe").c_str(), GENERIC_READ, share, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The copy is attempted while the reader's handle is still open.
    const platform::Status status = from->CopyFile("Game.exe", *to);
    // A reader keeps reading the file it opened, whole.
    char old[32] = {};
    DWORD read = 0;
    // The open handle still reads the old content in full, whatever the copy did to the name.
    ASSERT_TRUE(ReadFile(reader, old, sizeof old, &read, nullptr));
    CloseHandle(reader);
    EXPECT_EQ(std::string(old, read), "version 1");
    // The system lets the name go to the new file, or refuses; never a part of either, and never
    // a temporary file left behind.
    if (status.ok()) {
      EXPECT_EQ(Read("To\\Game.exe"), "version 2") << share;
    } else {
      // A refusal must be 70 and leave the old content in place.
      EXPECT_EQ(status.error, 70) << share;
      EXPECT_EQ(Read("To\\Game.exe"), "version 1") << share;
    }
    EXPECT_EQ(RawNames("To"), std::vector<std::string>{"Game.exe"}) << share;
  }
}

TEST_F(OpenedFolder, WorkStaysInTheFolderAsOpenedWhenItsPathIsTakenOver) {
  MakeFolder("Game");
  Write("Game\\README.TXT", "the game's");
  auto folder = Open(M(), At("Game"));
  ASSERT_TRUE(folder);
  // The folder moves away and another one, holding a user's file of the same name, takes its
  // path.
  if (!MoveFileA(At("Game").c_str(), At("Moved").c_str())) {
    GTEST_SKIP() << "the system keeps an opened folder where it is";
  }
  MakeFolder("Game");
  Write("Game\\README.TXT", "the user's");

  // The delete may fail; if it succeeds it must have removed the moved folder's file, and the new
  // Game folder's file stays untouched either way.
  const platform::Status deleted = folder->DeleteFile("README.TXT");
  EXPECT_EQ(Read("Game\\README.TXT"), "the user's");
  if (deleted.ok()) {
    EXPECT_FALSE(Exists("Moved\\README.TXT"));
  }
  // What it lists is the moved folder's, or nothing at all.
  auto files = folder->Files();
  if (files.ok()) {
    // If listing works, it gives the moved folder's entries.
    EXPECT_EQ(files.value, RawNames("Moved"));
  }

  auto identity = folder->Identity();
  ASSERT_TRUE(identity.ok());
  // Identity stays with the opened folder after the move: it equals Moved's and differs from the
  // new Game's.
  EXPECT_EQ(identity.value, M().Identity(At("Moved")).value);
  EXPECT_NE(identity.value, M().Identity(At("Game")).value);
}

TEST_F(OpenedFolder, IdentityIsTheSameWhateverSpellingReachesIt) {
  MakeFolder("One");
  MakeFolder("Two");
  Write("One\\f.txt", "x");
  auto one = Open(M(), At("One"));
  // Another case, a dot, and a step up and back all reach One and give the same identity.
  auto again = Open(M(), At("ONE\\.\\..\\one"));
  auto two = Open(M(), At("Two"));
  ASSERT_TRUE(one && again && two);
  EXPECT_EQ(one->Identity().value, again->Identity().value);
  EXPECT_NE(one->Identity().value, two->Identity().value);
  EXPECT_EQ(one->Identity().value, M().Identity(At("one")).value);
  // A file's identity differs from its folder's; a missing file gives 53 and a missing folder 76.
  EXPECT_NE(M().Identity(At("One\\f.txt")).value, one->Identity().value);
  EXPECT_EQ(M().Identity(At("One\\gone.txt")).error, 53);
  EXPECT_EQ(M().Identity(At("Gone\\f.txt")).error, 76);
}

// A folder of another platform cannot be a copy's target.
class OtherFolder : public platform::Folder {
 public:
  // Every member returns a default value; only its type matters to the copy below.
  const std::string& Path() const override { return path_; }
  platform::Result<std::vector<std::string>> Files() override { return {}; }
  platform::Status DeleteFile(const std::string&) override { return {}; }
  platform::Status CopyFile(const std::string&, Folder&) override { return {}; }
  platform::Status SetNormalAttributes(const std::string&) override { return {}; }
  platform::Result<platform::FileId> Identity() override { return {}; }

 private:
  std::string path_ = "Q:\\";
};

TEST_F(OpenedFolder, CopiesOnlyIntoFoldersOfTheSameMachineThroughAnyWrappers) {
  MakeFolder("From");
  MakeFolder("To");
  Write("From\\f.txt", "x");
  auto from = Open(M(), At("From"));
  ASSERT_TRUE(from);
  OtherFolder other;
  // The machine's folder refuses to copy into it, giving 57.
  EXPECT_EQ(from->CopyFile("f.txt", other).error, 57);
  // ForwardingFolder wraps a machine folder, and the copy sees through the wrapper and succeeds.
  platform::ForwardingFolder wrapped(Open(M(), At("To")));
  EXPECT_TRUE(from->CopyFile("f.txt", wrapped).ok());
  EXPECT_EQ(Read("To\\f.txt"), "x");
}

}  // namespace
}  // namespace platform_windows_test
