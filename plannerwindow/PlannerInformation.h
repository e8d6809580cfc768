#pragma once

#include <QWidget>

namespace rotaglen::plannerwindow {

// The planner's Help window: what each tab works out, its formulas and the k factor's limits, and
// where the figures come from; an OK button closes it. Opened once: asked again, the open one
// comes to the front.
class PlannerHelp final : public QWidget {
    Q_OBJECT
public:
    static PlannerHelp* Open();

private:
    PlannerHelp();
};

// The planner's About window, as the calculator has one: the program's name and version, its
// author, the contact address and the home page, and an OK button.
class PlannerAbout final : public QWidget {
    Q_OBJECT
public:
    static PlannerAbout* Open();

private:
    PlannerAbout();
};

} // namespace rotaglen::plannerwindow
