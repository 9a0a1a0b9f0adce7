// The payload and run-time library copy, seen through whole installs: what arrives in the target
// folder and the system directory, with which attributes, and how far the progress bar grows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "platform/forwarding_platform.h"
#include "support/setup_facts.h"
#include "support/setup_fixture.h"
#include "support/setup_session.h"

namespace fs = std::filesystem;
using testing_support::MachineOptions;
using testing_support::SetupFixture;

using testing_support::facts::kCompleted;
using testing_support::facts::kLibrary;
using testing_support::facts::kRecord;

namespace {

constexpr const char* kTarget = "C:\\Ferravin Vorns";
// The progress bar's width before any growth. Every expected width is this value plus the growth.
constexpr int kBarDesignWidth = 1;

bool OwnerCanWrite(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

MachineOptions WithPayload(std::vector<std::string> payload) {
  MachineOptions options;
  options.payload = std::move(payload);
  return options;
}

// The write bits of owner, group and others are removed, and the read bits are kept.
void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::vector<std::string> BoxTexts(const SetupFixture& f) {
  std::vector<std::string> texts;
  for (const auto& box : f.window.boxes) texts.push_back(box.text);
  return texts;
}

// Starts the setup and presses "Install" with the default target path.
void StartAndInstall(SetupFixture& f) {
  f.Start();
  ASSERT_FALSE(f.Ended());
  testing_support::PressInstall(f);
}

// Hidden dot-files and files in a subfolder are not listed as payload. The install still
// completes, with the bar shown at its design width and the record and library made.
TEST(PayloadCopy, NothingListedCopiesNothingAndTheInstallCompletes) {
  struct Case {
    const char* name;
    std::vector<std::string> hidden;     // hidden files in the payload folder
    std::vector<std::string> subfolder;  // files inside a subfolder DATA of the payload folder
  };
  const Case cases[] = {
      {"empty payload folder", {}, {}},
      {"only hidden files and a subfolder", {".hidden", ".profile.dat"}, {"INNER.DAT", "MORE.EXE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The machine is built with no payload files, and each case then writes its own into
    // D:\SETUP\win32.
    SetupFixture f(WithPayload({}));
    for (const auto& name : c.hidden) f.machine.WriteFile("D:\\SETUP\\win32\\" + name);
    for (const auto& name : c.subfolder) f.machine.WriteFile("D:\\SETUP\\win32\\DATA\\" + name);

    StartAndInstall(f);

    EXPECT_TRUE(f.Ended());
    EXPECT_EQ(BoxTexts(f), std::vector<std::string>{kCompleted});
    EXPECT_TRUE(FolderEntries(f.machine.Host(kTarget)).empty());
    EXPECT_TRUE(f.form.lblBar.Visible());
    EXPECT_EQ(f.form.lblBar.Bounds().width, kBarDesignWidth);
    EXPECT_TRUE(f.machine.Exists(kRecord));
    EXPECT_TRUE(f.machine.Exists(kLibrary));
  }
}

// The bar grows by 200 divided by the file count in whole steps, once per file. With 1 file that
// is 200, with 3 it is 66×3=198, with 7 it is 28×7=196, and with 201 it is 0×201=0.
TEST(PayloadCopy, EveryFileArrivesAndTheBarGrowsByTheWholeStepsOfTwoHundred) {
  struct Case {
    int files;
    int growth;
  };
  const Case cases[] = {{1, 200}, {3, 198}, {7, 196}, {201, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files");
    std::vector<std::string> payload;
    for (int i = 0; i < c.files; ++i) payload.push_back("FILE" + std::to_string(1000 + i) + ".DAT");
    SetupFixture f(WithPayload(payload));
    f.Start();
    // Repaints are counted only from after start-up, so only the install's repaints are counted.
    const int repaintsBefore = f.window.repaints;
    testing_support::PressInstall(f);

    ASSERT_TRUE(f.Ended());
    EXPECT_EQ(f.window.boxes.back().text, kCompleted);
    for (const auto& name : payload) {
      ASSERT_EQ(f.machine.Read(std::string(kTarget) + "\\" + name), "payload " + name + "\n");
    }
    EXPECT_EQ(f.form.lblBar.Bounds().width, kBarDesignWidth + c.growth);
    // The status text once, then the bar after every file.
    EXPECT_EQ(f.window.repaints - repaintsBefore, 1 + c.files);
  }
}

// The copy must not carry over the source's read-only state, and the other copies are writable
// too.
TEST(PayloadCopy, AReadOnlySourceArrivesWritable) {
  SetupFixture f;
  MakeReadOnly(f.machine.SetupHostDir() / "win32" / "README.TXT");

  StartAndInstall(f);

  ASSERT_TRUE(f.Ended());
  fs::path copy = f.machine.Host(std::string(kTarget) + "\\README.TXT");
  EXPECT_EQ(f.machine.Read(std::string(kTarget) + "\\README.TXT"), "payload README.TXT\n");
  EXPECT_TRUE(OwnerCanWrite(copy));
  EXPECT_TRUE(OwnerCanWrite(f.machine.Host(std::string(kTarget) + "\\FERRAVIN.EXE")));
}

// The old file is longer than the new one, so an exact match shows it was replaced whole, with no
// leftover tail.
TEST(PayloadCopy, AnEarlierInstallsFileIsReplaced) {
  SetupFixture f;
  const std::string old = std::string(kTarget) + "\\README.TXT";
  f.machine.WriteFile(old, "from an earlier install, a longer text than the new one");

  StartAndInstall(f);  // the folder exists: the question is answered Yes

  ASSERT_TRUE(f.Ended());
  EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{
                             "Directory already exists, install to this directory ?", kCompleted}));
  EXPECT_EQ(f.machine.Read(old), "payload README.TXT\n");
}

// FERRAVIN.EXE is copied, then README.TXT's missing source raises run-time error 53 in a critical
// box and the setup ends.
TEST(PayloadCopy, AFileGoneSinceStartUpStopsTheInstallAtThatFile) {
  SetupFixture f;
  f.Start();
  // Listed at start-up (in the order FERRAVIN.EXE, README.TXT, VORNEDIT.EXE), then removed.
  fs::remove(f.machine.SetupHostDir() / "win32" / "README.TXT");
  testing_support::PressInstall(f);

  ASSERT_TRUE(f.Ended());
  EXPECT_EQ(f.window.unloads, 1);
  ASSERT_EQ(f.window.boxes.size(), 1u);
  const auto& box = f.window.boxes[0];
  EXPECT_NE(box.text.find("Run-time error '53':"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("File not found"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("D:\\SETUP\\win32\\README.TXT"), std::string::npos) << box.text;
  EXPECT_EQ(box.flags, host::kCritical);

  // Only the file copied before the failure arrives.
  EXPECT_EQ(FolderEntries(f.machine.Host(kTarget)), std::vector<std::string>{"FERRAVIN.EXE"});
  // One file of three has been copied, so the bar has grown by one step: 200/3 = 66.
  EXPECT_EQ(f.form.lblBar.Bounds().width, kBarDesignWidth + 66);
  // No library, record or shortcuts exist, because the payload copy comes before all three and the
  // failure stopped the install there.
  EXPECT_FALSE(f.machine.Exists(kLibrary));
  EXPECT_FALSE(f.machine.Exists(kRecord));
  EXPECT_FALSE(f.machine.Exists("C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns"));
}

// The box names the file whose operation failed: the source when the payload folder went away
// since start-up (a copy that cannot read its source is no fault of the target).
TEST(PayloadCopy, APayloadFolderGoneSinceStartUpIsNamedInTheErrorBox) {
  // With the whole payload folder gone, the first copy fails, and its source, not the target
  // folder, is named in the box.
  SetupFixture f;
  f.Start();
  fs::remove_all(f.machine.SetupHostDir() / "win32");
  testing_support::PressInstall(f);

  ASSERT_TRUE(f.Ended());
  ASSERT_EQ(f.window.boxes.size(), 1u);
  const auto& box = f.window.boxes[0];
  EXPECT_NE(box.text.find("D:\\SETUP\\win32\\FERRAVIN.EXE"), std::string::npos) << box.text;
  EXPECT_EQ(box.text.find(kTarget), std::string::npos) << box.text;
  EXPECT_TRUE(FolderEntries(f.machine.Host(kTarget)).empty());
  EXPECT_FALSE(f.machine.Exists(kRecord));
}

// The Windows drive is full: the library's copy fails as the disk would have it.
class FullSystemDrive : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // Only a copy whose target ends in msvbvm50.dll fails, with disk full. Every other copy goes
  // through to the wrapped machine.
  platform::Status CopyFile(const std::string& source, const std::string& target) override {
    if (target.ends_with("msvbvm50.dll")) return {platform::kDiskFull};
    return ForwardingPlatform::CopyFile(source, target);
  }
};

// A warning box comes before the completion box only when the system folder has no library after
// the step, whether the source was absent or the copy failed. Either way the install goes on to
// make the shortcuts and record.
TEST(RuntimeLibrary, ALibraryMissingAfterItsStepIsNamedBeforeTheCompletion) {
  constexpr const char* kLibraryMissing =
      "The run-time library msvbvm50.dll could not be copied to the Windows system folder.";
  struct Case {
    const char* name;
    bool besideTheSetup;
    bool diskFull;
    const char* alreadyInPlace;  // the system folder's copy before the install, or none
    bool warned;
  };
  const Case cases[] = {
      {"none beside the setup", false, false, nullptr, true},
      {"the Windows drive full", true, true, nullptr, true},
      {"none beside the setup, one in place", false, false, "runtime\n", false},
      {"the Windows drive full, one in place", true, true, "runtime\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineOptions options;
    // This decides whether msvbvm50.dll is placed beside the setup.
    options.runtimeLibrary = c.besideTheSetup;
    testing_support::TempMachine machine(options);
    if (c.alreadyInPlace) machine.WriteFile(kLibrary, c.alreadyInPlace);
    FullSystemDrive full(machine.Machine());
    platform::ForwardingPlatform plain(machine.Machine());
    // The cast gives both branches of the conditional the same type, Platform&, so the session can
    // take whichever platform the case picks.
    testing_support::SetupSession s(c.diskFull ? static_cast<platform::Platform&>(full) : plain);
    s.Start();
    testing_support::PressInstall(s);

    ASSERT_TRUE(s.Ended());
    std::vector<std::string> texts;
    for (const auto& box : s.window.boxes) texts.push_back(box.text);
    const std::vector<std::string> expected =
        c.warned ? std::vector<std::string>{kLibraryMissing, kCompleted}
                 : std::vector<std::string>{kCompleted};
    EXPECT_EQ(texts, expected);
    if (c.warned) {
      EXPECT_EQ(s.window.boxes.front().flags, host::kExclamation + host::kOkOnly);
    }
    // A failed or skipped copy neither makes the library nor removes one that was already in
    // place.
    EXPECT_EQ(machine.Exists(kLibrary), c.alreadyInPlace != nullptr);
    // The install went on past the library: shortcuts and record are there.
    EXPECT_TRUE(
        machine.Exists("C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns\\Ferravin Vorns.lnk"));
    EXPECT_TRUE(machine.Exists(kRecord));
  }
}

// An older library is replaced by the new text, and the read-only source still yields a writable
// copy.
TEST(RuntimeLibrary, ReplacesAnOldCopyAndArrivesWritable) {
  SetupFixture f;
  MakeReadOnly(f.machine.SetupHostDir() / "msvbvm50.dll");
  f.machine.WriteFile(kLibrary, "an older library");

  StartAndInstall(f);

  ASSERT_TRUE(f.Ended());
  EXPECT_EQ(BoxTexts(f), std::vector<std::string>{kCompleted});
  EXPECT_EQ(f.machine.Read(kLibrary), "runtime\n");
  EXPECT_TRUE(OwnerCanWrite(f.machine.Host(kLibrary)));
}

}  // namespace
