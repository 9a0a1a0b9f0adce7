#include "install/payload_copy.h"

#include <cstdint>
#include <string>

#include "host/system_functions.h"

namespace install {

void CopyPayload(app::FrmMain& form) {
  host::Host& host = form.host;
  const std::int32_t count = form.File1.ListCount();
  // The bar's full length is 200 pixels; the remainder of the division is never drawn.
  std::int16_t step = 0;
  if (count > 0) step = static_cast<std::int16_t>(200 / count);

  // The target folder is opened once and every file is copied from the payload folder as start-up
  // opened it into this one, so neither can be redirected while the copy runs.
  host::OpenedFolder target = host.OpenFolder(form.TargetPath);
  for (std::int32_t index = 0; index < count; ++index) {
    form.File1.listIndex = index;
    const std::string name = form.File1.FileName();
    // No handler: a failed copy stops the install at this file and ends the program.
    host.CopyFile(form.File1.Folder(), name, target);
    host.SetNormalAttributes(target, name);
    form.lblBar.SetWidth(form.lblBar.Bounds().width + step);
    // Draw the grown bar now; this takes no user input, so no other event can run.
    host.Window().Repaint();
  }
}

void CopyRuntimeLibrary(app::FrmMain& form) {
  host::Host& host = form.host;
  const std::string source = form.SetupDir + kRuntimeLibrary;
  const std::string target = form.SystemDir + kRuntimeLibrary;

  // The library in the system directory serves other programs too: a newer one stays.
  if (!host::MayReplaceWithCopy(host, source, target)) return;
  // Continue on error: a missing or locked library is passed over without a word.
  host.ClearError();
  host.Continue([&] { host.CopyFile(source, target); });
  if (host.ErrorNumber() != 0) {
    host.ClearError();
    return;
  }
  host.Continue([&] { host.SetNormalAttributes(target); });
}

}  // namespace install
