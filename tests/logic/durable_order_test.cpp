// What the completion box and the removal's report say is on the disk: the install flushes every
// file system it wrote to before the record is written, the removal flushes its deletions before
// it reports them, and a flush that fails is never followed by a report of success.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/forwarding_platform.h"
#include "support/setup_facts.h"
#include "support/setup_session.h"
#include "support/temp_machine.h"

using testing_support::PressInstall;
using testing_support::PressUninstall;
using testing_support::SetupSession;
using testing_support::TempMachine;

using testing_support::facts::kCompleted;
using testing_support::facts::kRecord;
using testing_support::facts::kRemoved;
using testing_support::facts::kWarning;

namespace {

// Logs, in order, every call that writes or deletes and every flush with its paths; a flush
// fails when told to, as a disk that could not store what was written.
class WriteLog : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // Every write, deletion, link, record and flush, in the order issued.
  std::vector<std::string> log;
  // The paths of the latest flush only; each flush replaces them.
  std::vector<std::string> flushed;
  // When set, each flush is logged and then returns a device I/O error.
  bool failFlush = false;

  // Wraps each opened folder so that copies and deletions made through it are logged as well;
  // these entries carry only the bare name, not a full path.
  class LoggedFolder : public platform::ForwardingFolder {
   public:
    LoggedFolder(std::shared_ptr<platform::Folder> target, WriteLog& log)
        : ForwardingFolder(std::move(target)), log_(log) {}
    platform::Status CopyFile(const std::string& name, platform::Folder& target) override {
      log_.log.push_back("copy " + name);
      return ForwardingFolder::CopyFile(name, target);
    }
    platform::Status DeleteFile(const std::string& name) override {
      log_.log.push_back("delete " + name);
      return ForwardingFolder::DeleteFile(name);
    }

   private:
    WriteLog& log_;
  };

  // A failed open is returned as it is. A successful one is wrapped with a reference to this
  // WriteLog, which must outlive the folder.
  platform::Result<std::shared_ptr<platform::Folder>> OpenFolder(const std::string& path) override {
    auto opened = ForwardingPlatform::OpenFolder(path);
    if (!opened.ok()) return opened;
    return platform::Result<std::shared_ptr<platform::Folder>>::Of(
        std::make_shared<LoggedFolder>(opened.value, *this));
  }
  platform::Status CopyFile(const std::string& source, const std::string& target) override {
    log.push_back("copy " + target);
    return ForwardingPlatform::CopyFile(source, target);
  }
  platform::Status DeleteFile(const std::string& path) override {
    log.push_back("delete " + path);
    return ForwardingPlatform::DeleteFile(path);
  }
  platform::Status CreateShellLink(const std::string& folder, const std::string& caption,
                                   const std::string& target,
                                   const std::string& arguments) override {
    log.push_back("link " + caption);
    return ForwardingPlatform::CreateShellLink(folder, caption, target, arguments);
  }
  platform::Status WriteProfileString(const std::string& file, const std::string& section,
                                      const std::string& key, const std::string& value) override {
    log.push_back("record");
    return ForwardingPlatform::WriteProfileString(file, section, key, value);
  }
  platform::Status Flush(const std::vector<std::string>& paths) override {
    log.push_back("flush");
    flushed = paths;
    // A failing flush is not passed on to the wrapped platform.
    if (failFlush) return {platform::kDeviceIoError};
    return ForwardingPlatform::Flush(paths);
  }
};

// The texts of the boxes shown, in order.
std::vector<std::string> BoxTexts(const SetupSession& s) {
  std::vector<std::string> texts;
  for (const auto& box : s.window.boxes) texts.push_back(box.text);
  return texts;
}

std::size_t Position(const std::vector<std::string>& log, const std::string& entry) {
  // Index of the first match, or log.size() when the entry is absent, so a missing entry fails
  // every comparison with the flush below.
  return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}

TEST(DurableOrder, TheInstallFlushesWhatItWroteBeforeTheRecord) {
  TempMachine machine;
  WriteLog writes(machine.Machine());
  SetupSession s(writes);
  s.Start();
  PressInstall(s);

  ASSERT_TRUE(s.Ended());
  EXPECT_EQ(BoxTexts(s), std::vector<std::string>{kCompleted});
  const auto& log = writes.log;
  // One flush, after every copy and shortcut, and the record after it.
  ASSERT_EQ(std::count(log.begin(), log.end(), "flush"), 1);
  const std::size_t flush = Position(log, "flush");
  EXPECT_EQ(Position(log, "record"), flush + 1);
  // The record is the last entry, one past the flush.
  EXPECT_EQ(log.size(), flush + 2) << "nothing is written after the record";
  EXPECT_LT(Position(log, "copy FERRAVIN.EXE"), flush);
  // The library copy is logged by its full target path because it is copied by path, while the
  // game's files go through a folder and log their bare names.
  EXPECT_LT(Position(log, "copy C:\\WINDOWS\\SYSTEM\\msvbvm50.dll"), flush);
  EXPECT_LT(Position(log, "link Ferravin Vorns Read Me"), flush);
  // The file systems of the target, the system folder and the Start menu's program folder.
  EXPECT_EQ(writes.flushed,
            (std::vector<std::string>{"C:\\Ferravin Vorns", "C:\\WINDOWS\\SYSTEM\\",
                                      "C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns"}));
}

TEST(DurableOrder, ABareDriveTargetIsFlushedAsItsRoot) {
  TempMachine machine;
  WriteLog writes(machine.Machine());
  SetupSession s(writes);
  s.Start();
  testing_support::TypeTargetPath(s, "C:\\");
  PressInstall(s);

  ASSERT_TRUE(s.Ended());
  ASSERT_FALSE(writes.flushed.empty());
  // The first path flushed, the target, is the root "C:\" rather than the bare "C:".
  EXPECT_EQ(writes.flushed.front(), "C:\\");
}

TEST(DurableOrder, AFailedFlushIsNeverReportedAsAnInstall) {
  TempMachine machine;
  WriteLog writes(machine.Machine());
  writes.failFlush = true;
  SetupSession s(writes);
  s.Start();
  // With the flush failing, the install ends with a single box.
  PressInstall(s);

  ASSERT_TRUE(s.Ended());
  // No record exists, since it is written only after a successful flush.
  EXPECT_FALSE(machine.Exists(kRecord));
  ASSERT_EQ(s.window.boxes.size(), 1u);
  // Run-time error 57 is the device I/O error the failed flush returned, shown as the only box in
  // place of the completion box.
  EXPECT_NE(s.window.boxes[0].text.find("Run-time error '57'"), std::string::npos)
      << s.window.boxes[0].text;
}

TEST(DurableOrder, TheRemovalIsReportedOnlyOnceItsDeletionsAreFlushed) {
  for (const bool failFlush : {false, true}) {
    SCOPED_TRACE(failFlush ? "the flush fails" : "the flush succeeds");
    TempMachine machine;
    {
      // The install runs on the plain machine, so the log and flushed list below hold only the
      // removal's calls.
      SetupSession installer(machine.Machine());
      installer.Start();
      PressInstall(installer);
      ASSERT_TRUE(machine.Exists(kRecord));
    }
    WriteLog writes(machine.Machine());
    writes.failFlush = failFlush;
    SetupSession s(writes);
    s.Start();
    PressUninstall(s);

    ASSERT_TRUE(s.Ended());
    const auto& log = writes.log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "flush") << "every deletion comes before the flush";
    // The removal flushes the target and the Windows folder.
    EXPECT_EQ(writes.flushed, (std::vector<std::string>{"C:\\Ferravin Vorns", "C:\\WINDOWS\\"}));
    // A failed flush turns the removal's final box into the warning.
    EXPECT_EQ(BoxTexts(s).back(), failFlush ? kWarning : kRemoved);
  }
}

}  // namespace
