#include "window/StatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent), panel_(new QLabel(this)) {
    panel_->setTextFormat(Qt::PlainText);
    addWidget(panel_, 1);
}

QString TStatusBar::SimpleText() const { return panel_->text(); }

void TStatusBar::SetSimpleText(const QString& text) { panel_->setText(text); }
