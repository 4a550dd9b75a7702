#include "measure/number_text.h"

#include <cmath>
#include <cstdio>

namespace measure {

void AppendJsonNumber(std::string& text, double value) {
    if (!std::isfinite(value)) {
        text += "null";
        return;
    }
    AppendCsvNumber(text, value);
}

void AppendJsonString(std::string& text, const std::string& value) {
    text += '"';
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    text += '"';
}

void AppendFixed(std::string& text, double value, int decimals, int width) {
    char buffer[64];
    if (std::isnan(value)) {
        std::snprintf(buffer, sizeof buffer, "%*s", width, "-");
    } else if (std::isinf(value)) {
        std::snprintf(buffer, sizeof buffer, "%*s", width, value < 0 ? "-inf" : "inf");
    } else {
        std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    }
    text += buffer;
}

void AppendCsvText(std::string& text, const std::string& value) {
    if (value.find_first_of(",\"\n\r") == std::string::npos) {
        text += value;
        return;
    }
    text += '"';
    for (char c : value) {
        if (c == '"') text += '"';
        text += c;
    }
    text += '"';
}

}  // namespace measure
