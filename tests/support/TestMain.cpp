// Entry point of the test programs of the core and above: the program's own
// application object (so that an exception escaping an event handler takes
// the program's path), with the doors of the layers the test program links
// installed.
#include "core/IdeabookApplication.h"
#include "support/TestPaths.h"

namespace ibtest {
// Generated per test program: the install functions of its layers.
void InstallForTests();
}  // namespace ibtest

int main(int argc, char** argv)
{
    return ibtest::RunTests<IdeabookApplication>(argc, argv, &ibtest::InstallForTests);
}
