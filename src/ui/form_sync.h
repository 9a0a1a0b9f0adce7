// Brings the widgets in line with the window model: geometry, visibility, texts, colours, list
// contents, focus and selection. Never raises input of its own: widgets' signals are blocked
// while their state is set.
#pragma once

#include <QString>
#include <string>

#include "app/frm_main.h"
#include "ui/control_widgets.h"

namespace ui {

void SyncForm(app::FrmMain& form, ControlWidgets& widgets);

// The text box texts as the widgets show them: a multi-line box shows line breaks where the
// model holds CR LF.
QString WidgetText(const std::string& text, bool multiLine);
QString WidgetText(const host::TextBox& box);
std::string ModelText(const host::TextBox& box, const QString& widgetText);

}  // namespace ui
