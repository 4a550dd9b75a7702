// The status bar of the form: one simple panel with a single text.
#pragma once

#include <QStatusBar>

class QLabel;

/// A status bar that shows one text, which only SetSimpleText changes (menu tips do not).
class StatusBar : public QStatusBar {
    Q_OBJECT
  public:
    explicit StatusBar(QWidget* parent = nullptr);

    QString SimpleText() const;
    void SetSimpleText(const QString& text);

  private:
    QLabel* panel_;
};
