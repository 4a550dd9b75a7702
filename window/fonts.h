// The design names fonts of another platform; metric-compatible faces stand in for them.
#pragma once

/// The face of the window and of all its controls but the report pane.
inline constexpr const char* FormFontFamily = "MS Sans Serif";
/// The fixed-pitch face of the report pane.
inline constexpr const char* PaneFontFamily = "Courier New";

/// Registers Liberation Sans and Liberation Mono as substitutes for the design's faces, so that
/// fonts asked for by the design's names resolve to installed faces. Safe to call repeatedly.
void RegisterFontSubstitutes();
