// Times the install sequence, run without a display on a temporary machine, against cp copying
// the same payload to the same drive in the same run, and against that cp followed by a flush of
// the drive's file system (the install flushes what it wrote, so its fair baseline is a copy that
// is also on the disk); reports the ratios and peak memory.
//
//   install_bench [--dir DIR] [--rounds N] [--large-mib N] [--small-count N] [--small-kib N]
//
// Each payload is generated once; then, per round, one install and one cp run, each in its own
// child process so that its peak memory (ru_maxrss) is its own. Each time is given as the best
// and the median of the rounds; other work on the machine can only slow a run down, so the best
// is the steadier figure and the target is checked on it.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/emulated/emulated_machine.h"
#include "program/session.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kCompleted = "Ferravin Vorns Installation Completed.";

// A window that nobody sees: every box is answered as a user going straight through would.
class HeadlessWindow : public host::WindowServices {
 public:
  int ShowMessage(const std::string& text, int flags, const std::string&) override {
    boxes.push_back(text);
    return (flags & host::kYesNo) ? host::kAnswerYes : host::kAnswerOk;
  }
  void SetPointer(host::Pointer) override {}
  void ShowWindow() override {}
  void Repaint() override {}
  void BringToFront() override {}
  host::ScreenSize Screen() override { return {1024, 768}; }
  void Unload() override {}

  std::vector<std::string> boxes;
};

struct Options {
  fs::path dir = fs::temp_directory_path();
  int rounds = 3;
  std::uint64_t largeMiB = 512;
  int smallCount = 2000;
  std::uint64_t smallKiB = 16;
};

struct Measure {
  double seconds = 0;
  long peakKiB = 0;  // ru_maxrss of the child
  bool ok = false;
};

struct Payload {
  std::string name;
  double target;  // the ratio we aim to stay under
  std::function<void(const fs::path&)> generate;
};

// Fills a file with bytes that no file system can compress or leave as a hole.
void WriteNoise(const fs::path& path, std::uint64_t bytes, std::uint64_t seed) {
  std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
  std::ofstream out(path, std::ios::binary);
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  while (bytes > 0) {
    for (auto& word : chunk) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      word = state;
    }
    std::uint64_t n = std::min<std::uint64_t>(bytes, chunk.size() * sizeof(chunk[0]));
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n));
    bytes -= n;
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits for a child and fills the measure from its exit status and resource use.
Measure Wait(pid_t pid, std::chrono::steady_clock::time_point start) {
  Measure m;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) < 0) return m;
  m.seconds = Seconds(start);
  m.peakKiB = usage.ru_maxrss;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

// The whole setup, as a user runs it: start-up, the target typed into the box, "Install".
// Runs in the child; writes the seconds that the press of "Install" took to the pipe, and its
// exit status says whether the install completed.
int InstallChild(const fs::path& machineRoot, const fs::path& setupDir, const std::string& target,
                 int pipeOut) {
  prctl(PR_SET_NAME, "ferravin-setup");  // tells the install apart in a profile
  auto machine = platform::EmulatedMachine::Open(machineRoot, setupDir);
  HeadlessWindow window;
  program::Session session(*machine, window);
  app::FrmMain& form = session.form;
  host::Dispatcher& dispatcher = session.dispatcher;
  dispatcher.Dispatch([&] { form.Resize(); });
  dispatcher.Dispatch([&] { form.txtInstallPath.SetText(target); });
  auto start = std::chrono::steady_clock::now();
  dispatcher.Dispatch([&] { form.cmdContinue[0].Click(); });
  const double seconds = Seconds(start);
  if (write(pipeOut, &seconds, sizeof seconds) != sizeof seconds) return 1;
  if (window.boxes.empty() || window.boxes.back() != kCompleted) {
    for (const auto& box : window.boxes) std::fprintf(stderr, "box: %s\n", box.c_str());
    return 1;
  }
  return 0;
}

// The whole program's time, and in installSeconds the press of "Install" alone.
Measure TimeInstall(const fs::path& machineRoot, const fs::path& setupDir,
                    const std::string& target, double& installSeconds) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    close(fds[0]);
    _exit(InstallChild(machineRoot, setupDir, target, fds[1]));
  }
  close(fds[1]);
  Measure m = Wait(pid, start);
  if (read(fds[0], &installSeconds, sizeof installSeconds) != sizeof installSeconds) m.ok = false;
  close(fds[0]);
  return m;
}

// cp -r of the payload; then, timed apart in syncSeconds, syncfs of the file system that it went to
// (what `sync -f` does).
Measure TimeCp(const fs::path& source, const fs::path& target, double& syncSeconds) {
  std::string from = source.string(), to = target.string();
  char cp[] = "cp", recursive[] = "-r";
  char* argv[] = {cp, recursive, from.data(), to.data(), nullptr};
  std::fflush(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) return {};
  Measure m = Wait(pid, start);
  const auto flushStart = std::chrono::steady_clock::now();
  const int folder = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || syncfs(folder) != 0) m.ok = false;
  if (folder >= 0) close(folder);
  syncSeconds = Seconds(flushStart);
  return m;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

// Both copies land on the drive; neither run may find the other's dirty pages in its way.
void Settle() {
  sync();
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    std::string value = argv[++i];
    if (arg == "--dir")
      o.dir = value;
    else if (arg == "--rounds")
      o.rounds = std::stoi(value);
    else if (arg == "--large-mib")
      o.largeMiB = std::stoull(value);
    else if (arg == "--small-count")
      o.smallCount = std::stoi(value);
    else if (arg == "--small-kib")
      o.smallKiB = std::stoull(value);
    else
      return false;
  }
  return o.rounds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: install_bench [--dir DIR] [--rounds N] [--large-mib N] "
                 "[--small-count N] [--small-kib N]\n");
    return 2;
  }

  std::string pattern = (options.dir / "ferravin-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = pattern;
  const fs::path machineRoot = root / "machine";
  const fs::path driveC = machineRoot / "c";

  const std::vector<Payload> payloads{
      {std::to_string(options.largeMiB) + " MiB, 1 file", 1.1,
       [&](const fs::path& win32) { WriteNoise(win32 / "GAME.DAT", options.largeMiB << 20, 1); }},
      {std::to_string(options.smallCount) + " files of " + std::to_string(options.smallKiB) +
           " KiB",
       1.2,
       [&](const fs::path& win32) {
         for (int i = 0; i < options.smallCount; ++i) {
           char name[32];  // formatted, not concatenated: GCC 12 gives a false -Wrestrict
           std::snprintf(name, sizeof name, "F%d.DAT", 100000 + i);
           WriteNoise(win32 / name, options.smallKiB << 10, static_cast<std::uint64_t>(i) + 2);
         }
       }},
  };

  std::printf(
      "| payload | ours, best (s) | ours, median (s) | of which Install, median (s) | "
      "cp, best (s) | cp, median (s) | cp + sync, best (s) | cp + sync, median (s) | "
      "ours / (cp + sync), best | median | target | ours / cp, best | median | "
      "peak RSS ours (KiB) | peak RSS cp (KiB) |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  bool allOk = true;
  bool allWithinTarget = true;
  for (std::size_t p = 0; p < payloads.size(); ++p) {
    const Payload& payload = payloads[p];
    // The distribution lies outside every drive, as a setup CD does; its payload is generated.
    const fs::path setupDir = root / ("dist" + std::to_string(p));
    fs::create_directories(setupDir / "win32");
    payload.generate(setupDir / "win32");
    std::ofstream(setupDir / "msvbvm50.dll") << "stand-in run-time library\n";

    std::vector<double> ours, oursInstall, theirs, theirsSynced;
    long oursPeak = 0, theirsPeak = 0;
    for (int round = 0; round < options.rounds; ++round) {
      const std::string folder = "RUN" + std::to_string(round);
      double installSeconds = 0, syncSeconds = 0;
      Measure a, b;
      // Alternate which goes first, so that neither always meets the other's after-effects.
      for (int turn = 0; turn < 2; ++turn) {
        Settle();
        if ((turn + round) % 2 == 0) {
          a = TimeInstall(machineRoot, setupDir, "C:\\" + folder, installSeconds);
        } else {
          b = TimeCp(setupDir / "win32", driveC / ("CP" + std::to_string(round)), syncSeconds);
        }
      }
      if (!a.ok || !b.ok) allOk = false;
      ours.push_back(a.seconds);
      oursInstall.push_back(installSeconds);
      theirs.push_back(b.seconds);
      theirsSynced.push_back(b.seconds + syncSeconds);
      oursPeak = std::max(oursPeak, a.peakKiB);
      theirsPeak = std::max(theirsPeak, b.peakKiB);
      std::fprintf(stderr,
                   "%s, round %d: ours %.3f s (install %.3f s), cp %.3f s + sync %.3f s%s\n",
                   payload.name.c_str(), round + 1, a.seconds, installSeconds, b.seconds,
                   syncSeconds, a.ok && b.ok ? "" : " (FAILED)");
      std::error_code ec;
      fs::remove_all(driveC / folder, ec);
      fs::remove_all(driveC / ("CP" + std::to_string(round)), ec);
    }
    const double bestRatio = Best(ours) / Best(theirsSynced);
    const double medianRatio = Median(ours) / Median(theirsSynced);
    if (bestRatio > payload.target) allWithinTarget = false;
    std::printf(
        "| %s | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | <= %.1f | %.2f | "
        "%.2f | %ld | %ld |\n",
        payload.name.c_str(), Best(ours), Median(ours), Median(oursInstall), Best(theirs),
        Median(theirs), Best(theirsSynced), Median(theirsSynced), bestRatio, medianRatio,
        payload.target, Best(ours) / Best(theirs), Median(ours) / Median(theirs), oursPeak,
        theirsPeak);
    std::fflush(stdout);
    std::error_code ec;
    fs::remove_all(setupDir, ec);
  }
  std::error_code ec;
  fs::remove_all(root, ec);

  if (!allOk) {
    std::fprintf(stderr, "an install or a cp run failed\n");
    return 1;
  }
  std::printf("\n%s\n", allWithinTarget ? "within target" : "OVER TARGET");
  return 0;
}
