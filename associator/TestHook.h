#pragma once
// A hook for the helper's own process tests. Only when the environment
// variable IDEABOOK_ASSOCIATOR_TEST_DISMISS is "1" does the helper answer its
// message box itself: it writes the box's text to standard output, one line,
// and presses the box's button, so a test can run the real executable to its
// end. Without the variable nothing changes.
namespace Associator {
void InstallTestHook();
}
