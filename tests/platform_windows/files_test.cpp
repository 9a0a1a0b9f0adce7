// File and directory operations of the real machine by path: copies, deletions, folders made and
// removed, flushes and file versions.
#include "scratch_fixture.h"
#include "support/pe_image.h"

namespace platform_windows_test {
namespace {

using Files = ScratchTest;

// M() is the real machine under test, and At gives a path inside the scratch folder. The target
// already exists under another case, and the listing below shows the copy wrote into that entry
// rather than adding a second one.
TEST_F(Files, CopyByPathReplacesTheTargetAndNamesTheFailingSide) {
  MakeFolder("Dist");
  MakeFolder("System");
  Write("Dist\\msvbvm50.dll", "library");
  Write("System\\MSVBVM50.DLL", "older library");
  ASSERT_TRUE(M().CopyFile(At("Dist\\msvbvm50.dll"), At("System\\msvbvm50.dll")).ok());
  EXPECT_EQ(Read("System\\MSVBVM50.DLL"), "library");
  EXPECT_EQ(RawNames("System"), std::vector<std::string>{"MSVBVM50.DLL"});
  // A copy under another name.
  ASSERT_TRUE(M().CopyFile(At("Dist\\msvbvm50.dll"), At("System\\Copy.dll")).ok());
  EXPECT_EQ(Read("System\\Copy.dll"), "library");

  // Each failure gives an error number plus atSource, which tells whether the source or the target
  // caused it: 53 for a missing source file, 76 for a missing folder on either side, 75 where a
  // folder stands in place of a file, and 52 for a name holding a character such as |.
  const struct {
    std::string source;
    std::string target;
    int error;
    bool atSource;
  } cases[] = {
      {At("Dist\\gone.dll"), At("System\\x.dll"), 53, true},
      {At("Gone\\x.dll"), At("System\\x.dll"), 76, true},
      {At("Dist"), At("System\\x.dll"), 75, true},
      {At("Dist\\msvbvm50.dll"), At("Gone\\x.dll"), 76, false},
      {At("Dist\\msvbvm50.dll"), At(""), 75, false},
      {At("Dist\\msvbvm50.dll"), At("bad|name.dll"), 52, false},
  };
  for (const auto& c : cases) {
    const platform::Status status = M().CopyFile(c.source, c.target);
    EXPECT_EQ(status.error, c.error) << c.source << " -> " << c.target;
    EXPECT_EQ(status.atSource, c.atSource) << c.source << " -> " << c.target;
  }
}

TEST_F(Files, DeleteByPath) {
  MakeFolder("Dir");
  Write("Dir\\f.txt", "x");
  // The name matches in any case.
  EXPECT_TRUE(M().DeleteFile(At("dir\\F.TXT")).ok());
  EXPECT_FALSE(Exists("Dir\\f.txt"));
  EXPECT_EQ(M().DeleteFile(At("Dir\\f.txt")).error, 53);
  EXPECT_EQ(M().DeleteFile(At("Gone\\f.txt")).error, 76);
  // A folder given to DeleteFile is reported like a missing file and left in place.
  EXPECT_EQ(M().DeleteFile(At("Dir")).error, 53);
  EXPECT_TRUE(Exists("Dir"));
}

TEST_F(Files, MakeAndRemoveDirectories) {
  Write("file.txt", "x");
  EXPECT_TRUE(M().MakeDirectory(At("New")).ok());
  EXPECT_NE(Attributes("New") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // Root of the scratch drive, built from its letter.
  const std::string root{Drive(), ':', '\\'};
  // Making a folder where any entry already exists, in any case, or at a drive root gives 75; a
  // missing parent or an empty path gives 76.
  const struct {
    std::string path;
    int error;
  } makes[] = {{At("new"), 75}, {At("file.txt"), 75}, {At("Gone\\New"), 76}, {root, 75},
               {"", 76},        {At("a>b"), 52}};
  for (const auto& c : makes) EXPECT_EQ(M().MakeDirectory(c.path).error, c.error) << c.path;

  // A relative name lies in the current directory of the current drive.
  ASSERT_TRUE(M().ChangeDrive(Drive()).ok());
  ASSERT_TRUE(M().ChangeDirectory(At("New")).ok());
  EXPECT_TRUE(M().MakeDirectory("Inner").ok());
  EXPECT_TRUE(Exists("New\\Inner"));

  Write("New\\Inner\\keep.txt", "x");
  EXPECT_EQ(M().RemoveDirectory(At("New\\Inner")).error, 75);  // not empty
  EXPECT_TRUE(Exists("New\\Inner\\keep.txt"));
  EXPECT_TRUE(M().DeleteFile(At("New\\Inner\\keep.txt")).ok());
  EXPECT_TRUE(M().RemoveDirectory(At("New\\INNER")).ok());
  EXPECT_FALSE(Exists("New\\Inner"));
  // RemoveDirectory gives 76 both for a missing folder and for a file, and 75 for a drive root.
  EXPECT_EQ(M().RemoveDirectory(At("New\\Inner")).error, 76);
  EXPECT_EQ(M().RemoveDirectory(At("file.txt")).error, 76);
  EXPECT_EQ(M().RemoveDirectory(root).error, 75);
}

TEST_F(Files, FlushTakesFoldersFilesAndNamesNotMade) {
  MakeFolder("Game");
  Write("Game\\f.txt", "x");
  // Every kind of path is accepted without failure: folders, files, names never made, a missing
  // folder and the root of a drive that is absent; an empty list is fine too.
  EXPECT_TRUE(M().Flush({At("Game"), At("Game\\f.txt"), At("Game\\not made"), At("Gone\\x"),
                         std::string{MissingDrive(), ':', '\\'}})
                  .ok());
  EXPECT_TRUE(M().Flush({}).ok());
}

TEST_F(Files, FileVersionFromTheVersionResource) {
  using testing_support::BuildPeImage;
  using testing_support::FileVersion;
  MakeFolder("Dir");
  // The same FileVersion value is written into the image's version resource and expected back.
  Write("Dir\\versioned.dll", BuildPeImage(FileVersion(5, 0, 37, 24)));
  Write("Dir\\plain.dll", BuildPeImage(0, {.versionResource = false}));
  Write("Dir\\text.txt", "not a program");

  auto versioned = M().FileVersion(At("Dir\\VERSIONED.DLL"));
  ASSERT_TRUE(versioned.ok());
  EXPECT_EQ(versioned.value, FileVersion(5, 0, 37, 24));
  // A program without a version resource and a file that is no program both succeed with an empty
  // version; only path problems are errors.
  for (const char* name : {"plain.dll", "text.txt"}) {
    auto none = M().FileVersion(At(std::string("Dir\\") + name));
    ASSERT_TRUE(none.ok()) << name;
    EXPECT_EQ(none.value, std::nullopt) << name;
  }
  EXPECT_EQ(M().FileVersion(At("Dir\\gone.dll")).error, 53);
  EXPECT_EQ(M().FileVersion(At("Gone\\x.dll")).error, 76);
  EXPECT_EQ(M().FileVersion(At("Dir")).error, 75);
}

}  // namespace
}  // namespace platform_windows_test
