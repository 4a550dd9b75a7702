#include "window/open_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>

QStringList NameFiltersFromFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns.append(trimmed == "*.*" ? QStringLiteral("*") : trimmed);
        }
        // The dialog takes the patterns from the last parentheses and, with the details
        // hidden, shows only what stands before them: the description.
        nameFilters.append(parts[i] + " (" + patterns.join(u' ') + ")");
    }
    return nameFilters;
}

OpenDialog::OpenDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setDirectory(QDir::currentPath());
    setDefaultSuffix("wav");
    setSizeGripEnabled(true);
}

void OpenDialog::SetDefaultExt(const QString& suffix) { setDefaultSuffix(suffix); }

void OpenDialog::SetFilter(const QString& filter) { setNameFilters(NameFiltersFromFilter(filter)); }

bool OpenDialog::Execute() {
    const QStringList filters = nameFilters();
    if (filterIndex_ < filters.size()) selectNameFilter(filters[filterIndex_]);
    if (!fileName_.isEmpty()) selectFile(fileName_);
    const int result = exec();
    CloseCompletionLists();
    if (result != QDialog::Accepted || selectedFiles().isEmpty()) return false;
    fileName_ = QDir::toNativeSeparators(selectedFiles().constFirst());
    // With the details hidden the dialog names the chosen filter by its description alone.
    const QString chosen = selectedNameFilter();
    const QStringList offered = nameFilters();
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (offered[i] == chosen || offered[i].startsWith(chosen + " (")) {
            filterIndex_ = static_cast<int>(i);
            break;
        }
    }
    return true;
}

void OpenDialog::CloseCompletionLists() {
    // Enter in the name field while its completion list shows closes the dialog from inside the
    // list's key handling, which leaves the list mapped (and holding the keyboard) over the form.
    for (QCompleter* completer : findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr) completer->popup()->hide();
    }
}
