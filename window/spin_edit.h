// A one-line number field with up and down arrows and no bounds, whose value is whatever
// whole number its text spells at the moment it is read.
#pragma once

#include <cstdint>
#include <optional>

#include <QAbstractSpinBox>
#include <QStringView>

/// The value of text when it spells a whole number in the signed 32-bit range: an optional
/// sign and decimal digits, blanks around them allowed. Anything else has no value.
std::optional<int32_t> ParseWholeNumber(QStringView text);

/// True for the characters that may be typed into a spin edit: digits, '+', '-' and
/// decimalSeparator.
bool IsSpinEditChar(QChar c, QStringView decimalSeparator);

/// A spin edit: the arrows and the Up and Down keys add or subtract Increment to the value the
/// text spells and write the result back. Typed characters other than those IsSpinEditChar
/// lets through, and Enter, are refused with a beep; pasted text is taken as it comes.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
  public:
    explicit SpinEdit(QWidget* parent = nullptr);

    /// The value the text spells, or 0 when it spells no whole signed 32-bit number.
    int32_t Value() const;
    /// Writes value as the text.
    void SetValue(int32_t value);
    /// The text as typed.
    QString Text() const;
    /// Replaces the text, whatever it spells.
    void SetText(const QString& text);

    void SetIncrement(int32_t increment) { increment_ = increment; }

    /// Adds steps times the increment to Value; the result stops at the ends of the 32-bit range.
    void stepBy(int steps) override;
    /// Every text is acceptable: the field keeps what the user typed or pasted.
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

  signals:
    /// A key was refused (after the beep).
    void KeyRefused();

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Refuse(QKeyEvent* event);

    int32_t increment_ = 1;
};
