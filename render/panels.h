// The three panels of the reports' picture, each with its grid, frame and side title: the
// spectra of both channels in dBFS with their peaks, the range sums, the phase difference.
#pragma once

#include <vector>

#include <QPainter>

#include "render/facts.h"
#include "render/layout.h"
#include "render/picture_options.h"

namespace render {

/// Both channels' spectra of every report over the floor band, with the peaks ringed.
void DrawSpectrumPanel(QPainter& painter, const std::vector<Facts>& facts,
                       const PictureLayout& layout);

/// Each channel's range sums as translucent bars; nothing when layout.Sums is empty.
void DrawSumsPanel(QPainter& painter, const std::vector<Facts>& facts, const PictureLayout& layout);

/// The wrapped phase difference of the bins where both channels are within options.Level dB of
/// the stronger peak.
void DrawPhasePanel(QPainter& painter, const std::vector<Facts>& facts, const PlotOptions& options,
                    const PictureLayout& layout);

}  // namespace render
