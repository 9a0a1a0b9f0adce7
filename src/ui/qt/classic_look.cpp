/*
 * Sets the application-wide style and palette: the Qt "Windows" style when the style factory can
 * create it, and a palette built from a grey face with white fields, black text and a navy
 * highlight.
 */
#include "ui/qt/classic_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace ui {

void ApplyClassicLook(QApplication& application) {
  // When the style cannot be created, create returns null and the current style stays; the palette
  // is applied either way.
  if (QStyle* style = QStyleFactory::create("Windows")) QApplication::setStyle(style);
  const QColor face(0xC0, 0xC0, 0xC0);
  // Constructing from the face colour derives every role from it; the lines after override the
  // roles that must differ.
  QPalette palette(face);
  palette.setColor(QPalette::Window, face);
  palette.setColor(QPalette::Button, face);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::AlternateBase, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::Light, Qt::white);
  palette.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
  palette.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
  palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  // Disabled text of each kind is shown in the middle grey, the same value as Dark.
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
  application.setPalette(palette);
}

}  // namespace ui
