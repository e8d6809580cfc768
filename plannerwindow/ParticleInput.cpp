#include "plannerwindow/ParticleInput.h"

#include "planner/Plausibility.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/TypedNumber.h"

namespace rotaglen::plannerwindow {

using namespace planner;

std::optional<Particle> ParticleInput::Reading::particle() const
{
    if (!diameterNm || !densityGPerMl || !medium)
        return std::nullopt;
    return Particle{*diameterNm, *densityGPerMl};
}

ParticleInput::ParticleInput(QWidget* parent)
    : QObject(parent), diameter_(new NumberBox(QStringLiteral("Diameter (nm)"), parent)),
      density_(new NumberBox(QStringLiteral("Particle density (g/ml)"), parent)),
      medium_(new QComboBox(parent)),
      temperature_(new NumberBox(QStringLiteral("Water temperature (\u00b0C)"), parent)),
      mediumDensity_(new NumberBox(QStringLiteral("Medium density (g/ml)"), parent)),
      viscosity_(new NumberBox(QStringLiteral("Viscosity (mPa s)"), parent))
{
    diameter_->setObjectName(QStringLiteral("particleDiameterBox"));
    density_->setObjectName(QStringLiteral("particleDensityBox"));
    medium_->setObjectName(QStringLiteral("mediumKindBox"));
    temperature_->setObjectName(QStringLiteral("waterTemperatureBox"));
    mediumDensity_->setObjectName(QStringLiteral("mediumDensityBox"));
    viscosity_->setObjectName(QStringLiteral("viscosityBox"));
    diameter_->setPlaceholderText(QStringLiteral("e.g. 100"));
    density_->setPlaceholderText(QStringLiteral("e.g. 1.10"));
    medium_->addItem(QStringLiteral("water"));
    medium_->addItem(QStringLiteral("another medium"));
    medium_->setAccessibleName(QStringLiteral("Medium"));
    // Vesicles and viruses are pelleted cold: the usual run, which the user changes at will.
    temperature_->setText(QStringLiteral("4"));
    mediumDensity_->setPlaceholderText(QStringLiteral("e.g. 1.0"));
    viscosity_->setPlaceholderText(QStringLiteral("e.g. 1.0"));

    for (NumberBox* box : {diameter_, density_, temperature_, mediumDensity_, viscosity_})
        connect(box, &QLineEdit::textChanged, this, &ParticleInput::changed);
    connect(medium_, &QComboBox::currentIndexChanged, this, [this] {
        showMediumKind();
        emit changed();
    });
    QWidget::setTabOrder(diameter_, density_);
    QWidget::setTabOrder(density_, medium_);
    QWidget::setTabOrder(medium_, temperature_);
    QWidget::setTabOrder(temperature_, mediumDensity_);
    QWidget::setTabOrder(mediumDensity_, viscosity_);
}

QWidget* ParticleInput::first() const { return diameter_; }
QWidget* ParticleInput::last() const { return viscosity_; }

void ParticleInput::place(QGridLayout& grid, int& row)
{
    grid.addWidget(Caption(QStringLiteral("Diame&ter (nm):"), *diameter_), row, 0);
    grid.addWidget(diameter_, row++, 1);
    grid.addWidget(diameter_->note(), row++, 1);
    grid.addWidget(Caption(QStringLiteral("Particle de&nsity (g/ml):"), *density_), row, 0);
    grid.addWidget(density_, row++, 1);
    grid.addWidget(density_->note(), row++, 1);
    mediumCaption_ = Caption(QStringLiteral("Medi&um:"), *medium_);
    grid.addWidget(mediumCaption_, row, 0);
    grid.addWidget(medium_, row++, 1);
    QLabel* temperatureCaption = Caption(QStringLiteral("&Water at (\u00b0C):"), *temperature_);
    grid.addWidget(temperatureCaption, row, 0);
    grid.addWidget(temperature_, row++, 1);
    grid.addWidget(temperature_->note(), row++, 1);
    waterRow_ = {temperatureCaption, temperature_};
    QLabel* densityCaption = Caption(QStringLiteral("Medium densit&y (g/ml):"), *mediumDensity_);
    grid.addWidget(densityCaption, row, 0);
    grid.addWidget(mediumDensity_, row++, 1);
    grid.addWidget(mediumDensity_->note(), row++, 1);
    QLabel* viscosityCaption = Caption(QStringLiteral("Vis&cosity (mPa s):"), *viscosity_);
    grid.addWidget(viscosityCaption, row, 0);
    grid.addWidget(viscosity_, row++, 1);
    grid.addWidget(viscosity_->note(), row++, 1);
    otherRows_ = {densityCaption, mediumDensity_, viscosityCaption, viscosity_};
    showMediumKind();
}

void ParticleInput::showMediumKind()
{
    const bool water = medium_->currentIndex() == Water;
    for (QWidget* widget : waterRow_)
        widget->setVisible(water);
    for (QWidget* widget : otherRows_)
        widget->setVisible(!water);
    // The boxes of the medium not in use say nothing: their figures play no part.
    if (water) {
        mediumDensity_->unmark();
        viscosity_->unmark();
    } else {
        temperature_->unmark();
    }
}

bool ParticleInput::particleTyped() const
{
    return !diameter_->text().trimmed().isEmpty() || !density_->text().trimmed().isEmpty();
}

ParticleInput::Reading ParticleInput::readAndMark()
{
    Reading reading;
    const FieldReading diameter = diameter_->readAndMark();
    const FieldReading density = density_->readAndMark();
    reading.diameterNm = diameter.value;
    reading.densityGPerMl = density.value;
    reading.problem = !diameter.problem.empty() || !density.problem.empty();

    if (medium_->currentIndex() == Water) {
        // Read as typed, below 0 too: the planner's refusal names the table's range.
        const TypedNumber celsius = ReadTypedNumber(temperature_->text().toStdString());
        temperature_->unmark();
        if (celsius.state == TypedNumber::State::Malformed) {
            temperature_->mark(
                QString::fromUtf8(kHowToWriteNumbers.data(), qsizetype(kHowToWriteNumbers.size())));
            reading.problem = true;
        } else if (celsius.state == TypedNumber::State::Number) {
            const Result<Medium> water = WaterAt(celsius.value);
            if (water) {
                reading.medium = *water;
            } else {
                temperature_->mark(ToQString(water.error().reason));
                reading.problem = true;
            }
        }
    } else {
        const FieldReading mediumDensity = mediumDensity_->readAndMark();
        const FieldReading viscosity = viscosity_->readAndMark();
        reading.problem = reading.problem || !mediumDensity.problem.empty() || !viscosity.problem.empty();
        if (mediumDensity.value && viscosity.value) {
            const Result<Medium> given = GivenMedium(*mediumDensity.value, *viscosity.value);
            if (given) {
                reading.medium = *given;
            } else {
                // The density is checked first: where it passes alone, the viscosity was refused.
                const bool densityRefused = !GivenMedium(*mediumDensity.value, 1.0);
                (densityRefused ? mediumDensity_ : viscosity_)->mark(ToQString(given.error().reason));
                reading.problem = true;
            }
        }
    }

    // A particle wider than any tube, said at its diameter.
    if (reading.diameterNm) {
        if (auto beyond = BeyondBound(kParticleDiameterBound, *reading.diameterNm)) {
            diameter_->mark(ToQString(beyond->reason));
            reading.diameterNm.reset();
            reading.problem = true;
        }
    }
    // A particle no denser than its medium never pellets, whatever its size: said at its density.
    if (reading.densityGPerMl && reading.medium) {
        const Result<double> s =
            SvedbergOf({reading.diameterNm.value_or(1.0), *reading.densityGPerMl}, *reading.medium);
        if (!s) {
            density_->mark(ToQString(s.error().reason));
            reading.densityGPerMl.reset();
            reading.problem = true;
        }
    }
    return reading;
}

TubeInput::TubeInput(QWidget* parent)
    : QObject(parent), diameter_(new NumberBox(QStringLiteral("Tube diameter (mm)"), parent)),
      angle_(new NumberBox(QStringLiteral("Tube angle (\u00b0)"), parent))
{
    diameter_->setObjectName(QStringLiteral("tubeDiameterBox"));
    angle_->setObjectName(QStringLiteral("tubeAngleBox"));
    diameter_->setPlaceholderText(QStringLiteral("from the rotor's manual, e.g. 25"));
    angle_->setPlaceholderText(QStringLiteral("to the axis, e.g. 23"));
    for (NumberBox* box : {diameter_, angle_})
        connect(box, &QLineEdit::textChanged, this, &TubeInput::changed);
    QWidget::setTabOrder(diameter_, angle_);
}

void TubeInput::place(QGridLayout& grid, int& row)
{
    QLabel* diameterCaption = Caption(QStringLiteral("Tube d&iameter (mm):"), *diameter_);
    grid.addWidget(diameterCaption, row, 0);
    grid.addWidget(diameter_, row++, 1);
    grid.addWidget(diameter_->note(), row++, 1);
    QLabel* angleCaption = Caption(QStringLiteral("Tube &angle (\u00b0):"), *angle_);
    grid.addWidget(angleCaption, row, 0);
    grid.addWidget(angle_, row++, 1);
    grid.addWidget(angle_->note(), row++, 1);
    rows_ = {diameterCaption, diameter_, angleCaption, angle_};
}

void TubeInput::setRotor(const Rotor& rotor)
{
    shown_ = TubeModelApplies(rotor);
    for (QWidget* widget : rows_)
        widget->setVisible(shown_);
    if (!shown_) {
        // Hidden boxes say nothing: their figures play no part for this rotor.
        diameter_->unmark();
        angle_->unmark();
    }
}

TubeInput::Reading TubeInput::readAndMark()
{
    Reading reading;
    if (!shown_)
        return reading;
    const FieldReading diameter = diameter_->readAndMark();
    const FieldReading angle = angle_->readAndMark();
    reading.problem = !diameter.problem.empty() || !angle.problem.empty();
    const bool diameterTyped = !diameter_->text().trimmed().isEmpty();
    const bool angleTyped = !angle_->text().trimmed().isEmpty();
    // One without the other is no tube: the empty box asks for its figure.
    if (diameterTyped && !angleTyped) {
        angle_->mark(QStringLiteral("Give the tube's angle too, from the rotor's manual."));
        reading.problem = true;
    } else if (angleTyped && !diameterTyped) {
        diameter_->mark(QStringLiteral("Give the tube's diameter too, from the rotor's manual."));
        reading.problem = true;
    }
    if (!reading.problem && diameter.value && angle.value)
        reading.tube = TiltedTube{*diameter.value, *angle.value};
    return reading;
}

bool TubeInput::markRefusal(const Rotor& rotor, const TiltedTube& tube, const Refusal& refusal)
{
    switch (TubeRefusedAt(rotor, tube)) {
    case TubeFigure::Diameter:
        diameter_->mark(ToQString(refusal.reason));
        return true;
    case TubeFigure::Angle:
        angle_->mark(ToQString(refusal.reason));
        return true;
    case TubeFigure::Rotor:
        break;
    }
    return false;
}

bool TubeInput::markRefusal(const Refusal& refusal)
{
    switch (refusal.input) {
    case RefusalInput::TubeDiameter:
        diameter_->mark(ToQString(refusal.reason));
        return true;
    case RefusalInput::TubeAngle:
        angle_->mark(ToQString(refusal.reason));
        return true;
    default:
        return false;
    }
}

SizesReading ReadSizes(std::string_view text)
{
    SizesReading reading;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(", \t", at);
        const std::string_view piece =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        if (piece.empty())
            continue;
        const FieldReading size = ReadField(piece);
        if (!size.value) {
            // Named by its place, not quoted: the text may be anything pasted.
            reading.problem = "Size " + std::to_string(reading.diametersNm.size() + 1) + ": " + size.problem;
            reading.diametersNm.clear();
            return reading;
        }
        if (int(reading.diametersNm.size()) == kMostSizes) {
            reading.problem = "At most " + std::to_string(kMostSizes) + " sizes.";
            reading.diametersNm.clear();
            return reading;
        }
        reading.diametersNm.push_back(*size.value);
    }
    return reading;
}

} // namespace rotaglen::plannerwindow
