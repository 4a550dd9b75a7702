// The selection of the report pane: an anchor and a cursor in the published text of a LineStore.
#pragma once

#include <string>

#include "pane/line_store.h"

/// Movements of the cursor that need no geometry: over one character, to an end of its line or
/// of the whole text.
enum class TextStep { CharacterBack, CharacterOn, LineStart, LineEnd, TextStart, TextEnd };

/// The selected text runs between the anchor and the cursor, whichever comes first; both stay
/// within the published text of the store, which must outlive the selection.
class TextSelection {
  public:
    explicit TextSelection(const LineStore& store) : store_(store) {}

    TextPoint Anchor() const { return anchor_; }
    TextPoint Cursor() const { return cursor_; }
    TextPoint Start() const { return std::min(anchor_, cursor_); }
    TextPoint End() const { return std::max(anchor_, cursor_); }
    bool HasSelection() const { return anchor_ != cursor_; }

    /// The nearest point of the published text; the start when there is none.
    TextPoint Clamped(TextPoint point) const;
    /// Selects from anchor to cursor, both clamped.
    void Select(TextPoint anchor, TextPoint cursor);
    /// Moves the cursor to point, clamped; the anchor goes with it unless extend.
    void MoveCursor(TextPoint point, bool extend);
    /// Selects the whole text; false, and nothing changed, when there is none.
    bool SelectAll();
    /// Selects the word, the run of spaces or the sign that holds the character at point; the
    /// empty selection at point on an empty line. False, and nothing changed, without text.
    bool SelectWordAt(TextPoint point);

    /// The point that step leads to from the cursor, which it leaves where it is.
    TextPoint Stepped(TextStep step) const;
    /// The selected text, lines joined by line ends.
    std::string Text() const { return store_.Text(Start(), End()); }

  private:
    const LineStore& store_;
    TextPoint anchor_;
    TextPoint cursor_;
};
