// Folders opened once: the work on their entries stays in the folder that was opened, whatever
// takes its path meanwhile, and an entry is named by one name that is never read as a path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/forwarding_platform.h"

namespace {

using platform::Folder;
using platform_test::HostExists;
using platform_test::HostNames;
using platform_test::MachineTest;
using platform_test::ReadHostFile;
using platform_test::WriteHostFile;
namespace fs = std::filesystem;

// The path counts as read-only when the owner write bit is clear. fs::status follows links, so for
// a link this reports the target.
bool IsReadOnly(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

// Clears only the owner write bit and keeps the other bits. Like fs::status, fs::permissions here
// follows a link to its target.
void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
}

// C:\GAMES\FV (the folder to work in) and C:\DEST (where copies go) hold a.txt, b.txt and RO.TXT
// (read-only); C:\OTHER, the folder that links will point to, holds the same names with other
// content.
class OpenedFolder : public MachineTest {
 protected:
  // Each file holds its folder's name and its own, such as "FV a.txt" or "OTHER b.txt", so later
  // checks can tell which folder a copy came from. RO.TXT is made read-only only after it is
  // written.
  void SetUp() override {
    MachineTest::SetUp();
    for (const fs::path& folder : {Fv(), Dest(), Other()}) {
      const std::string owner = folder.filename().string();
      for (const char* name : {"a.txt", "b.txt", "RO.TXT"}) {
        WriteHostFile(folder / name, owner + " " + name);
      }
      MakeReadOnly(folder / "RO.TXT");
    }
  }
  fs::path Fv() const { return DriveHost('c') / "GAMES" / "FV"; }
  fs::path Dest() const { return DriveHost('c') / "DEST"; }
  fs::path Other() const { return DriveHost('c') / "OTHER"; }

  // EXPECT rather than ASSERT, so a failure reports the path and error and still returns the
  // value, which may be null, for the caller's ASSERT.
  std::shared_ptr<Folder> Open(const std::string& path) {
    auto folder = M().OpenFolder(path);
    EXPECT_TRUE(folder.ok()) << path << " gave " << folder.error;
    return folder.value;
  }
  // Moves a folder away and puts a link to C:\OTHER in its place.
  void SwapForALink(const fs::path& folder, const fs::path& movedTo) {
    // The rename comes first, so the name is free again before the link is made there.
    fs::rename(folder, movedTo);
    fs::create_directory_symlink(Other(), folder);
  }
  void ExpectOtherUntouched() {
    // HostNames lists in byte order, so "RO.TXT" comes before "a.txt".
    EXPECT_EQ(HostNames(Other()), (std::vector<std::string>{"RO.TXT", "a.txt", "b.txt"}));
    for (const char* name : {"a.txt", "b.txt", "RO.TXT"}) {
      EXPECT_EQ(ReadHostFile(Other() / name), std::string("OTHER ") + name) << name;
    }
    EXPECT_TRUE(IsReadOnly(Other() / "RO.TXT"));
  }
};

TEST_F(OpenedFolder, WorksInTheFolderItOpenedAfterASwapForALink) {
  // Both folders are opened before the swap, so every call after it must reach the moved folders,
  // not C:\OTHER.
  auto fv = Open("c:\\games\\fv");
  auto dest = Open("C:\\DEST");
  ASSERT_TRUE(fv && dest);
  EXPECT_EQ(fv->Path(), "C:\\GAMES\\FV");
  WriteHostFile(Fv() / "only-here.txt", "x");

  SwapForALink(Fv(), Tmp() / "fv-moved");
  SwapForALink(Dest(), Tmp() / "dest-moved");

  auto files = fv->Files();
  ASSERT_TRUE(files.ok());
  // Files sorts without regard to case, unlike host byte order, and keeps each name's stored
  // spelling.
  EXPECT_EQ(files.value, (std::vector<std::string>{"a.txt", "b.txt", "only-here.txt", "RO.TXT"}));
  EXPECT_TRUE(fv->DeleteFile("A.TXT").ok());
  EXPECT_TRUE(fv->SetNormalAttributes("ro.txt").ok());
  EXPECT_TRUE(fv->CopyFile("B.TXT", *dest).ok());
  EXPECT_TRUE(fv->CopyFile("only-here.txt", *dest).ok());
  // The read-only mark is cleared first, because deleting a read-only file fails, as the read-only
  // delete in ANameIsNeverReadAsAPath shows.
  EXPECT_TRUE(dest->SetNormalAttributes("RO.TXT").ok());
  EXPECT_TRUE(dest->DeleteFile("ro.txt").ok());

  ExpectOtherUntouched();
  EXPECT_FALSE(HostExists(Tmp() / "fv-moved" / "a.txt"));
  EXPECT_FALSE(IsReadOnly(Tmp() / "fv-moved" / "RO.TXT"));
  EXPECT_EQ(ReadHostFile(Tmp() / "dest-moved" / "b.txt"), "FV b.txt");  // in its stored spelling
  EXPECT_EQ(ReadHostFile(Tmp() / "dest-moved" / "only-here.txt"), "x");
  // RO.TXT is gone from the moved destination, because it was made writable and then deleted.
  EXPECT_EQ(HostNames(Tmp() / "dest-moved"),
            (std::vector<std::string>{"a.txt", "b.txt", "only-here.txt"}));
}

TEST_F(OpenedFolder, FollowsTheMachinesLinksAtOpenAndDeletesAnEntryLinkAsALink) {
  // Opening through this folder link must still give the folder it points to, while Path keeps the
  // spelling given.
  fs::create_directory_symlink(Fv(), DriveHost('c') / "LINKED");  // a folder link on the path
  WriteHostFile(Tmp() / "precious", "precious");
  MakeReadOnly(Tmp() / "precious");
  fs::create_symlink(Tmp() / "precious", Fv() / "link.txt");
  fs::create_directory_symlink(Other(), Fv() / "linkdir");
  auto fv = Open("C:\\LINKED");
  ASSERT_TRUE(fv);
  EXPECT_EQ(fv->Path(), "C:\\LINKED");
  auto files = fv->Files();
  ASSERT_TRUE(files.ok());
  // The file link is listed, but the link to a folder is not.
  EXPECT_EQ(files.value, (std::vector<std::string>{"a.txt", "b.txt", "link.txt", "RO.TXT"}));

  // The call succeeds on a link without changing its target: precious stays read-only below.
  EXPECT_TRUE(fv->SetNormalAttributes("link.txt").ok());  // a link is left as it is
  // Deleting either link removes the link itself, and the files behind it stay as they were.
  EXPECT_TRUE(fv->DeleteFile("LINK.TXT").ok());
  EXPECT_TRUE(fv->DeleteFile("linkdir").ok());
  EXPECT_FALSE(HostExists(Fv() / "link.txt"));
  EXPECT_FALSE(HostExists(Fv() / "linkdir"));
  EXPECT_EQ(ReadHostFile(Tmp() / "precious"), "precious");
  EXPECT_TRUE(IsReadOnly(Tmp() / "precious"));
  ExpectOtherUntouched();

  // A copy onto a link planted at the target's name replaces the link.
  fs::create_symlink(Tmp() / "precious", Dest() / "planted.txt");
  WriteHostFile(Fv() / "planted.txt", "new");
  auto dest = Open("C:\\DEST");
  ASSERT_TRUE(dest);
  // The copy puts a regular file at the name, so neither the link nor precious is written through.
  EXPECT_TRUE(fv->CopyFile("planted.txt", *dest).ok());
  EXPECT_FALSE(fs::is_symlink(Dest() / "planted.txt"));
  EXPECT_EQ(ReadHostFile(Dest() / "planted.txt"), "new");
  EXPECT_EQ(ReadHostFile(Tmp() / "precious"), "precious");
}

TEST_F(OpenedFolder, ANameIsNeverReadAsAPath) {
  WriteHostFile(DriveHost('c') / "GAMES" / "VICTIM.TXT", "victim");
  // A single host file whose name holds backslashes and dots, not a path.
  WriteHostFile(Fv() / "x\\..\\VICTIM.TXT", "hostile");  // one host name
  WriteHostFile(Fv() / "a.txt.", "hostile");
  fs::create_directory(Fv() / "sub");
  WriteHostFile(Fv() / "sub" / "a.txt", "in sub");
  auto fv = Open("C:\\GAMES\\FV");
  auto dest = Open("C:\\DEST");
  ASSERT_TRUE(fv && dest);
  // Each name fails with the same error in all three calls, even those that exist on the host,
  // such as "a.txt." and "x\..\VICTIM.TXT". Nothing may be read as a path, a drive, a wildcard or
  // a device.
  for (const std::string name :
       {"..\\VICTIM.TXT", "../VICTIM.TXT", "x\\..\\VICTIM.TXT", "sub\\a.txt", "sub/a.txt",
        "\\GAMES\\VICTIM.TXT", "C:VICTIM.TXT", "C:\\GAMES\\VICTIM.TXT", "..", ".", "", "a.txt.",
        "a.txt ", "a*", "a?.txt", "CON", "nul.txt", "tab\tname"}) {
    EXPECT_EQ(fv->DeleteFile(name).error, 52) << name;
    EXPECT_EQ(fv->SetNormalAttributes(name).error, 52) << name;
    EXPECT_EQ(fv->CopyFile(name, *dest).error, 52) << name;
  }
  EXPECT_EQ(fv->DeleteFile("none.txt").error, 53);
  // Deleting the folder sub reports it as not found, while copying it fails with a different code.
  EXPECT_EQ(fv->DeleteFile("SUB").error, 53);  // a folder is no file
  EXPECT_EQ(fv->DeleteFile("RO.TXT").error, 70);
  EXPECT_EQ(fv->CopyFile("none.txt", *dest).error, 53);
  EXPECT_EQ(fv->CopyFile("sub", *dest).error, 75);
  EXPECT_EQ(fv->CopyFile("RO.TXT", *dest).error, 70);

  // Nothing outside FV was touched, and no listed name was deleted or copied.
  EXPECT_EQ(ReadHostFile(DriveHost('c') / "GAMES" / "VICTIM.TXT"), "victim");
  EXPECT_EQ(ReadHostFile(Fv() / "x\\..\\VICTIM.TXT"), "hostile");
  EXPECT_EQ(ReadHostFile(Fv() / "a.txt."), "hostile");
  EXPECT_EQ(ReadHostFile(Fv() / "sub" / "a.txt"), "in sub");
  EXPECT_EQ(HostNames(Fv()), (std::vector<std::string>{"RO.TXT", "a.txt", "a.txt.", "b.txt", "sub",
                                                       "x\\..\\VICTIM.TXT"}));
  EXPECT_EQ(HostNames(Dest()), (std::vector<std::string>{"RO.TXT", "a.txt", "b.txt"}));
  EXPECT_EQ(ReadHostFile(Dest() / "a.txt"), "DEST a.txt");
}

// Of two entries whose names differ only in letter case, every spelling names the first in byte
// order of the host names, A.TXT; once that is deleted, every spelling names the other, a.txt.
TEST_F(OpenedFolder, DeletingOneOfTwoSpellingsBringsTheOtherToLight) {
  // A.TXT now sits beside a.txt. "A.TXT" comes first in byte order, so every spelling resolves to
  // it.
  WriteHostFile(Fv() / "A.TXT", "FV A.TXT");
  auto fv = Open("C:\\GAMES\\FV");
  auto dest = Open("C:\\DEST");
  ASSERT_TRUE(fv && dest);
  EXPECT_EQ(fv->Files().value, (std::vector<std::string>{"A.TXT", "b.txt", "RO.TXT"}));
  EXPECT_TRUE(fv->CopyFile("a.txt", *dest).ok());
  // The copy lands in the destination's existing a.txt, keeping that spelling, but carries the
  // content of FV's A.TXT.
  EXPECT_EQ(ReadHostFile(Dest() / "a.txt"), "FV A.TXT");
  EXPECT_TRUE(fv->DeleteFile("a.txt").ok());
  EXPECT_FALSE(HostExists(Fv() / "A.TXT"));

  // With A.TXT gone, the listing shows the other spelling, a.txt.
  EXPECT_EQ(fv->Files().value, (std::vector<std::string>{"a.txt", "b.txt", "RO.TXT"}));
  for (const char* spelling : {"A.TXT", "a.txt", "A.txt"}) {
    EXPECT_TRUE(fv->SetNormalAttributes(spelling).ok()) << spelling;
    EXPECT_TRUE(fv->CopyFile(spelling, *dest).ok()) << spelling;
    EXPECT_EQ(ReadHostFile(Dest() / "a.txt"), "FV a.txt") << spelling;
  }
  EXPECT_TRUE(fv->DeleteFile("A.TXT").ok());
  EXPECT_FALSE(HostExists(Fv() / "a.txt"));
  // Both spellings are now deleted, so any name gives the not-found code.
  EXPECT_EQ(fv->DeleteFile("a.txt").error, 53);
  EXPECT_EQ(HostNames(Dest()), (std::vector<std::string>{"RO.TXT", "a.txt", "b.txt"}));
}

TEST_F(OpenedFolder, OpeningFailsAsThePathsOtherCallsDo) {
  WriteHostFile(DriveHost('c') / "FILE.TXT", "x");
  const struct {
    const char* path;
    int error;
  } cases[] = {
      {"C:\\NONE", 76}, {"C:\\FILE.TXT", 76}, {"C:\\NONE\\X", 76}, {"C:\\A*", 52}, {"Q:\\", 68},
  };
  // A missing folder, a file and a missing parent all fail with one code, a wildcard with another,
  // and an unknown drive with a third.
  for (const auto& c : cases) EXPECT_EQ(M().OpenFolder(c.path).error, c.error) << c.path;
  auto root = M().OpenFolder("C:\\");
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root.value->Path(), "C:\\");
  // Files lists files only: GAMES, DEST and OTHER, made by SetUp, do not appear.
  EXPECT_EQ(root.value->Files().value, std::vector<std::string>{"FILE.TXT"});
}

// A double fails one call of the folders it opens; the others, a copy to a wrapped folder among
// them, reach the machine.
class RefusesToDelete : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // Each folder that opens is wrapped in Refusing, and a failed open is returned unchanged.
  platform::Result<std::shared_ptr<Folder>> OpenFolder(const std::string& path) override {
    auto folder = ForwardingPlatform::OpenFolder(path);
    if (!folder.ok()) return folder;
    return platform::Result<std::shared_ptr<Folder>>::Of(
        std::make_shared<Refusing>(std::move(folder.value)));
  }

 private:
  // Passes every call to the wrapped folder except a delete of b.txt.
  class Refusing : public platform::ForwardingFolder {
   public:
    using ForwardingFolder::ForwardingFolder;
    platform::Status DeleteFile(const std::string& name) override {
      // The comparison is exact, so a spelling such as "B.TXT" still reaches the machine.
      if (name == "b.txt") return platform::Status{57};
      return ForwardingFolder::DeleteFile(name);
    }
  };
};

TEST_F(OpenedFolder, ADoubleFailsOneFolderCall) {
  RefusesToDelete platform(M());
  auto fv = platform.OpenFolder("C:\\GAMES\\FV");
  auto dest = platform.OpenFolder("C:\\DEST");
  ASSERT_TRUE(fv.ok() && dest.ok());
  EXPECT_EQ(fv.value->DeleteFile("b.txt").error, 57);
  EXPECT_TRUE(HostExists(Fv() / "b.txt"));
  // Other names still delete on the machine through the wrapper.
  EXPECT_TRUE(fv.value->DeleteFile("a.txt").ok());
  EXPECT_FALSE(HostExists(Fv() / "a.txt"));
  WriteHostFile(Fv() / "new.txt", "new");
  EXPECT_TRUE(fv.value->CopyFile("new.txt", *dest.value).ok());
  EXPECT_EQ(ReadHostFile(Dest() / "new.txt"), "new");
  auto plain = M().OpenFolder("C:\\GAMES\\FV");
  ASSERT_TRUE(plain.ok());
  // A plain folder can copy into a wrapped one, so the copy's target need not be unwrapped.
  EXPECT_TRUE(plain.value->CopyFile("b.txt", *dest.value).ok());
  EXPECT_EQ(ReadHostFile(Dest() / "b.txt"), "FV b.txt");
}

}  // namespace
