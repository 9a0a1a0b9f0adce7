// The view's edge of the code page: the logic's CP1252 strings to and from Qt's strings.
#pragma once

#include <QString>
#include <string>

namespace ui {

QString ToQString(const std::string& cp1252);
// A character outside CP1252 becomes '?'.
std::string ToCp1252(const QString& text);

}  // namespace ui
