// The view program's own name, where its files and messages carry it.
#pragma once

namespace view {

/// The program whose temporary files the view's exports make.
inline constexpr char ViewProgram[] = "wavspec-view";

}  // namespace view
