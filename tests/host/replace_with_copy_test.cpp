// Whether a copy may replace its target, judged by the file versions of both.
#include <gtest/gtest.h>

#include <optional>

#include "host/system_functions.h"
#include "platform/forwarding_platform.h"
#include "support/pe_image.h"
#include "support/scripted_window.h"
#include "support/temp_machine.h"

namespace {

using testing_support::BuildPeImage;
using testing_support::FileVersion;
using testing_support::TempMachine;

constexpr const char* kSource = "D:\\SETUP\\LIB.DLL";
constexpr const char* kTarget = "C:\\WINDOWS\\SYSTEM\\LIB.DLL";

// The answer over a platform, asked through a host as the install asks it.
bool MayReplace(platform::Platform& platform) {
  testing_support::ScriptedWindow window;
  host::Host host(platform, window);
  return host::MayReplaceWithCopy(host, kSource, kTarget);
}

// A file's content: a PE image of a version, or text without one; nothing for no file.
struct File {
  std::optional<std::uint64_t> version;
  bool present = true;
};

std::string Content(const File& file) {
  return file.version ? BuildPeImage(*file.version) : std::string("garbage, no PE image");
}

TEST(MayReplaceWithCopy, KeepsTheNewerFile) {
  const File missing{std::nullopt, false};
  const File text{std::nullopt, true};
  const File v5{FileVersion(5, 0, 0, 1), true};
  const File v5b{FileVersion(5, 0, 0, 2), true};
  const File v6{FileVersion(6, 0, 0, 0), true};
  const File low{FileVersion(4, 0xFFFF, 0xFFFF, 0xFFFF), true};  // the low word must not win
  struct Case {
    const char* what;
    File source;
    File target;
    bool replace;
  };
  const Case cases[] = {
      {"missing target", v5, missing, true},
      {"missing target, source without version", text, missing, true},
      {"older target", v6, v5, true},
      {"equal versions", v5, v5, true},
      {"newer target", v5, v6, false},
      {"newer target in the last part", v5, v5b, false},
      {"newer target in the first part only", low, v5, false},
      {"target without version", v5, text, true},
      {"source without version", text, v5, false},
      {"neither has a version", text, text, true},
      {"source missing", missing, v5, true},  // the copy reports its own failure
  };
  for (const Case& c : cases) {
    TempMachine machine;
    if (c.source.present) machine.WriteFile(kSource, Content(c.source));
    if (c.target.present) machine.WriteFile(kTarget, Content(c.target));
    EXPECT_EQ(MayReplace(machine.Machine()), c.replace) << c.what;
  }
}

// A target whose version cannot be read (other than by being missing) is not replaced.
class UnreadableTarget : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  platform::Result<std::optional<std::uint64_t>> FileVersion(const std::string& path) override {
    if (path == kTarget) return platform::Result<std::optional<std::uint64_t>>::Fail(70);
    return ForwardingPlatform::FileVersion(path);
  }
};

TEST(MayReplaceWithCopy, DoesNotReplaceATargetItCannotRead) {
  TempMachine machine;
  machine.WriteFile(kSource, BuildPeImage(FileVersion(9, 0, 0, 0)));
  machine.WriteFile(kTarget, BuildPeImage(FileVersion(1, 0, 0, 0)));
  UnreadableTarget platform(machine.Machine());
  EXPECT_FALSE(MayReplace(platform));
  EXPECT_TRUE(MayReplace(machine.Machine()));
}

}  // namespace
