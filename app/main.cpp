#include "app/Form1.h"
#include "app/Startup.h"

int main(int, char** argv)
{
    // Whatever arguments the program is started with are ignored: it takes none.
    const auto application = rotaglen::OpenApplication(argv[0]);
    rotaglen::SetUpApplication();
    // The main window is destroyed when it is closed; the program goes on while an About, Help
    // or website window is still open and ends when the last window has been closed.
    auto* window = new rotaglen::Form1;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return application->exec();
}
