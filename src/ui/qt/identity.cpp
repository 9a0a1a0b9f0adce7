#include "ui/qt/identity.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include "ui/artwork_data.h"

namespace ui {
namespace {

// The version record, kept in a section of its own so that tools can find it in the file.
#if defined(__GNUC__) && !defined(_WIN32)
[[gnu::used, gnu::section(".ferravin_version")]]
#endif
const char kVersionRecord[] =
    "ProductName=Ferravin Vorns Setup for Windows 95\n"
    "ProductVersion=1.00\n"
    "FileVersion=1.00\n"
    "CompanyName=Ferravin Vorns\n"
    "InternalName=setup\n"
    "OriginalFilename=setup\n"
    "Language=0409 (U.S. English), code page 1200 (Unicode)\n";

}  // namespace

QIcon WindowIcon() {
  std::span<const unsigned char> file = WindowIconFile();
  QImage image = QImage::fromData(file.data(), static_cast<int>(file.size()), "ICO");
  return QIcon(QPixmap::fromImage(image));
}

void ApplyIdentity(QApplication& application) {
  // The display name follows the application name. Setting it on its own would make some
  // platforms append it to every window title, and the titles of the boxes must stay as given.
  QApplication::setApplicationName(kProductName);
  QApplication::setApplicationVersion(kVersion);
  application.setWindowIcon(WindowIcon());
}

const char* VersionRecord() {
  return kVersionRecord;
}

}  // namespace ui
