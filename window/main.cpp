// wavspecgui: the window program. One main form; closing it ends the program.
#include "window/Application.h"
#include "window/Unit1.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
