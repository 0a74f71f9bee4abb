// Start-up: the application object, the main window Form2, the event loop.
#include "Unit2.h"
#include "application.h"
#include "desktop/identity.h"

int main(int argc, char** argv)
{
    zelm::app::TApplication application(argc, argv);
    zelm::desktop::SetDesktopIdentity(zelm::desktop::WindowId);
    TForm2 form2;
    form2.show();
    form2.activateWindow(); // also where no window manager hands the new window the keyboard
    return application.exec();
}
