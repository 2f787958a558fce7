#pragma once
// The exceptions that reach the application's last-resort handler. A
// RuntimeException carries a message and the call stack (innermost first)
// that its thrower chose to record. ThreadEndException and EndException
// belong to the control of threads and of the end of the run: the handler
// lets them pass unchanged.
#include <QString>
#include <QStringList>
#include <exception>
#include <string>

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = QString(), QStringList stack = QStringList())
        : Message(std::move(message)), Stack(std::move(stack)), m_what(Message.toStdString())
    {
    }
    const char* what() const noexcept override { return m_what.c_str(); }

    QString Message;
    QStringList Stack;

private:
    std::string m_what;
};

class ThreadEndException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

class EndException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};
