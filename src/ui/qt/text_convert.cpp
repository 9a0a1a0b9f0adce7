/*
 * Converts the logic's CP1252 strings to Qt strings and back, through UTF-8.
 */
#include "ui/qt/text_convert.h"

#include "host/text.h"

namespace ui {

QString ToQString(const std::string& cp1252) {
  return QString::fromStdString(host::ToUtf8(cp1252));
}

std::string ToCp1252(const QString& text) {
  return host::FromUtf8(text.toStdString());
}

}  // namespace ui
