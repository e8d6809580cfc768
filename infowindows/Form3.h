#pragma once

#include <QWidget>

namespace rotaglen {

// The Help window: how to use the calculator, the formula it uses and where to send reports, and
// an OK button that closes it.
class Form3 final : public QWidget {
    Q_OBJECT
public:
    // Opens the Help window, or brings the open one to the front.
    static Form3* Open();

    void Command1_Click(); // OK

private:
    Form3();
};

} // namespace rotaglen
