// The matrix's own instrument: the fault double fails exactly the chosen call, counting the calls
// on a folder it opened with the platform's, and passes every other call through.
#include "faults/fault_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_machine.h"

namespace {

TEST(FaultDouble, FailsExactlyTheChosenCallOfAFolderItOpened) {
  // OpenFolder, Folder::Files, Folder::SetNormalAttributes, Folder::DeleteFile.
  for (std::size_t failing = 1; failing <= 4; ++failing) {
    SCOPED_TRACE(failing);
    testing_support::TempMachine machine;
    machine.WriteFile("C:\\GAMES\\OLD.TXT", "old");
    faults::FaultPlatform faults(machine.Machine(), failing, 57);

    auto folder = faults.OpenFolder("C:\\GAMES");
    std::vector<int> errors{folder.error};
    if (folder.ok()) {
      errors.push_back(folder.value->Files().error);
      errors.push_back(folder.value->SetNormalAttributes("OLD.TXT").error);
      errors.push_back(folder.value->DeleteFile("OLD.TXT").error);
    }

    EXPECT_TRUE(faults.Injected());
    EXPECT_EQ(errors[failing - 1], 57);
    for (std::size_t i = 0; i < errors.size(); ++i) {
      if (i == failing - 1) continue;
      EXPECT_EQ(errors[i], 0) << "call " << i + 1;
    }
    // A failed call does no work: the file stays when the folder could not be opened or the
    // deletion itself failed, and goes otherwise.
    EXPECT_EQ(machine.Exists("C:\\GAMES\\OLD.TXT"), failing == 1 || failing == 4);
    ASSERT_FALSE(faults.Calls().empty());
    EXPECT_EQ(faults.Calls()[0].name, "OpenFolder");
  }
}

}  // namespace
