// wavspecgui: the window program. One main form; closing it ends the program.
#include "window/application.h"
#include "window/Unit1.h"

int main(int argc, char** argv) {
    Application application(argc, argv);
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
