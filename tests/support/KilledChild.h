#pragma once
// Kill tests: this test program started again as a child that runs only one
// helper test (which works until it is killed), then killed with SIGKILL at
// a random moment, so that the work is cut anywhere.
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

namespace ibtest {

// Runs the test `name` in a child with `variable` set to `value`, and kills
// it after `least` to `least + spread` milliseconds.
inline void RunChildAndKill(const QString& name, const char* variable, const QString& value, int least,
                            int spread)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    ASSERT_TRUE(child.waitForStarted(10000));
    const int wait = least + static_cast<int>(QRandomGenerator::global()->bounded(static_cast<quint32>(spread)));
    EXPECT_FALSE(child.waitForFinished(wait)) << "the child ended before it was killed";
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
}

}  // namespace ibtest
