// The run-time library in the system directory serves other programs too: a whole install
// replaces it only with a library that is not older, by the version resources of both files.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/pe_image.h"
#include "support/setup_facts.h"
#include "support/setup_fixture.h"
#include "support/setup_session.h"

using testing_support::facts::kCompleted;
using testing_support::facts::kLibrary;

namespace {

using testing_support::BuildPeImage;
using testing_support::FileVersion;
using testing_support::SetupFixture;

TEST(RuntimeLibraryVersion, AnInstallNeverPutsAnOlderLibraryInPlace) {
  const std::string v5 = BuildPeImage(FileVersion(5, 0, 81, 44));
  const std::string v6 = BuildPeImage(FileVersion(6, 0, 98, 2));
  const std::string text = "a stand-in without a version resource\n";
  // The same version in other bytes, to tell whether the equal file was replaced.
  testing_support::PeImageOptions wide;
  wide.pe32Plus = true;
  const std::string v5Other = BuildPeImage(FileVersion(5, 0, 81, 44), wide);
  struct Case {
    const char* what;
    std::string ours;                    // beside the setup
    std::optional<std::string> present;  // in the system directory before the install
    std::string after;
  };
  const Case cases[] = {
      {"none there", v5, std::nullopt, v5},
      {"older there", v6, v5, v6},
      {"same version there", v5, v5Other, v5},
      {"newer there", v5, v6, v6},
      {"one without version there", v5, text, v5},
      {"ours without version", text, v5, v5},
      {"neither with a version", text, "old text\n", text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetupFixture f;
    f.machine.WriteFile("D:\\SETUP\\msvbvm50.dll", c.ours);
    if (c.present) f.machine.WriteFile(kLibrary, *c.present);
    f.Start();
    ASSERT_FALSE(f.Ended());
    testing_support::PressInstall(f);
    ASSERT_TRUE(f.Ended());
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, kCompleted);
    EXPECT_EQ(f.machine.Read(kLibrary), c.after);
    EXPECT_EQ(f.host.ErrorNumber(), 0);
  }
}

}  // namespace
