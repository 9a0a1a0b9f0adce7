// The control model: change handlers nested in assignments, the drive, directory and file lists
// over a temporary machine.
#include "host/controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "host/host.h"
#include "host/host_error.h"
#include "platform/forwarding_platform.h"
#include "support/scripted_window.h"
#include "support/temp_machine.h"

namespace {

using testing_support::MachineOptions;
using testing_support::TempMachine;

// A host over a platform, as the window's controls use it.
struct HostOver {
  // The window is declared before the host, so it is built first and already exists when the host
  // takes it; swapping the two members would hand the host a window not yet constructed.
  explicit HostOver(platform::Platform& platform) : host(platform, window) {}
  testing_support::ScriptedWindow window;
  host::Host host;
};

// Records every notification, in order, with the moment the change handler ran.
struct Recorder : host::ControlObserver {
  // Each entry is the control's name, a colon and the aspect bits of that one notification as a
  // decimal number, so aspects raised together show as one entry.
  std::vector<std::string> events;
  void ControlChanged(host::Control& control, unsigned aspects) override {
    events.push_back(control.Name() + ":" + std::to_string(aspects));
  }
};

// Runs the step and returns the number of the HostError it throws, or 0 if it throws nothing; any
// other exception passes through to the test.
int ErrorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const host::HostError& e) {
    return e.number;
  }
  return 0;
}

TEST(TextBoxTest, ChangeHandlerRunsOnlyForADifferentText) {
  host::FocusState focus;
  host::TextBox box("txt", {}, 0, false, focus);
  int changes = 0;
  box.onChange = [&] { ++changes; };
  // The repeated "abc" is no change, and "" differs from "abc", so the handler runs twice in all.
  box.SetText("abc");
  box.SetText("abc");
  box.SetText("");
  EXPECT_EQ(changes, 2);
  box.SetFocus();
  EXPECT_TRUE(box.HasFocus());
}

TEST(DriveListTest, DriveTextsLabelsAndFailures) {
  MachineOptions options;
  options.machineIni = "[Labels]\r\nC=HARDDISK\r\n";
  TempMachine machine(options);
  // Drive e: is made a link to a folder that does not exist, so it is listed but cannot be picked;
  // Reopen makes the machine take the new drive folder.
  std::filesystem::create_directory_symlink(machine.Root() / "nowhere",
                                            machine.Root() / "machine" / "e");
  machine.Reopen();

  HostOver on(machine.Machine());
  host::DriveListBox drives("Drive1", {}, 0, on.host);
  // Entries are lower-case letters with a colon, and a label from machine.ini's [Labels] section
  // follows in brackets.
  EXPECT_EQ(drives.Entries(), (std::vector<std::string>{"c: [HARDDISK]", "d:", "e:"}));
  int changes = 0;
  drives.onChange = [&] { ++changes; };
  // "C:\\" selects the labelled C entry and raises the one change; giving the entry's own text
  // next picks the same drive and raises none.
  drives.SetDrive("C:\\");
  EXPECT_EQ(drives.Drive(), "c: [HARDDISK]");
  drives.SetDrive("c: [HARDDISK]");
  EXPECT_EQ(changes, 1);

  // q: is not among the drives and gives 68; the dangling e: gives 71.
  EXPECT_EQ(ErrorOf([&] { drives.SetDrive("q:"); }), 68);
  EXPECT_EQ(ErrorOf([&] { drives.SetDrive("e:"); }), 71);
  EXPECT_EQ(drives.Drive(), "c: [HARDDISK]") << "a failed pick keeps the drive";
}

TEST(DirListTest, EntriesShowAncestorsPathAndSubfolders) {
  TempMachine machine;
  machine.WriteFile("C:\\GAMES\\OLD\\x.txt");
  machine.WriteFile("C:\\GAMES\\NEW\\beta\\x.txt");
  machine.WriteFile("C:\\GAMES\\NEW\\Alpha\\x.txt");
  HostOver on(machine.Machine());
  host::DirListBox dirs("Dir1", {}, 0, on.host);
  int changes = 0;
  dirs.onChange = [&] { ++changes; };

  // The lower-case path comes back in the case stored on disk.
  dirs.SetPath("c:\\games\\new");
  EXPECT_EQ(dirs.Path(), "C:\\GAMES\\NEW");
  std::vector<std::string> lines;
  // Each line is depth spaces, "+" for an open folder (the ancestors and the current one) or "-"
  // for a subfolder, the caption, "*" on the current one, then the full path.
  for (const host::DirEntry& e : dirs.Entries()) {
    lines.push_back(std::string(static_cast<std::size_t>(e.depth), ' ') + (e.open ? "+" : "-") +
                    e.caption + (e.current ? "*" : "") + " " + e.path);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "+c:\\ C:\\", " +GAMES C:\\GAMES", "  +NEW* C:\\GAMES\\NEW",
                       "   -Alpha C:\\GAMES\\NEW\\Alpha", "   -beta C:\\GAMES\\NEW\\beta"}));

  dirs.SetPath("C:\\GAMES\\NEW");
  EXPECT_EQ(changes, 1) << "the same path raises no change";
  // A missing folder gives 76 and leaves the path as it was.
  EXPECT_EQ(ErrorOf([&] { dirs.SetPath("C:\\MISSING"); }), 76);
  EXPECT_EQ(dirs.Path(), "C:\\GAMES\\NEW");

  // A drive given alone, with or without the drive list's trailing space, is its current
  // directory.
  ASSERT_TRUE(machine.Machine().ChangeDirectory("D:\\SETUP").ok());
  dirs.SetPath("d: ");
  EXPECT_EQ(dirs.Path(), "D:\\SETUP");
}

TEST(FileListTest, TakesFilesOnceWithoutHiddenOnesOrFolders) {
  TempMachine machine;
  machine.WriteFile("C:\\PAY\\b.txt");
  machine.WriteFile("C:\\PAY\\A.TXT");
  machine.WriteFile("C:\\PAY\\.hidden");
  machine.WriteFile("C:\\PAY\\SUB\\inner.txt");
  HostOver on(machine.Machine());
  host::FileListBox files("File1", {}, 0, on.host);
  // The hidden file and the SUB folder are left out, so two files remain, with A.TXT at index 0.
  files.SetPath("C:\\PAY");
  ASSERT_EQ(files.ListCount(), 2);
  files.listIndex = 1;
  EXPECT_EQ(files.FileName(), "b.txt");
  files.listIndex = 0;
  EXPECT_EQ(files.FileName(), "A.TXT");

  // The list was taken by SetPath, so a file written afterwards stays out of it.
  machine.WriteFile("C:\\PAY\\c.txt");
  EXPECT_EQ(files.ListCount(), 2) << "later changes on disk leave the list as taken";
  EXPECT_EQ(ErrorOf([&] { files.SetPath("C:\\NOPE"); }), 76);
}

// A setter tells the view once, before the change handler runs, and nothing for a value that is
// already there.
TEST(ControlModelTest, NotifiesOnceBeforeTheHandlerAndNeverForTheSameValue) {
  Recorder view;
  host::FocusState focus;
  host::TextBox box("txt", {}, 0, false, focus);
  host::Label label("lbl", -1, {1, 2, 3, 4}, 0, false, "...");
  box.SetObserver(&view);
  label.SetObserver(&view);
  box.onChange = [&] { view.events.push_back("handler"); };

  // SetText notifies kText and then runs the handler; the second "abc" raises nothing.
  box.SetText("abc");
  box.SetText("abc");
  box.SetSelection(1, 2);
  box.SetSelection(1, 2);
  // The end is cut to the three-letter text, so the selection moves and one kSelection
  // notification is raised.
  box.SetSelection(2, 9);  // cut to the text
  // Text and selection change together and are told in one notification with both bits, followed
  // by the handler.
  box.SetText("");         // the selection follows the shorter text
  // "..." is the label's caption already, so only "9 bytes" notifies.
  label.SetCaption("...");
  label.SetCaption("9 bytes");
  // Width 3 matches the bounds given at construction, so only width 5 raises kGeometry.
  label.SetWidth(3);
  label.SetWidth(5);
  // Only one kVisibility entry is expected from these two calls, which shows the label starts
  // hidden.
  label.SetVisible(false);
  label.SetVisible(true);
  box.SetFocus();
  box.SetFocus();

  const std::string text = std::to_string(host::kText);
  const std::string selection = std::to_string(host::kSelection);
  EXPECT_EQ(view.events, (std::vector<std::string>{
                             "txt:" + text, "handler", "txt:" + selection, "txt:" + selection,
                             "txt:" + std::to_string(host::kText | host::kSelection), "handler",
                             "lbl:" + text, "lbl:" + std::to_string(host::kGeometry),
                             "lbl:" + std::to_string(host::kVisibility),
                             "txt:" + std::to_string(host::kFocus)}));
  // Emptying the text left the selection at start 0, length 0.
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 0);
  EXPECT_EQ(label.Bounds(), (host::Rect{1, 2, 5, 4}));
}

// Counts the machine reads that the lists make.
class CountingPlatform : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // Counts Drives, Subdirectories and OpenFolder calls, and Files calls on every folder this
  // platform opened.
  int reads = 0;
  std::vector<platform::Drive> Drives() override {
    ++reads;
    return ForwardingPlatform::Drives();
  }
  platform::Result<std::vector<std::string>> Subdirectories(const std::string& path) override {
    ++reads;
    return ForwardingPlatform::Subdirectories(path);
  }
  // The file list lists through the folder it opened: opening it and listing it are reads.
  class CountingFolder : public platform::ForwardingFolder {
   public:
    CountingFolder(std::shared_ptr<platform::Folder> target, int& reads)
        : ForwardingFolder(std::move(target)), reads_(reads) {}
    platform::Result<std::vector<std::string>> Files() override {
      ++reads_;
      return ForwardingFolder::Files();
    }

   private:
    // Refers to the platform's counter, so a CountingFolder must not outlive the CountingPlatform
    // that made it.
    int& reads_;
  };
  platform::Result<std::shared_ptr<platform::Folder>> OpenFolder(const std::string& path) override {
    ++reads;
    auto opened = ForwardingPlatform::OpenFolder(path);
    // A failed open is passed back as it is; only an opened folder is wrapped for counting.
    if (!opened.ok()) return opened;
    return platform::Result<std::shared_ptr<platform::Folder>>::Of(
        std::make_shared<CountingFolder>(opened.value, reads));
  }
};

TEST(ListModelTest, ReadTheMachineOnlyWhenTold) {
  TempMachine machine;
  machine.WriteFile("C:\\GAMES\\A\\x.txt");
  CountingPlatform counting(machine.Machine());
  HostOver on(counting);
  host::DriveListBox drives("Drive1", {}, 0, on.host);
  host::DirListBox dirs("Dir1", {}, 0, on.host);
  host::FileListBox files("File1", {}, 0, on.host);
  dirs.SetPath("C:\\GAMES");
  files.SetPath("C:\\GAMES\\A");

  // Taken after the setup, so the reads made by SetPath are not counted.
  const int before = counting.reads;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(drives.Entries().size(), 2u);
    EXPECT_EQ(dirs.Entries().back().caption, "A");
    EXPECT_EQ(files.ListCount(), 1);
    files.listIndex = 0;
    EXPECT_EQ(files.FileName(), "x.txt");
  }
  EXPECT_EQ(counting.reads, before) << "reading a list's entries never touches the disk";

  // A folder made meanwhile shows once the list is refreshed, as the form run time does.
  machine.WriteFile("C:\\GAMES\\B\\y.txt");
  // B sorts after A, so it becomes the last entry only once Refresh reads the folder again.
  EXPECT_EQ(dirs.Entries().back().caption, "A");
  dirs.Refresh();
  EXPECT_EQ(dirs.Entries().back().caption, "B");
  EXPECT_GT(counting.reads, before);
}

}  // namespace
