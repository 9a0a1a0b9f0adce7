// The look of the program's widgets: the classic Windows style with its grey faces, sunken
// three-dimensional fields and navy selection, on every platform.
#pragma once

class QApplication;

namespace ui {

void ApplyClassicLook(QApplication& application);

}  // namespace ui
