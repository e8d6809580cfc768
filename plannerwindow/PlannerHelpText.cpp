#include "plannerwindow/PlannerHelpText.h"

#include "planner/Conversions.h"
#include "planner/KFactor.h"
#include "planner/PlannerText.h"
#include "planner/Plausibility.h"

namespace rotaglen::plannerwindow {

using namespace planner;

std::string PlannerHelpMarkdown()
{
    std::string text = R"(# Rotaglen Run Planner

Choose a rotor on the left, by maker or by typing part of its name (Enter takes the first match;
a name typed whole comes first). Each tab answers one question about a run in that rotor, and
File prints the run of the tab in use on one sheet, with lines to fill in at the centrifuge.

## Convert

The speed for an RCF, or the RCF of a speed, at R max, R av, R min or a radius typed in, less an
adapter's height:

    RCF (x g) = 1.117 x r (mm) x (rpm / 1000)^2
    rpm = 1000 x sqrt(RCF / (1.117 x r))

A speed above the rotor's maximum speed, or one whose RCF at R max passes its maximum RCF, is
refused with the limit. The chart shows the RCF along the tube from R min to R max. An adapter
height stays when the rotor changes, and is then said beside the result.

Balanced load: n equal tubes balance in a rotor of m places when their positions' vectors sum to
zero, which some count allows exactly when n and m - n are both sums of prime factors of m (2, 3,
4 or 6 of 6; not 1 or 5). The rotor is drawn from above with the places to load, numbered
clockwise from 1; where no load of n balances, the nearest counts that do are given (fill up with
blanks of the same mass).

## Change rotor

How long to run in this rotor to pellet as a protocol's run does in another, by the rotors'
k factors at the two speeds:

    t2 = t1 x k2 / k1,  k at n rpm = k at maximum speed x (maximum speed / n)^2

The protocol's speed may be given in rpm or in x g at R max, R av or R min: papers often mean R av.

## Pelleting

How long a particle of S Svedberg units takes to pellet, at the top speed or a speed chosen:

    t (hours) = k / S

A particle may be given by its diameter and density in water or another medium in place of S;
with its density and medium, the run's cut-off (the smallest size it pellets whole) and the
share it pellets of each size typed ("50, 100, 200" nm).

For a fixed-angle rotor the time and the cut-off are upper bounds: particles cross the tilted tube,
meet its wall and slide down it sooner than the k factor's radial path says. With the tube's
diameter and angle from the rotor's manual, the time and cut-off across the tube are given beside
them: the path across is the diameter / cos(angle) (Livshits et al., Sci. Rep. 5 (2015) 17319).

## Dense samples

A sample denser than the rotor is rated for (its manual's figure; )";
    text += DensityText(kDefaultRatedDensity);
    text += R"( g/ml unless it says otherwise) may run at most at

    maximum speed x sqrt(rated density / sample density), rounded down

That covers the density only. A CsCl sample forms its own gradient at speed, densest at R max,
and the salt precipitates there once that passes saturation. With the salt chosen, beta and the
saturation density at the run's temperature from the rotor's manual (the planner ships no figure
for them), and the meniscus where the tube is not full, the highest speed is also the one at which
the equilibrium gradient reaches saturation at R max:

    density at r = sample density + w^2 (r^2 - rc^2) / (2 beta),  rc^2 = (rm^2 + rm rb + rb^2) / 3

and the speed allowed is the lower of the two, rounded down, with the one that holds named.

## Particles

What a run does to particles of a diameter and density, in water at 0 to 40 °C (from the CRC
Handbook's table) or a medium whose density and viscosity are given: their S by Stokes' law, the
time they take from R min to R max, and for a run time the fraction pelleted and the cut-off,
with the fraction against time as a chart:

    S = d^2 (particle density - medium density) / (18 viscosity),  in units of 1e-13 s
    fraction pelleted = (R max - max(R min, R max exp(-s w^2 t))) / (R max - R min)

The figures assume the particles start evenly spread through a tube filled to R min and move
straight out, without diffusion: the k factor's own assumptions.

## Protocol

A protocol of several runs, typed in a step a row or opened from its CSV or JSON file (the columns
rotor, rpm, rcf, radius, minutes, label), carried over to this rotor step by step: each step at the
RCF it had in its own rotor, at its radius (a step given in rpm at the RCF that speed gave there),
for as long as pellets alike (t2 = t1 x k2 / k1), and with a particle density the smallest particle
each step pellets whole. Top speed runs the steps given in rpm at this rotor's top speed instead. A
step under a minute is marked: acceleration and braking then matter more than its time.
A step that cannot be read is named with its line and reason, and nothing is converted until every
step can be. Save writes the steps in the same format; File prints them on one sheet, a line a step.

## Compare

Every rotor that can do the job, at the speed that gives an RCF at a radius or at its top speed,
narrowed by maker, kind and least capacity; with the minutes each needs to match a reference run
or to pellet a particle. Within keeps the rotors that finish within so many minutes, and the first
rows keeps only that many; the line above the table says the job it answers. Vertical and
near-vertical rotors are left out of a pelleting job unless their kind is asked for. Sort by a
column with a click on its header or with Sort by. The line under the table names the first rotors
left out and counts the rest; Why left out lists them by reason, each reason once with its count,
then every one with its own.

## Keys

Ctrl+Tab goes to the next tab and Ctrl+Shift+Tab to the one before, from wherever the focus is;
a tab whose title has no underlined letter (Protocol) is reached so. Alt with the letter
underlined in a caption goes to its box, list or button:

- Every tab: Alt+S Search, Alt+K Maker, Alt+O Rotors; the tabs Alt+V Convert, Alt+H Change rotor, Alt+P Pelleting, Alt+D Dense samples, Alt+L Particles, Alt+M Compare; Alt+F File; F1 opens this Help.
- Convert: Alt+A Radius, Alt+I Radius in mm, Alt+T Adapter height (mm), Alt+E Speed (rpm), Alt+R RCF (x g), Alt+U Tubes to load, Alt+N Places in the rotor (where the rotor's tubes give no number of places).
- Change rotor: Alt+R Run in rotor, Alt+T Run time (min), Alt+E Run speed, Alt+G Target speed.
- Pelleting: Alt+Z Particle size (S), Alt+E Speed, Alt+I Tube diameter (mm), Alt+A Tube angle (°), Alt+T Diameter (nm), Alt+N Particle density (g/ml), Alt+U Medium, Alt+W Water at (°C), Alt+Y Medium density (g/ml), Alt+C Viscosity (mPa s), Alt+G Sizes given (nm).
- Dense samples: Alt+N Sample density (g/ml), Alt+T Rated density (g/ml), Alt+A Salt that can precipitate, and with a salt Alt+B Beta (from the manual), Alt+Y Saturation density (g/ml), Alt+I Meniscus (mm from the axis).
- Particles: Alt+T Diameter (nm), Alt+N Particle density (g/ml), Alt+U Medium, Alt+W Water at (°C), Alt+Y Medium density (g/ml), Alt+C Viscosity (mPa s), Alt+E Speed, Alt+G Run length (min), Alt+I Tube diameter (mm), Alt+A Tube angle (°).
- Protocol: Alt+N New step, Alt+E Remove step, Alt+C Open protocol, Alt+T Save protocol, Alt+Y Particle density (g/ml), Alt+W Water at (°C).
- Compare: Alt+R RCF (x g), Alt+A Radius, Alt+Y Only maker, Alt+C Least capacity (ml), Alt+N Sample density (g/ml), Alt+Z Particle size (S), Alt+U Match a reference run, Alt+E Reference speed, Alt+I Reference time (min), Alt+T Finish within (min), Alt+W Only the first rows, Alt+B Sort by, Alt+X Export CSV; the comparison is copied, printed and saved as PDF from the File menu.
- The File menu (Alt+F): then C Copy comparison, E Export comparison as CSV, P Print run sheet (Ctrl+P), D Save run sheet as PDF, A Add rotor to My rotors, I Edit this rotor, R Remove this rotor, L Rotor log, Q Quit (Ctrl+Q).

## Rotor log

File > Rotor log opens the lab's register of its real rotors, by the serial printed on each, and
their run log, kept in the same store as My rotors and shared with rotaglen-cli. Each serial shows
its status: runs used and left, its age, the next inspection, the maximum speed in force and why it
is retired, with a warning from 90 % of any limit. Log a run, register a rotor, record an
inspection, set the life rules from the rotor's manual (for every serial of a model, or one serial
alone), correct a run (a correction is added beside it; nothing is deleted), retire a rotor, and
print a serial's logbook as PDF for the safety office. The program ships no life rule: every rule
is the lab's, typed from its manual. A run that would pass a limit is refused before it is logged.

Choose a serial beside the rotor, under Serial, and every tab plans for that rotor as it is now:
no faster than the speed in force for it (a derated speed after so many runs), and at most the RCF
that speed gives at R max. A retired serial is refused, with the rule or reason, and no run is
planned on it.

## The k factor and its limits

Where a rotor's k factor is not known, or where its own radii contradict it by more than 10 %, the
planner derives it:

    k = 2.53e11 x ln(R max / R min) / (maximum speed)^2

k factors hold for tubes filled to R min, and ignore temperature, viscosity and the wall of a
fixed-angle tube: a time worked out from them is a starting point, to be checked against your own
pellets.

## Where the figures come from

The catalogue holds the figures Beckman Instruments and Sorvall published for their rotors, each
shown as published. Where a rotor's own figures contradict each other, the planner uses the one its
other figures give and names both: a k factor its radii contradict gives way to the radii's, an
R av outside R min to R max or more than 10 % from their midpoint gives way to the midpoint, a
capacity its tubes contradict gives way to the tubes'. Where a published rotor table and the
rotor's other figures settle which figure is wrong (SH-3000's radii), the settled figure is used and
said beside the rotor; where nothing settles it (TLA-100.4, Type 50), every time is also given with
the stated k. The lab's own rotors (My rotors) are used as entered; a k factor or R av they lack is
derived, and marked so.

Figures no laboratory rotor or sample reaches are refused:
)";
    for (const PlausibleBound& bound : kPlausibleBounds) {
        text += "\n- a " + std::string(bound.figure) + " above " + DensityText(bound.limit) + " " +
                std::string(bound.unit) + ": " + std::string(bound.reason);
    }
    text += "\n";
    return text;
}

} // namespace rotaglen::plannerwindow
