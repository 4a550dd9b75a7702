// The report pane as assistive technology sees it: a read-only text.
#pragma once

/// Registers the accessibility factory that offers each ReportPane through the toolkit's
/// accessibility text interface, as a read-only multi-line text. Safe to call repeatedly.
void InstallReportPaneAccessibility();
