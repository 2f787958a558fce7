#pragma once
// The QApplication of the ideabook executable. Its only addition: an
// exception that escapes an event handler is caught where Qt delivers the
// event and handed to App::Event_UnhandledException, instead of ending the
// process.
#include <QApplication>

class IdeabookApplication : public QApplication {
    Q_OBJECT
public:
    IdeabookApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // What notify does with an exception that escaped: public so that other
    // last-resort catch sites (and tests) route the same way.
    static void HandleEscapedException(std::exception_ptr error);
};
