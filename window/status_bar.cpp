#include "window/status_bar.h"

#include <QLabel>

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), panel_(new QLabel(this)) {
    panel_->setTextFormat(Qt::PlainText);
    addWidget(panel_, 1);
}

QString StatusBar::SimpleText() const { return panel_->text(); }

void StatusBar::SetSimpleText(const QString& text) { panel_->setText(text); }
