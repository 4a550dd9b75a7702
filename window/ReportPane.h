// The read-only text pane that receives the reports.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

/// A read-only pane of whole lines that only grows: each append adds lines after the last one
/// (an empty line included) and shows the newest line.
class TReportPane : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TReportPane(QWidget* parent = nullptr);

    /// Appends lines in one edit, so that a whole report costs one layout pass.
    void AppendLines(const QStringList& lines);
    /// The pane's lines, oldest first; empty before the first append.
    QStringList Lines() const;

  private:
    bool hasLines_ = false;
};
