// Lunadesk, the desk calendar.
#include "lunadesk/shell/lunadesk_app.h"

CLunadeskApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
