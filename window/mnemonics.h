// The accelerator letters of a form's captions.
#pragma once

#include <functional>
#include <map>

#include <QChar>
#include <QObject>
#include <QString>

class QWidget;

/// The letter after the first single '&' of caption, in upper case; a null QChar when there is
/// none ("&&" is a literal ampersand).
QChar MnemonicLetter(const QString& caption);

/// Runs the action of a caption's letter for Alt plus the letter anywhere in the form, and for
/// the letter alone while a push button, check box or radio button of the form has the focus.
/// Alt plus a known letter is taken before any shortcut of the toolkit, so a menu title that
/// shares a label's letter does not open.
class Mnemonics : public QObject {
    Q_OBJECT
  public:
    /// Watches the key events that reach form.
    explicit Mnemonics(QWidget& form);

    /// Binds the letter of caption to action; a caption without letter binds nothing.
    void Add(const QString& caption, std::function<void()> action);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const std::function<void()>* ActionFor(int key) const;

    QWidget& form_;
    std::map<int, std::function<void()>> actions_;
};
