// The open-file dialog of the form, one object for the form's life.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

/// The toolkit's name filters for a filter text of description and pattern pairs separated by
/// vertical bars ("WAV files (*.wav)|*.wav|All files (*.*)|*.*"). A pair's patterns are
/// separated by ';'; "*.*" lists every file, as it does where such filters come from. The
/// description is what the dialog shows. A trailing description without pattern is dropped.
QStringList NameFiltersFromFilter(const QString& filter);

/// Asks for one file to open. The name need not exist. The dialog remembers the last confirmed
/// file and the filter that was in force then, and proposes both at the next run.
class OpenDialog : public QFileDialog {
    Q_OBJECT
  public:
    explicit OpenDialog(QWidget* parent = nullptr);

    /// Suffix added to a typed name without one; a leading dot is dropped.
    void SetDefaultExt(const QString& suffix);
    /// The filter text, as NameFiltersFromFilter reads it.
    void SetFilter(const QString& filter);

    /// Shows the dialog modally; true when the user confirmed a file.
    bool Execute();
    /// The full path of the last confirmed file; empty before the first.
    QString FileName() const { return fileName_; }

  private:
    /// Hides the name field's completion list, which must not outlive the dialog.
    void CloseCompletionLists();

    QString fileName_;
    int filterIndex_ = 0;  // the filter pair in force at the last confirmation
};
