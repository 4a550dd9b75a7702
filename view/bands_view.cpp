#include "view/bands_view.h"

#include <cmath>

#include <QComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "measurement/levels.h"
#include "render/paint_kit.h"
#include "view/bands_picture.h"
#include "view/mode_csv.h"
#include "view/mode_export.h"

namespace view {

namespace {

/// What the bands' measurement gives its view: the averaged density of each channel.
struct BandsModeResult : ModeResult {
    std::shared_ptr<const measurement::AverageResult> Average;
};

constexpr measurement::Weighting Weightings[] = {
    measurement::Weighting::Z, measurement::Weighting::A, measurement::Weighting::C};

}  // namespace

BandsView::BandsView(QWidget* parent) : ModeView(parent) {
    setMouseTracking(true);
    setAccessibleName(tr("Band levels"));
    choices_ = new QWidget(this);
    auto* row = new QHBoxLayout(choices_);
    row->setContentsMargins(0, 0, 0, 0);
    fraction_ = new QComboBox(choices_);
    fraction_->addItem(tr("Third octaves"), 3);
    fraction_->addItem(tr("Octaves"), 1);
    fraction_->setAccessibleName(tr("Band width"));
    weighting_ = new QComboBox(choices_);
    for (measurement::Weighting weighting : Weightings) {
        const std::string_view name = measurement::WeightingName(weighting);
        weighting_->addItem(tr("%1-weighted").arg(QString::fromLatin1(name.data(), 1)),
                            static_cast<int>(weighting));
    }
    weighting_->setAccessibleName(tr("Weighting"));
    auto* bandsLabel = new QLabel(tr("&Bands "), choices_);
    bandsLabel->setBuddy(fraction_);
    auto* weightingLabel = new QLabel(tr(" &Weighting "), choices_);
    weightingLabel->setBuddy(weighting_);
    row->addWidget(bandsLabel);
    row->addWidget(fraction_);
    row->addWidget(weightingLabel);
    row->addWidget(weighting_);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choices_);
    layout->addStretch(1);
    connect(fraction_, &QComboBox::currentIndexChanged, this,
            [this] { SetFraction(fraction_->currentData().toInt()); });
    connect(weighting_, &QComboBox::currentIndexChanged, this, [this] {
        SetWeighting(static_cast<measurement::Weighting>(weighting_->currentData().toInt()));
    });
    setMinimumSize(fontMetrics().averageCharWidth() * 50, fontMetrics().height() * 16);
}

ModeMeasurement BandsView::Measure(const measurement::WelchSettings& settings) const {
    return [settings](const measurement::Progress& progress,
                      measurement::Failure& failure) -> std::unique_ptr<ModeResult> {
        measurement::WelchSettings run = settings;
        run.Report = progress;
        auto average = std::make_shared<measurement::AverageResult>();
        if (!measurement::MeasureAverage(run, measurement::Scale::Density, 0, *average, failure)) {
            return nullptr;
        }
        auto result = std::make_unique<BandsModeResult>();
        result->Average = std::move(average);
        return result;
    };
}

void BandsView::Show(std::unique_ptr<ModeResult> result) {
    auto* bands = dynamic_cast<BandsModeResult*>(result.get());
    if (bands == nullptr || !bands->Average) {
        Clear();
        return;
    }
    average_ = bands->Average;
    Recompute();
}

void BandsView::Clear() {
    average_.reset();
    result_ = {};
    update();
}

void BandsView::SetFraction(int fraction) {
    if (bands_.Fraction == fraction) return;
    bands_.Fraction = fraction;
    const QSignalBlocker block(fraction_);
    fraction_->setCurrentIndex(fraction_->findData(fraction));
    Recompute();
}

void BandsView::SetWeighting(measurement::Weighting weighting) {
    if (bands_.Weight == weighting) return;
    bands_.Weight = weighting;
    const QSignalBlocker block(weighting_);
    weighting_->setCurrentIndex(weighting_->findData(static_cast<int>(weighting)));
    Recompute();
}

void BandsView::Recompute() {
    result_ = {};
    measurement::Failure failure;
    // A recording too short for any band shows none, as the empty result says.
    if (average_) measurement::BandsOfDensity(*average_, bands_, result_, failure);
    update();
}

QString BandsView::Unit() const {
    return QStringLiteral("dBFS (%1)")
        .arg(QString::fromLatin1(measurement::WeightingName(bands_.Weight).data(), 1));
}

QString BandsView::ReadoutOf(int band) const {
    if (band < 0 || band >= static_cast<int>(result_.Bands.size())) return {};
    const measurement::Band& b = result_.Bands[static_cast<std::size_t>(band)];
    QString text = QStringLiteral("%1 Hz band (%2-%3 Hz):")
                       .arg(b.NominalHz, 0, 'g', 6)
                       .arg(b.LowerHz, 0, 'f', 1)
                       .arg(b.UpperHz, 0, 'f', 1);
    for (std::size_t c = 0; c < result_.Power.size(); ++c) {
        text += QStringLiteral("  channel %1 %2")
                    .arg(c + 1)
                    .arg(measurement::LevelDb(result_.Power[c][static_cast<std::size_t>(band)]), 0,
                         'f', 2);
    }
    return text + QStringLiteral(" ") + Unit();
}

QRectF BandsView::ChartRect() const {
    const double top = choices_->geometry().bottom() + 1;
    return {0, top, static_cast<double>(width()), std::max(1.0, height() - top)};
}

int BandsView::BandAtPoint(QPointF point) const {
    const QRectF panel = BandsPanel(ChartRect(), QFontInfo(font()).pixelSize());
    if (point.y() < panel.top() || point.y() > panel.bottom()) return -1;
    return BandAt(result_, panel, point.x());
}

void BandsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF chart = ChartRect();
    painter.fillRect(chart, palette().base());
    if (result_.Bands.empty()) {
        render::DrawCentred(painter, chart,
                            average_ ? tr("No band lies within the recording's range")
                                     : tr("No band levels: open a recording"));
        return;
    }
    PaintBands(painter, chart, result_, Unit(), QFontInfo(font()).pixelSize());
}

void BandsView::mouseMoveEvent(QMouseEvent* event) {
    emit Pointed(ReadoutOf(BandAtPoint(event->position())));
}

bool BandsView::Export(const std::string& path, std::string& message) const {
    if (result_.Bands.empty())
        return RefuseExport(path, "there are no band levels to export", message);
    const auto csv = [this](std::string& text, std::string&) {
        text = BandsCsv(result_);
        return true;
    };
    const int pictureWidth = std::max(width(), 800), pictureHeight = std::max(height(), 450);
    const auto draw = [&](QPainter& painter) {
        const QRectF page(0, 0, pictureWidth, pictureHeight);
        painter.fillRect(page, Qt::white);
        PaintBands(painter, page, result_, Unit(), 13);
    };
    return WriteModeExport(path, csv, draw,
                           {pictureWidth, pictureHeight, "Band levels",
                            "The fractional-octave band levels of a recording"},
                           message);
}

}  // namespace view
