#pragma once
// The association helper's application object. It shares its name with the
// main application's App but no code; the namespace keeps the two apart.
//
// In this build the helper registers and removes nothing. Started with
// "-SetAssociations" or "-DeleteAssociations" anywhere in its command line it
// quits at once, silently; started any other way it tells the user that only
// its parent application may start it, and quits. Every way out has exit
// status 0, and nothing is written anywhere.
#include <QString>
#include <exception>
#include <functional>

namespace Associator {

class App {
public:
    App();

    // All of the helper's work. commandLine: the program path followed by
    // the arguments, as one text.
    void Event_Open(const QString& commandLine);
    // Ends the helper with status 0, silently; true (handled).
    bool Event_UnhandledException(std::exception_ptr error);

    static QString SayProjectFile(const QString& language);
    static QString SayCommonError(const QString& language);

    // Whether the command line holds one of the two switches (either one
    // found anywhere, case ignored): the helper then quits without a window.
    static bool FindsSwitch(const QString& commandLine);

    // How the helper quits; the default ends the event loop with the code.
    std::function<void(int)> Quit;
};

// The command line as one text: the arguments joined by blanks.
QString CommandLineText(int argc, char** argv);

}  // namespace Associator
