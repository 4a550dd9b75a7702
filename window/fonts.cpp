#include "window/fonts.h"

#include <QFont>
#include <QStringList>

void RegisterFontSubstitutes() {
    const auto add = [](const QString& family, const QString& substitute) {
        if (!QFont::substitutes(family).contains(substitute))
            QFont::insertSubstitution(family, substitute);
    };
    add(FormFontFamily, "Liberation Sans");
    add(PaneFontFamily, "Liberation Mono");
}
