#pragma once

#include <QWidget>

namespace rotaglen {

// The About window: the program's title, its author, the contact address, the home page and the
// disclaimer, and an OK button that closes it.
class Form2 final : public QWidget {
    Q_OBJECT
public:
    // Opens the About window, or brings the open one to the front.
    static Form2* Open();

    void Command1_Click(); // OK

private:
    Form2();
};

} // namespace rotaglen
