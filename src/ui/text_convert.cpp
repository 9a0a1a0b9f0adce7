#include "ui/text_convert.h"

#include "platform/codepage.h"

namespace ui {

QString ToQString(const std::string& cp1252) {
  return QString::fromStdString(platform::Cp1252ToUtf8(cp1252));
}

std::string ToCp1252(const QString& text) {
  return platform::Utf8ToCp1252(text.toStdString());
}

}  // namespace ui
