// Entry point of the test programs below the core (the framework, the
// association helper): a plain application object.
#include "support/TestPaths.h"

#include <QApplication>

int main(int argc, char** argv) { return ibtest::RunTests<QApplication>(argc, argv); }
