#include "associator/App.h"

#include "framework/Dialogs.h"
#include "framework/Localized.h"
#include "framework/Regex.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace Associator {

App::App()
    : Quit([](int code) { QCoreApplication::exit(code); })
{
}

QString App::SayProjectFile(const QString& language)
{
    return Localized::lookup(QStringLiteral("App.SayProjectFile"), QStringLiteral("Project File"), language);
}

QString App::SayCommonError(const QString& language)
{
    return Localized::lookup(QStringLiteral("App.SayCommonError"),
                             QStringLiteral("I'm sorry, but only my parent application can execute me. "
                                            "No changes have been made to your computer."),
                             language);
}

bool App::FindsSwitch(const QString& commandLine)
{
    // One matcher for both searches, non-greedy and ignoring case. The
    // patterns hold no special characters: each search is a substring test,
    // so a switch inside the program path or a longer argument counts too.
    Regex matcher;
    matcher.Options.Greedy = false;
    matcher.SearchPattern = QStringLiteral("-SetAssociations");
    if (matcher.Search(commandLine))
        return true;
    matcher.SearchPattern = QStringLiteral("-DeleteAssociations");
    return bool(matcher.Search(commandLine));
}

void App::Event_Open(const QString& commandLine)
{
    if (FindsSwitch(commandLine)) {
        Quit(0);
        return;
    }
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                    SayCommonError(QString()), QMessageBox::Ok);
    Dialogs::ExecModal(&box);
    Quit(0);
}

bool App::Event_UnhandledException(std::exception_ptr)
{
    Quit(0);
    return true;
}

QString CommandLineText(int argc, char** argv)
{
    QStringList parts;
    for (int i = 0; i < argc; ++i)
        parts << QString::fromLocal8Bit(argv[i]);
    // The program's path, not the name it was started by: a folder in the
    // path counts as well when it was started as "./associator" or through
    // PATH.
    if (!parts.isEmpty()) {
        const QString typed = parts.first();
        const QString path = typed.contains(QLatin1Char('/')) ? QFileInfo(typed).absoluteFilePath()
                                                              : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        if (!path.isEmpty())
            parts.first() = path;
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace Associator
