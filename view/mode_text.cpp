#include "view/mode_text.h"

#include <cmath>
#include <filesystem>

namespace view {

QStringList ModeHeading(const std::string& path, const std::string& what,
                        const measurement::WelchFacts& facts) {
    const std::string name = std::filesystem::path(path).filename().string();
    const measurement::RecordingFacts& recording = facts.Recording;
    const double rate = recording.Rate > 0 ? recording.Rate : 1;
    const double first = static_cast<double>(recording.FirstFrame) / rate;
    const double last = static_cast<double>(recording.FirstFrame + recording.Frames) / rate;
    const double overlap = facts.Segment > 0 ? 100.0 * facts.Overlap / facts.Segment : 0;
    const std::string_view window = report::PeriodicWindowName(facts.Window.Kind);
    return {
        QString::fromStdString(name + "    " + what),
        QStringLiteral("segment %1, %2 window, overlap %3 %, %4 of %5 segments, %6 Hz")
            .arg(facts.Segment)
            .arg(QString::fromLatin1(window.data(), static_cast<qsizetype>(window.size())))
            .arg(overlap, 0, 'g', 4)
            .arg(QString::fromLatin1(measurement::AveragingName(facts.Average)))
            .arg(facts.Segments)
            .arg(recording.Rate),
        QStringLiteral("%1-%2 s of %3 s")
            .arg(first, 0, 'f', 3)
            .arg(last, 0, 'f', 3)
            .arg(static_cast<double>(recording.FileFrames) / rate, 0, 'f', 3),
    };
}

QString FixedText(double value, int decimals) {
    if (std::isnan(value)) return QStringLiteral("-");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    return QString::number(value, 'f', decimals);
}

}  // namespace view
