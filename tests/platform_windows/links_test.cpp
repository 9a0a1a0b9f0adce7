// Links on the real machine: a symbolic link or junction in a folder the setup works in is
// deleted or replaced as the link, never followed out of the folder; whatever it leads to stays
// as it was. Where the system follows a link that it should have opened as one (Wine's links are
// the host's), the work is refused instead.
#include "scratch_fixture.h"

namespace platform_windows_test {
namespace {

class Links : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    MakeFolder("Game");
    MakeFolder("Precious");
    Write("Precious\\Save.dat", "the user's");
    Write("Precious\\Notes.txt", "the user's notes");
  }
  void Link(const std::string& relative, const std::string& target, bool folder) {
    if (!MakeLink(relative, target, folder)) GTEST_SKIP() << "this system makes no links here";
  }
  void ExpectPreciousUntouched() {
    EXPECT_EQ(Read("Precious\\Save.dat"), "the user's");
    EXPECT_EQ(Read("Precious\\Notes.txt"), "the user's notes");
  }
};

TEST_F(Links, DeletingALinkNeverDeletesWhatItLeadsTo) {
  Link("Game\\README.TXT", "Precious\\Save.dat", false);
  Link("Game\\DATA", "Precious", true);
  auto game = M().OpenFolder(At("Game"));
  ASSERT_TRUE(game.ok());
  for (const char* name : {"README.TXT", "DATA"}) {
    const platform::Status status = game.value->DeleteFile(name);
    // The link goes, or the work is refused; what it leads to stays.
    EXPECT_TRUE(status.ok() || status.error == 70) << name << " " << status.error;
    EXPECT_EQ(Exists(std::string("Game\\") + name), !status.ok()) << name;
    ExpectPreciousUntouched();
  }
  Link("Game\\Again.txt", "Precious\\Save.dat", false);
  const platform::Status byPath = M().DeleteFile(At("Game\\Again.txt"));
  EXPECT_TRUE(byPath.ok() || byPath.error == 70) << byPath.error;
  ExpectPreciousUntouched();
}

TEST_F(Links, ALinkedFolderIsNeverRemoved) {
  MakeFolder("Empty");
  Link("Game\\Gone", "Empty", true);
  Link("Game\\Data", "Precious", true);
  // Not a folder of its own: nothing is removed, neither the link nor what it leads to.
  EXPECT_EQ(M().RemoveDirectory(At("Game\\Gone")).error, 76);
  EXPECT_EQ(M().RemoveDirectory(At("Game\\Data")).error, 76);
  EXPECT_TRUE(Exists("Empty"));
  ExpectPreciousUntouched();
}

TEST_F(Links, ACopyReplacesALinkPlantedAtItsNameAndNeverWritesThroughIt) {
  MakeFolder("Dist");
  Write("Dist\\README.TXT", "the game's readme");
  Link("Game\\README.TXT", "Precious\\Save.dat", false);
  auto dist = M().OpenFolder(At("Dist"));
  auto game = M().OpenFolder(At("Game"));
  ASSERT_TRUE(dist.ok() && game.ok());
  ASSERT_TRUE(dist.value->CopyFile("README.TXT", *game.value).ok());
  EXPECT_EQ(Read("Game\\README.TXT"), "the game's readme");
  EXPECT_EQ(Attributes("Game\\README.TXT") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  ExpectPreciousUntouched();
}

TEST_F(Links, AProfileWriteReplacesALinkPlantedAtItsName) {
  Link("Game\\ferravin.ini", "Precious\\Notes.txt", false);
  ASSERT_TRUE(M().WriteProfileString(At("Game\\ferravin.ini"), "Settings", "InstallPath",
                                     "C:\\Ferravin Vorns")
                  .ok());
  EXPECT_EQ(M().ReadProfileString(At("Game\\ferravin.ini"), "Settings", "InstallPath"),
            "C:\\Ferravin Vorns");
  EXPECT_EQ(Attributes("Game\\ferravin.ini") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  // Nothing of what the link led to was read into the new file.
  EXPECT_EQ(Read("Game\\ferravin.ini").find("notes"), std::string::npos);
  ExpectPreciousUntouched();
}

TEST_F(Links, AFolderOpenedThroughALinkIsTheFolderItLeadsTo) {
  Link("Shortcut", "Precious", true);
  auto through = M().OpenFolder(At("Shortcut"));
  ASSERT_TRUE(through.ok());
  EXPECT_EQ(through.value->Identity().value, M().Identity(At("Precious")).value);
  auto files = through.value->Files();
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(files.value, (std::vector<std::string>{"Notes.txt", "Save.dat"}));
}

}  // namespace
}  // namespace platform_windows_test
